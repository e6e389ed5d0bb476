#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/textures/TextureCache.h"
#include "support/RenderFixtures.h"
#include "support/SceneTest.h"
#include "support/TempDir.h"

namespace testsupport {

// The running scene of SceneTest with a temporary folder on the search
// paths, for the files a test reads by name.
class SceneFolderTest : public SceneTest {
protected:
    explicit SceneFolderTest(const std::string& prefix) : folder_(prefix) {}

    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_FALSE(folder_.path().empty());
        eng::FileUtils::getInstance().setSearchPaths({folder_.path()});
        eng::TextureCache::getInstance().removeAllTextures();
    }
    void TearDown() override {
        SceneTest::TearDown();
        eng::TextureCache::getInstance().removeAllTextures();
        eng::FileUtils::getInstance().reset();
    }

    // These return the name, for the call that reads the file.
    std::string write(const std::string& name, const std::string& text) const {
        folder_.write(name, text);
        return name;
    }
    // A PNG of one colour, straight alpha.
    std::string writePicture(const std::string& name, int w, int h, eng::Color4B c) const {
        eng::Image* image = fixtures::makeImage(w, h, [c](int, int) { return c; }, false);
        EXPECT_TRUE(image->saveToFile(folder_.file(name)));
        return name;
    }

    TempDir folder_;
};

}  // namespace testsupport
