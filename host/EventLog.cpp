/*
 * Appends timed lines to a text file from two sources: audio calls, pushed in through an observer,
 * and layer changes, found by comparing names whenever checkLayer is called.
 */
#include "host/EventLog.h"

#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "host/SoakTargets.h"

namespace host {

EventLog::~EventLog() {
    // The observer holds this object's address, so it must go before the object does; a log that
    // never opened set none.
    if (out_.is_open()) eng::AudioEngine::getInstance().setCallObserver({});
}

bool EventLog::open(const std::string& path, std::string& error) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "cannot write the events file " + path;
        return false;
    }
    eng::AudioEngine::getInstance().setCallObserver([this](const std::string& line) { write("audio", line); });
    return true;
}

std::string EventLog::runningLayer() {
    const eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    if (!scene) return "";
    for (const eng::Node* child : scene->getChildren()) {
        if (!dynamic_cast<const eng::Layer*>(child)) continue;
        std::string name = soakClassName(child);
        // rfind from position 0 matches only a prefix, so the engine's own layers are passed over.
        if (name.rfind("eng::", 0) != 0) return name;
    }
    return "";
}

void EventLog::checkLayer() {
    if (!out_.is_open()) return;
    std::string now = runningLayer();
    // layer_ starts empty, so a run with no layer yet writes nothing.
    if (now == layer_) return;
    layer_ = std::move(now);
    write("layer", layer_.empty() ? "(none)" : layer_);
}

void EventLog::write(const char* kind, const std::string& text) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", now_);
    out_ << time << ' ' << kind << ' ' << text << '\n';
    // Flushed line by line, so a crash loses no earlier events.
    out_.flush();
}

}  // namespace host
