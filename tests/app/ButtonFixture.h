#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MenuItemSpritePem.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/textures/Texture.h"
#include "support/GameWorld.h"
#include "support/RenderFixtures.h"
#include "support/SceneTest.h"
#include "support/TempDir.h"
#include "support/TestClock.h"

// A running scene at 60 ticks a second without drawing, a fixed time of day
// that every test moves well past the previous test's taps, and the audio
// module's call log to see the button sound.
class ButtonFixture : public testsupport::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The last activation time is shared by the whole run; start far
        // enough after it for the first tap to count.
        eng::Clock::setFixed({testsupport::nextTestClockStart(), 0});
        eng::AudioEngine::getInstance().reset();
        // The audio wrapper plays only sound files it can find.
        folder.write("sound/button.mp3", "mp3");
        eng::FileUtils::getInstance().setResourceRoot(folder.path());
        // Settling the audio writes the mute flags: into this test's own
        // folder, never the working folder the store falls back to.
        eng::FileUtils::getInstance().setWritablePath(folder.file("writable"));
        eng::UserDefault::getInstance().reload();
        // Registered again and quiet, whatever an earlier test left.
        testsupport::GameWorld::settleAudio(kSounds);
    }
    void TearDown() override {
        eng::AudioEngine::getInstance().reset();
        eng::UserDefault::getInstance().reload();
        eng::FileUtils::getInstance().reset();
        eng::Clock::setSource({});
        SceneTest::TearDown();
    }

    // A 40 x 20 picture with one child picture.
    static eng::Sprite* picture() {
        eng::Texture* texture = eng::Texture::createWithSize(40, 20);
        eng::Sprite* s = eng::Sprite::createWithTexture(texture);
        s->addChild(eng::Sprite::createWithTexture(texture));
        return s;
    }

    static int buttonSounds() {
        const auto& calls = eng::AudioEngine::getInstance().getCallLog();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.rfind("playEffect sound/button.mp3", 0) == 0;
        }));
    }

    static constexpr const char* kSounds[] = {"button"};
    testsupport::TempDir folder;
};

// Counts the calls of its handler.
class Pressed : public eng::Ref {
public:
    void onPress(eng::Ref* sender) { senders.push_back(sender); }
    std::vector<eng::Ref*> senders;
};
