/*
 * Tests the content list from text to finished files. The project's own list must parse cleanly
 * and cover the sound files of the table, while malformed lines must each give one numbered error.
 * A small list is then sent through the writer for each kind, and the results are read back
 * through the engine's loaders, a JSON parser or as plain text, so that writers and readers are
 * held to the same format.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "ContentList.h"
#include "Writers.h"
#include "audio/ConfigDataTemplate.h"
#include "audio/SoundTemplate.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"
#include "engine/image/Image.h"
#include "support/TempDir.h"
#include <nlohmann/json.hpp>

using testsupport::readFile;

TEST(ContentList, TheListParsesAndNamesEverySoundOfTheTable) {
    content::ParseResult list = content::parseContentList(readFile(SALON_CONTENT_LIST));
    // Reports each parse error as its own failure and carries on, so one run shows all bad lines
    // along with any missing sounds.
    for (const auto& e : list.errors) ADD_FAILURE() << e;
    std::set<std::string> listed;
    for (const auto& e : list.entries) listed.insert(e.path);

    // Has to run before mapdata is read; with an empty map the loop below would pass without
    // checking anything.
    SoundTemplate::InitData();
    for (const auto& kv : ConfigDataTemplate<SoundTemplate>::mapdata) {
        std::stringstream files(kv.second->files);
        std::string f;
        while (std::getline(files, f, ':')) {
            // A row may name several files separated by ':'; empty pieces name no file and are
            // skipped.
            if (!f.empty()) {
                EXPECT_TRUE(listed.count(f)) << kv.first << " names " << f;
            }
        }
    }
}

TEST(ContentList, BadLinesAreReportedWithTheirNumber) {
    // Paths must be relative, without "..", an empty segment or a trailing slash. The last case is
    // two good lines whose fault is the repeated path.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"picture", "needs a kind and a path"},
        {"texture a.png", "unknown kind"},
        {"picture ../up.png size=2x2", "bad path"},
        {"picture /abs.png size=2x2", "bad path"},
        {"data datalist/ source=x.plist", "bad path"},
        {"picture image//a.png size=2x2", "bad path"},
        {"picture a.png size", "without '='"},
        {"picture a.png color=\"ff", "unclosed quote"},
        {"sound a.mp3\nsound a.mp3", "listed twice"},
    };
    for (const Case& c : cases) {
        content::ParseResult r = content::parseContentList(c.text);
        // Exactly one error is expected, so a faulty line must not set off further complaints
        // about itself.
        ASSERT_EQ(r.errors.size(), 1u) << c.text;
        EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << r.errors[0];
        EXPECT_EQ(r.errors[0].rfind("line ", 0), 0u);
    }
    content::ParseResult ok = content::parseContentList("# c\n\npicture a/b.png size=4x2 text=\"two words\"\n");
    ASSERT_TRUE(ok.errors.empty());
    ASSERT_EQ(ok.entries.size(), 1u);
    EXPECT_EQ(ok.entries[0].get("text"), "two words");
    EXPECT_EQ(ok.entries[0].line, 3);
}

TEST(ContentGenerator, WritesFilesTheEngineReads) {
    const testsupport::TempDir dir("salon-content");
    ASSERT_FALSE(dir.path().empty());
    const std::string out = dir.path();
    content::ParseResult list = content::parseContentList(
        "picture image/brush.png size=8x8 shape=circle color=ffffff\n"
        "picture image/bg.jpg size=6x4\n"
        "sound sound/a.mp3\n"
        "particle particles/star.plist texture=brush.png maxParticles=5\n"
        "armature armature/Game0.ExportJson picture=brush.png animations=idle:30:loop,open:12\n"
        "armature armature/Game1.ExportJson picture=brush.png offset=40,-25.5\n"
        "font fonts/numbers.fnt chars=0123456789\n");
    ASSERT_TRUE(list.errors.empty());
    for (const auto& e : list.entries) {
        std::string error;
        // Any kind not named here falls through to writeFont(), so a new kind in the list above
        // needs its own branch.
        bool ok = e.kind == "picture"    ? content::writePicture(e, out, error)
                  : e.kind == "sound"    ? content::writeSound(e, out, error)
                  : e.kind == "particle" ? content::writeParticle(e, out, error)
                  : e.kind == "armature" ? content::writeArmature(e, out, error)
                                         : content::writeFont(e, out, error);
        EXPECT_TRUE(ok) << e.path << ": " << error;
    }

    eng::Image* brush = eng::Image::createWithFile(out + "/image/brush.png");
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getWidth(), 8);
    // Hard-edged: the centre is opaque, the corner empty.
    EXPECT_EQ(brush->rowAt(4)[4 * 4 + 3], 255);
    // A circle 8 pixels across does not reach the corner pixel, while the pixel at (4, 4) lies
    // beside its centre.
    EXPECT_EQ(brush->rowAt(0)[3], 0);
    eng::Image* bg = eng::Image::createWithFile(out + "/image/bg.jpg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getHeight(), 4);

    eng::Dictionary* p = eng::PropertyList::readDictionary(out + "/particles/star.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->intFor("maxParticles"), 5);
    EXPECT_EQ(p->stringFor("textureFileName"), "brush.png");

    // The `false` turns off exceptions: broken JSON comes back as a discarded value, which the
    // next line turns into a test failure.
    auto doc = nlohmann::json::parse(readFile(out + "/armature/Game0.ExportJson"), nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_EQ(doc["armature_data"][0]["name"], "Game0");
    // Index 1 is "open:12", the second animation: 12 becomes `dr`, and without the ":loop" that
    // "idle:30:loop" carries, `lp` is false.
    EXPECT_EQ(doc["animation_data"][0]["mov_data"][1]["name"], "open");
    EXPECT_EQ(doc["animation_data"][0]["mov_data"][1]["dr"], 12);
    EXPECT_EQ(doc["animation_data"][0]["mov_data"][1]["lp"], false);
    // The picture's centre at the offset in the bone's space.
    auto shifted = nlohmann::json::parse(readFile(out + "/armature/Game1.ExportJson"), nullptr, false);
    ASSERT_FALSE(shifted.is_discarded());
    const auto& skin = shifted["armature_data"][0]["bone_data"][0]["display_data"][0]["skin_data"][0];
    EXPECT_EQ(skin["x"], 40);
    EXPECT_EQ(skin["y"], -25.5);
    std::string error;
    // "offset=40" has one number where two are needed. The parser still yields an entry, so it is
    // the writer that must refuse it and name the key in its error.
    content::ParseResult bad = content::parseContentList("armature armature/Bad.ExportJson offset=40\n");
    ASSERT_EQ(bad.entries.size(), 1u);
    EXPECT_FALSE(content::writeArmature(bad.entries[0], out, error));
    EXPECT_NE(error.find("offset"), std::string::npos);

    std::string fnt = readFile(out + "/fonts/numbers.fnt");
    EXPECT_NE(fnt.find("page id=0 file=\"numbers.png\""), std::string::npos);
    // 57 is the character code of '9', the last of the requested digits, so finding it shows the
    // writer got to the end of `chars`.
    EXPECT_NE(fnt.find("char id=57 "), std::string::npos);
    EXPECT_NE(eng::Image::createWithFile(out + "/fonts/numbers.png"), nullptr);
    EXPECT_GT(readFile(out + "/sound/a.mp3").size(), 0u);
    // Comes after the last use of `brush`, `bg` and `p`, since draining the pool may free what the
    // loaders returned.
    eng::AutoreleasePool::current().drain();
    std::system(("rm -rf '" + out + "'").c_str());
}
