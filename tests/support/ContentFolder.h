#pragma once

#include <string>

#include "ContentList.h"
#include "Writers.h"
#include "support/TempDir.h"

namespace testsupport {

// The placeholder content as the build writes it from content/content.list
// and content/data, in a folder of its own, written once per run. Empty
// when the list cannot be read or an entry cannot be written; errors says
// why.
class ContentFolder {
public:
    static const ContentFolder& get() {
        static const ContentFolder folder;
        return folder;
    }

    const std::string& path() const { return dir_.path(); }
    std::string errors;

    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

private:
    ContentFolder() {
        content::ParseResult list = content::parseContentList(readFile(SALON_CONTENT_LIST));
        for (const std::string& e : list.errors) errors += e + "\n";
        const std::string& path = dir_.path();
        if (path.empty()) {
            errors += "no temporary folder\n";
            return;
        }
        for (const content::Entry& e : list.entries) {
            std::string error;
            bool ok = true;
            if (e.kind == "picture") ok = content::writePicture(e, path, error);
            else if (e.kind == "sound") ok = content::writeSound(e, path, error);
            else if (e.kind == "particle") ok = content::writeParticle(e, path, error);
            else if (e.kind == "armature") ok = content::writeArmature(e, path, error);
            else if (e.kind == "font") ok = content::writeFont(e, path, error);
            else if (e.kind == "data") ok = content::writeData(e, path, SALON_CONTENT_DATA, error);
            if (!ok) errors += e.path + ": " + error + "\n";
        }
    }

    TempDir dir_{"salon-list"};
};

}  // namespace testsupport
