#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ContentList.h"
#include "Writers.h"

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

    std::string path;
    std::string errors;

    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

private:
    ContentFolder() {
        std::ifstream in(SALON_CONTENT_LIST);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        content::ParseResult list = content::parseContentList(text);
        for (const std::string& e : list.errors) errors += e + "\n";
        std::string tmpl = (std::filesystem::temp_directory_path() / "salon-list-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) {
            errors += "no temporary folder\n";
            return;
        }
        path = tmpl;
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
    ~ContentFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace testsupport
