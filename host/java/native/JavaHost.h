#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace host {

// The desktop process's Java VM, made through the invocation API with the
// peer's classes on its class path. One per process: the VM cannot be made
// twice, so it lives until the process ends.
class JavaHost {
public:
    // Starts the VM on the first call and hands it to the engine; later calls
    // give the same VM and ignore their arguments. Null when it cannot start.
    static JavaVM* start(const std::vector<std::string>& extraOptions = {});
    static JavaVM* getVM();

    // SALON_JAVA_CLASS_PATH when set, else the peer built with this program.
    static std::string peerClassPath();

    static bool registerNatives(const char* classPath, const JNINativeMethod* methods, int count);
};

}  // namespace host
