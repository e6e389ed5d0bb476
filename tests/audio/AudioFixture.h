/*
 * Gives each audio test the same starting point by resetting the process-wide singletons before
 * and after it, and supplies helpers to act on them and observe them. A test writes resource files
 * into the temporary folder, moves time forward with runFor, and then compares whole lines of the
 * engine's call log or of the captured log. Since the singletons outlive a test, state added to
 * one of them needs a reset in both SetUp and TearDown.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/ConfigDataTemplate.h"
#include "audio/ConfigLanguageSetting.h"
#include "audio/NQUtils.h"
#include "audio/SoundTable.h"
#include "audio/SoundTemplate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/device/Device.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

// A fresh process as far as audio goes: an empty store and resource folder in
// a temporary directory, silent audio module, no language setting, the sound
// table not built, a fixed clock and captured log lines.
class AudioFixture : public ::testing::Test {
protected:
    // The random seed of a controller's first play is taken from this value, so tests can rebuild
    // its sequence.
    static constexpr std::int64_t kStartSeconds = 1'700'000'000;

    void SetUp() override {
        eng::Director::getInstance().reset();
        eng::Director::getInstance().setDrawingEnabled(false);
        ASSERT_FALSE(root_.path().empty());
        eng::FileUtils::getInstance().setResourceRoot(root_.file("res"));
        eng::FileUtils::getInstance().setWritablePath(root_.file("writable"));
        // Comes after the new writable path, so that values read for an earlier folder are
        // dropped.
        store().reload();
        eng::AudioEngine::getInstance().reset();
        eng::Device::reset();
        eng::Clock::setFixed({kStartSeconds, 0});
        NQUtils::reset();
        ConfigLanguageSetting::release();
        resetTable();
    }

    void TearDown() override {
        NQUtils::reset();
        ConfigLanguageSetting::release();
        resetTable();
        eng::AudioEngine::getInstance().reset();
        eng::Device::reset();
        eng::Clock::setSource({});
        store().reload();
        eng::FileUtils::getInstance().reset();
        eng::Director::getInstance().reset();
        eng::Director::getInstance().setDrawingEnabled(true);
    }

    // The three fields describe one build of the table and are reset together, so the next
    // InitData builds it from nothing for the language then in force.
    static void resetTable() {
        using Table = ConfigDataTemplate<SoundTemplate>;
        Table::mapdata.clear();
        Table::isInstance = false;
        Table::lastLoadLanguage = "None";
    }

    static eng::UserDefault& store() { return eng::UserDefault::getInstance(); }
    static eng::AudioEngine& audio() { return eng::AudioEngine::getInstance(); }

    // A content file below the resource root, such as "sound/a.mp3".
    void addResource(const std::string& name) { root_.write("res/" + name, "mp3"); }
    void removeResource(const std::string& name) { std::filesystem::remove(root_.file("res/" + name)); }

    // Every file the sound table names.
    void addTableSounds() {
        for (const SoundTableRow& row : soundTableRows()) {
            std::string files = row.files;
            std::size_t start = 0;
            while (true) {
                std::size_t end = files.find(':', start);
                // In "sound/a.mp3:sound/b.mp3" the first piece ends at 11 and the next starts at
                // 12. For the last piece end is npos, and substr cuts the oversized length at the
                // end of the text.
                addResource(files.substr(start, end - start));
                if (end == std::string::npos) break;
                start = end + 1;
            }
        }
    }

    // Frames of 1/60 s, as the host drives the director.
    static void runFor(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so 0.05 s gives 3 frames and 1.0 / 60 gives one,
        // where cutting off could lose a frame to float error.
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) eng::Director::getInstance().tick(1.0f / 60);
    }

    // Counts lines that are equal as a whole; a message with anything added does not match.
    int logCount(const std::string& line) const {
        return static_cast<int>(std::count(logs_.lines.begin(), logs_.lines.end(), line));
    }
    int callCount(const std::string& line) const {
        const auto& calls = audio().getCallLog();
        return static_cast<int>(std::count(calls.begin(), calls.end(), line));
    }
    bool calledStartingWith(const std::string& prefix) const {
        for (const std::string& c : audio().getCallLog()) {
            // Searching backwards from position 0 can match only at the start of the line.
            if (c.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    testsupport::TempDir root_{"salon-audio"};
    testsupport::LogCapture logs_;
};
