// The key-value store's file as a device may hold it after anything: the
// store must load it or put it aside whole, never change a file it reads,
// and what it writes back must read the same.
#include <cstdio>
#include <string>

#include "engine/storage/UserDefault.h"
#include "support/FuzzSupport.h"

namespace {

constexpr const char* kMarker = "fuzz.marker";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::beginInput();
    fuzzing::clearSandbox();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    eng::UserDefault& store = eng::UserDefault::getInstance();
    const std::string path = fuzzing::sandboxFile(eng::UserDefault::kFileName);
    FUZZ_CHECK(fuzzing::writeFile(path, bytes));

    store.reload();
    // The game's own keys, of both kinds.
    (void)store.getIntegerForKey("heartNumber", 0);
    (void)store.getBoolForKey("isBGMusicMute", false);
    (void)store.getIntegerForKey("isEffectMute", 0);
    (void)store.hasKey("");
    (void)store.getIntegerForKey(std::string(), 7);

    // Read or put aside, the bytes survive.
    const std::optional<std::string> left = fuzzing::readFile(path);
    if (left) {
        FUZZ_CHECK(*left == bytes);
    } else {
        const std::optional<std::string> aside = fuzzing::readFile(path + ".damaged");
        FUZZ_CHECK(aside.has_value() && *aside == bytes);
    }

    // A value the file does not hold, so that the flush writes.
    const int mark = store.getIntegerForKey(kMarker, 0) == 1 ? 2 : 1;
    store.setIntegerForKey(kMarker, mark);
    FUZZ_CHECK(store.flush());
    const std::optional<std::string> first = fuzzing::readFile(path);
    FUZZ_CHECK(first.has_value());

    // What the store wrote is read whole, and written again the same.
    store.reload();
    FUZZ_CHECK(store.getIntegerForKey(kMarker, 0) == mark);
    FUZZ_CHECK(fuzzing::readFile(path) == first);
    store.setIntegerForKey(kMarker, 3);
    store.setIntegerForKey(kMarker, mark);
    FUZZ_CHECK(store.flush());
    const std::optional<std::string> second = fuzzing::readFile(path);
    if (second != first) {
        std::fprintf(stderr, "written:\n%s\nwritten again:\n%s\n", first->c_str(),
                     second ? second->c_str() : "(nothing)");
    }
    FUZZ_CHECK(second == first);

    store.reload();
    fuzzing::endInput();
    return 0;
}
