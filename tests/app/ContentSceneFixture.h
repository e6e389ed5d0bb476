#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "SceneFixture.h"
#include "engine/files/FileUtils.h"
#include "support/ContentFolder.h"

// SceneFixture on the placeholder content the build writes, with what
// setting up logged put aside.
class ContentSceneFixture : public SceneFixture {
protected:
    void SetUp() override {
        const testsupport::ContentFolder& content = testsupport::ContentFolder::get();
        ASSERT_TRUE(content.errors.empty()) << content.errors;
        eng::FileUtils::getInstance().setResourceRoot(content.path());
        SceneFixture::SetUp();
        world.log.lines.clear();
    }

    // A failure for every log line that holds one of the words.
    void expectNoLineWith(std::initializer_list<const char*> words) const {
        for (const std::string& line : world.log.lines) {
            for (const char* word : words)
                if (line.find(word) != std::string::npos) ADD_FAILURE() << line;
        }
    }
};
