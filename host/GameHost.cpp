#include "host/GameHost.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/NativeEntries.h"
#include "engine/app/Application.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/device/Device.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "host/java/native/JavaHost.h"
#include "host/java/native/JavaPeer.h"
#include "platform/BridgeNatives.h"

namespace host {

namespace {

constexpr int kChannelQuery = 126;
constexpr int kExitConfirmation = 16;
// 2027-01-01 00:00:00 UTC, in seconds.
constexpr std::int64_t kHeadlessClockStart = 1798761600;
// Below the writable folder.
constexpr const char* kShotFolder = "cache/";
constexpr const char* kShotFile = "shot.png";

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

}  // namespace

GameHost::GameHost(HostOptions options) : options_(std::move(options)) {}

GameHost::~GameHost() {
    if (!started_) return;
    writeNewRequests();
    eng::Application::destroyInstance();
    eng::Director::getInstance().reset();
    eng::Clock::setSource({});
}

std::string GameHost::recordLine(const PeerRequest& r) {
    static const char* const kinds[] = {"void", "callback", "query"};
    const char* kind = r.kind >= 0 && r.kind <= 2 ? kinds[r.kind] : "?";
    return std::string(kind) + " " + std::to_string(r.action) + " " + std::to_string(r.tag) + " " +
           (r.textIsNull ? std::string("null") : quoted(r.text));
}

bool GameHost::start(bool gameClock, std::string& error) {
    if (started_) return true;
    if (!options_.recordPath.empty()) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(options_.recordPath).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        record_.open(options_.recordPath, std::ios::out | std::ios::trunc);
        if (!record_) {
            error = "cannot write the record file " + options_.recordPath;
            return false;
        }
    }
    if (!options_.eventsPath.empty()) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(options_.eventsPath).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (!events_.open(options_.eventsPath, error)) return false;
    }
    JavaVM* vm = JavaHost::start();
    if (!vm) {
        error = "the Java VM did not start";
        return false;
    }
    // What the runtime does when it loads the game's library.
    JNI_OnLoad(vm, nullptr);
    if (!registerBridgeNatives() || !registerRendererNatives()) {
        error = "the Java classes did not take the game's natives";
        return false;
    }

    eng::FileUtils& files = eng::FileUtils::getInstance();
    files.setResourceRoot(options_.contentPath);
    // As on a device, where the writable folder is always a full path: the
    // game hands paths below it to the Java side, which takes no others.
    std::error_code ec;
    files.setWritablePath(std::filesystem::absolute(options_.writablePath, ec).string());
    eng::Device::setDPI(options_.dpi);
    eng::Device::setCurrentLanguage(eng::Device::languageFromLocale(options_.language));
    eng::Random::srand(options_.seed);
    eng::Random::seedArc4(options_.seed);

    JavaPeer::reset();
    // A real activity names a file in its cache folder for the pictures it shares.
    const std::string cache = files.getWritablePath() + kShotFolder;
    std::filesystem::create_directories(cache, ec);
    JavaPeer::setShotTempPath((cache + kShotFile).c_str());
    if (!options_.channel.empty()) JavaPeer::setAnswer(kChannelQuery, options_.channel);
    for (const auto& [action, text] : options_.answers) JavaPeer::setAnswer(action, text);
    // The player says yes to leaving.
    JavaPeer::setReply(kExitConfirmation, "1");
    for (const auto& [action, text] : options_.replies) JavaPeer::setReply(action, text);

    gameClock_ = gameClock;
    if (gameClock_) {
        // Every headless run starts at the same time of day, so that what
        // the game seeds from the clock (the sounds' random picks) and the
        // readings it rounds to the millisecond repeat with the run.
        clockStartMicros_ = kHeadlessClockStart * 1000000;
        eng::Clock::setSource([this] {
            // Exact frames rather than a sum of rounded 1/60 steps.
            const std::int64_t gameMicros = static_cast<std::int64_t>(frames_) * 1000000 / 60;
            const std::int64_t us = clockStartMicros_ + gameMicros + awayMicros_;
            return eng::TimeOfDay{us / 1000000, us % 1000000};
        });
    }

    started_ = true;
    JavaPeer::surfaceCreated(options_.width, options_.height);
    events_.checkLayer();
    writeNewRequests();
    if (!eng::Application::getInstance()) {
        error = "the game did not start";
        return false;
    }
    return true;
}

void GameHost::frame() {
    JavaPeer::pump();
    eng::Director& director = eng::Director::getInstance();
    const double interval = director.getAnimationInterval();
    // What the game does in a frame carries the time the frame ends at;
    // what input does between frames, the time of the last one.
    events_.setTime(static_cast<double>(frames_ + 1) / 60.0);
    director.tick(static_cast<float>(interval > 0 ? interval : 1.0 / 60.0));
    ++frames_;
    events_.checkLayer();
    writeNewRequests();
}

void GameHost::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    if (eng::Application* app = eng::Application::getInstance()) app->onEnterBackground();
    writeNewRequests();
}

void GameHost::passTimeAway(double seconds) {
    if (seconds > 0) awayMicros_ += static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

void GameHost::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    if (eng::Application* app = eng::Application::getInstance()) app->onEnterForeground();
    writeNewRequests();
}

bool GameHost::hasEnded() const { return eng::Director::getInstance().hasEnded(); }

void GameHost::writeNewRequests() {
    if (!record_.is_open()) return;
    const std::vector<PeerRequest> fresh = JavaPeer::requests(recorded_);
    for (const PeerRequest& r : fresh) record_ << recordLine(r) << '\n';
    recorded_ += static_cast<int>(fresh.size());
    if (!fresh.empty()) record_.flush();
}

}  // namespace host
