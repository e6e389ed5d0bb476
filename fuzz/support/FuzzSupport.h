#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Node;
}

// What the fuzz targets share: a private folder, the engine set up the way
// the game runs it, file helpers and the checks that turn a wrong result
// into a reported failure.
namespace fuzzing {

// This process's own folder below $TMPDIR, made on first use and removed
// when the process exits normally.
const std::string& sandbox();
std::string sandboxFile(const std::string& name);
// The placeholder content of this build.
std::string contentDir();

// Engine singletons fresh, a 768 x 1152 view without drawing, the sandbox as
// writable folder and first search path (then the given ones, below the
// content folder), a fixed clock. Log lines (the engine's and the Android
// log) are dropped unless SALON_FUZZ_LOG is set.
void setUp(const std::vector<std::string>& contentSearchPaths = {});

// The director back to its start (scenes, timers, actions gone), still
// without drawing.
void resetDirector();

// The same random numbers for every run of an input.
void beginInput();
// What the end of a frame does: the autorelease pool is drained.
void endInput();

// Removes every file of the sandbox except those named.
void clearSandbox(const std::vector<std::string>& keep = {});

bool writeFile(const std::string& path, std::string_view bytes);
std::optional<std::string> readFile(const std::string& path);
bool fileExists(const std::string& path);

// The pieces of an input separated by lines "----8<----", at most maxParts
// (the last takes the rest).
std::vector<std::string> splitParts(std::string_view input, std::size_t maxParts);
constexpr const char* kPartSeparator = "\n----8<----\n";

// A small picture with varied colour and alpha, saved as PNG.
void writeSamplePicture(const std::string& path, int width, int height);

// Draws a node and its children into a small render target.
void drawNode(eng::Node* node, int width, int height);

// Reports a wrong result the way a crash is reported: message and abort.
[[noreturn]] void fail(const char* file, int line, const char* what);

}  // namespace fuzzing

#define FUZZ_CHECK(cond)                                                    \
    do {                                                                    \
        if (!(cond)) ::fuzzing::fail(__FILE__, __LINE__, "check failed: " #cond); \
    } while (0)
