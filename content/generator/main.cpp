// Writes the placeholder content folder from the content list.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ContentList.h"
#include "Writers.h"
#include "engine/base/AutoreleasePool.h"

// Exits with 2 for a wrong argument count, with 1 when the list cannot be opened, has errors or
// any entry fails, and with 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CONTENT_LIST DATA_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "content: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    content::ParseResult list = content::parseContentList(ss.str());
    for (const std::string& err : list.errors) std::fprintf(stderr, "content: %s\n", err.c_str());
    // Every parse message is printed before this, and a list with errors writes no files at all.
    if (!list.errors.empty()) return 1;

    const std::string dataDir = argv[2], outDir = argv[3];
    int failures = 0;
    for (const content::Entry& e : list.entries) {
        std::string error;
        // Stays false when the kind matches none of the branches below, so such an entry counts as
        // a failure.
        bool ok = false;
        if (e.kind == "picture") ok = content::writePicture(e, outDir, error);
        else if (e.kind == "sound") ok = content::writeSound(e, outDir, error);
        else if (e.kind == "particle") ok = content::writeParticle(e, outDir, error);
        else if (e.kind == "armature") ok = content::writeArmature(e, outDir, error);
        else if (e.kind == "font") ok = content::writeFont(e, outDir, error);
        else if (e.kind == "data") ok = content::writeData(e, outDir, dataDir, error);
        if (!ok) {
            std::fprintf(stderr, "content: line %d (%s): %s\n", e.line, e.path.c_str(), error.c_str());
            ++failures;
        }
        // Drained after each entry, failed or not, so autoreleased objects do not pile up over a
        // long list.
        eng::AutoreleasePool::current().drain();
    }
    // Each entry adds at most one failure, so this unsigned subtraction cannot wrap.
    std::printf("content: %zu files written to %s\n", list.entries.size() - failures, outDir.c_str());
    return failures == 0 ? 0 : 1;
}
