#include "engine/app/Application.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
Application* g_instance = nullptr;
}  // namespace

Application* Application::getInstance() { return g_instance; }

void Application::destroyInstance() { delete g_instance; }

Application::Application() {
    // A second one would take the hooks from the first; the first stays.
    if (g_instance) {
        engineLog("Application: an application exists already; the new one gets no hooks");
        return;
    }
    g_instance = this;
}

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

bool Application::run() {
    if (launched_) {
        engineLog("Application: already running");
        return false;
    }
    launched_ = true;
    return onLaunch();
}

}  // namespace eng
