/*
 * Gives the fuzz targets a private temporary folder, a quiet and repeatable engine, and small
 * helpers for files, drawing and failure. setUp comes once, before any input, and points the
 * engine's file lookup and writable path at the sandbox; beginInput and endInput then frame each
 * input. The sandbox path is shared by all of them and stays the same for the whole process, so
 * files last from one input to the next unless clearSandbox removes them. A failed step ends in
 * fail, which aborts so that the fuzzer keeps the input.
 */
#include "support/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/platform/AndroidLog.h"
#include "engine/render/RenderTexture.h"

namespace fuzzing {

namespace {

// Owns the folder: made in the constructor, removed with its contents in the destructor. That
// happens on a normal exit; after an abort the folder stays behind.
class Sandbox {
public:
    Sandbox() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "salon-fuzz-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with its own
        // terminating null.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = buf.data();
    }
    ~Sandbox() {
        std::error_code ec;
        // The error_code form doesn't throw on a file system error, which in a destructor would
        // end the process.
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

const std::string& sandbox() {
    // Made on the first call, so a target that never asks for the sandbox creates no folder.
    static Sandbox box;
    return box.path();
}

std::string sandboxFile(const std::string& name) { return sandbox() + "/" + name; }

std::string contentDir() { return SALON_CONTENT_DIR; }

void resetDirector() {
    eng::Director& director = eng::Director::getInstance();
    director.reset();
    // Set after the reset so that the reset cannot undo it. Ticks then run without drawing, and
    // drawNode renders into a target of its own.
    director.setDrawingEnabled(false);
}

void setUp(const std::vector<std::string>& contentSearchPaths) {
    // Any value of the variable, even an empty one, keeps the logs on.
    if (!std::getenv("SALON_FUZZ_LOG")) {
        eng::setLogSink([](const std::string&) {});
        eng::setAndroidLogSink([](const eng::AndroidLogLine&) {});
    }
    resetDirector();
    eng::Director& director = eng::Director::getInstance();
    director.getView().setDesignResolutionSize(eng::Size(768, 1152));
    director.getView().setFrameSize(eng::Size(768, 1152));
    eng::FileUtils& files = eng::FileUtils::getInstance();
    files.reset();
    files.setResourceRoot(contentDir());
    // The sandbox heads the list, so a file written by an input is looked for ahead of the content
    // folders.
    std::vector<std::string> paths{sandbox()};
    paths.insert(paths.end(), contentSearchPaths.begin(), contentSearchPaths.end());
    files.setSearchPaths(paths);
    files.setWritablePath(sandbox());
    // With the clock standing still, results that depend on the time are the same on each run.
    eng::Clock::setFixed({1'700'000'000, 0});
}

// Both generators start from the same seed for each input, so a result does not depend on the
// inputs before it and a failure can be replayed alone.
void beginInput() {
    eng::Random::srand(1);
    eng::Random::seedArc4(1);
}

// Autoreleased objects that nothing else holds die here; pointers to them must not be used
// afterwards.
void endInput() { eng::AutoreleasePool::current().drain(); }

// Names in keep match top-level entries exactly; a folder that is not kept goes with all it holds.
// File system errors are passed over.
void clearSandbox(const std::vector<std::string>& keep) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox(), ec)) {
        const std::string name = entry.path().filename().string();
        bool kept = false;
        for (const std::string& k : keep) kept = kept || k == name;
        if (!kept) std::filesystem::remove_all(entry.path(), ec);
    }
}

// Replaces an existing file. If the file cannot be opened, the stream stays failed through the
// write and the result is false.
bool writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A file that cannot be opened gives nullopt, an empty one an empty string.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::vector<std::string> splitParts(std::string_view input, std::size_t maxParts) {
    std::vector<std::string> parts;
    const std::string_view sep = kPartSeparator;
    // Stops one short of maxParts, so the last part takes the rest, later separators included: a,
    // b and c split into at most 2 give "a" and "b", separator, "c". There is at least one part,
    // even for empty input, but callers must test for a second.
    while (parts.size() + 1 < maxParts) {
        const std::size_t at = input.find(sep);
        if (at == std::string_view::npos) break;
        parts.emplace_back(input.substr(0, at));
        input.remove_prefix(at + sep.size());
    }
    parts.emplace_back(input);
    return parts;
}

void writeSamplePicture(const std::string& path, int width, int height) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
            // Red grows with x and green with y: at width 8, x = 4 gives 127 and x = 7 gives 223.
            // Alpha is 0 on every third diagonal and 200 elsewhere, so clear and partly clear
            // pixels both occur.
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = 128;
            p[3] = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : 200);
        }
    }
    eng::Image image;
    if (!image.initWithRawData(px.data(), width, height, true, false) || !image.saveToFile(path)) {
        fail(__FILE__, __LINE__, "cannot write the sample picture");
    }
}

void drawNode(eng::Node* node, int width, int height) {
    eng::RenderTexture* target = eng::RenderTexture::create(width, height);
    if (!target) fail(__FILE__, __LINE__, "no render target");
    target->beginWithClear(0, 0, 0, 0);
    target->visitNode(node);
    target->end();
}

void fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: %s\n", file, line, what);
    // Flushed by hand, as abort need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzing
