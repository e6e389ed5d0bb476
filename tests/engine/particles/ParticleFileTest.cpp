/*
 * Follows a particle file from disk to a running system: fields become settings, a texture is
 * found on disk or unpacked from data in the file, and the parsed result is shared through a
 * cache. The helpers produce embedded data as a writer would, deflating with zlib and encoding in
 * base64. Since parsed files are cached by name, a case that needs a fresh reading uses a new name
 * or purges the cache. Damaged input ends in a null system, a default value or a missing texture,
 * depending on which part is damaged.
 */
#include <zlib.h>

#include <cmath>
#include <cstring>

#include "ParticleFixture.h"
#include "engine/particles/EmbeddedData.h"
#include "engine/render/BlendFunc.h"
#include "engine/textures/Texture.h"

using namespace eng;

namespace {

// Packs three bytes into 24 bits and writes them as four digits, six bits at a time from the top.
// One byte left over gives two digits and two equals signs, two bytes give three digits and one
// sign. The single byte 0xf0, for example, becomes "8A==": its upper six bits are 60, the digit 8,
// and the rest is 0.
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for inputs of fewer than two
    // bytes. The loop leaves i at the first byte of the tail.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += digits[(v >> s) & 63];
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = bytes[i] << 16;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// windowBits 31 writes a gzip stream, 15 a zlib one.
std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& in, int windowBits) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Data that does not compress can grow a little, and the header and trailer take room as well.
    // The spare bytes let a single deflate call finish the stream.
    std::vector<std::uint8_t> out(in.size() + 128);
    // zlib declares its input pointer without const by default, but deflate only reads from it.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer to what was written; otherwise the stream would carry a tail of zero bytes.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace

class ParticleFileTest : public ParticleTest {
protected:
    // The bytes of a real 3 x 5 PNG file.
    std::vector<std::uint8_t> pictureBytes() const {
        // The picture goes through a file so that the bytes come from a real encoder. The file is
        // deleted again, so a later lookup on disk cannot find it in place of the embedded copy.
        writePicture("source.png", 3, 5, Color4B(10, 20, 30, 255));
        const std::string text = folder_.read("source.png");
        std::filesystem::remove(folder_.file("source.png"));
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
};

TEST_F(ParticleFileTest, ReadsTheEmitterFields) {
    // Values in escaped quotes are written to the file as strings, the others as numbers.
    const Fields f = {{"maxParticles", "40"},
                      {"particleLifespan", "2"},
                      {"particleLifespanVariance", "0.5"},
                      {"duration", "1.5"},
                      {"angle", "45"},
                      {"angleVariance", "10"},
                      {"speed", "120"},
                      {"speedVariance", "12"},
                      {"gravityx", "3"},
                      {"gravityy", "-9"},
                      {"radialAcceleration", "4"},
                      {"radialAccelVariance", "1"},
                      {"tangentialAcceleration", "5"},
                      {"tangentialAccelVariance", "2"},
                      {"startParticleSize", "16"},
                      {"startParticleSizeVariance", "4"},
                      {"finishParticleSize", "-1"},
                      {"startColorRed", "0.25"},
                      {"startColorAlpha", "0.75"},
                      {"finishColorVarianceBlue", "0.125"},
                      {"sourcePositionx", "30"},
                      {"sourcePositiony", "40"},
                      {"sourcePositionVariancex", "7"},
                      {"sourcePositionVariancey", "8"},
                      {"blendFuncSource", "1"},
                      {"blendFuncDestination", "771"},
                      {"positionType", "2"},
                      {"textureFileName", "\"star.png\""}};
    writeEmitter("all.plist", f);
    ParticleSystem* ps = ParticleSystem::create("all.plist");
    ASSERT_NE(ps, nullptr);
    const EmitterSettings& s = ps->getSettings();
    EXPECT_EQ(s.mode, EmitterMode::Gravity);
    EXPECT_EQ(s.totalParticles, 40);
    EXPECT_FLOAT_EQ(s.emissionRate, 20.f);  // a full emitter: 40 particles over a 2 s life
    EXPECT_FLOAT_EQ(s.duration, 1.5f);
    EXPECT_FLOAT_EQ(s.life, 2.f);
    EXPECT_FLOAT_EQ(s.lifeVar, 0.5f);
    EXPECT_FLOAT_EQ(s.angle, 45.f);
    EXPECT_FLOAT_EQ(s.angleVar, 10.f);
    EXPECT_FLOAT_EQ(s.speed, 120.f);
    EXPECT_FLOAT_EQ(s.speedVar, 12.f);
    EXPECT_EQ(s.gravity, Vec2(3, -9));
    EXPECT_FLOAT_EQ(s.radialAccel, 4.f);
    EXPECT_FLOAT_EQ(s.radialAccelVar, 1.f);
    EXPECT_FLOAT_EQ(s.tangentialAccel, 5.f);
    EXPECT_FLOAT_EQ(s.tangentialAccelVar, 2.f);
    EXPECT_FLOAT_EQ(s.startSize, 16.f);
    EXPECT_FLOAT_EQ(s.startSizeVar, 4.f);
    // A finish size of -1 is not a size but the mark for keeping the start size, so it must come
    // through unchanged.
    EXPECT_FLOAT_EQ(s.endSize, EmitterSettings::kEndSizeSameAsStart);
    EXPECT_FLOAT_EQ(s.startColor.r, 0.25f);
    // Green is not among the fields above and reads as 0.
    EXPECT_FLOAT_EQ(s.startColor.g, 0.f);
    EXPECT_FLOAT_EQ(s.startColor.a, 0.75f);
    EXPECT_FLOAT_EQ(s.endColorVar.b, 0.125f);
    EXPECT_EQ(s.posVar, Vec2(7, 8));
    EXPECT_EQ(s.blendSrc, 1u);
    EXPECT_EQ(s.blendDst, 771u);
    EXPECT_EQ(s.positionType, ParticlePositionType::Grouped);
    // The file's source position places the node; particles start around it.
    EXPECT_EQ(ps->getPosition(), Vec2(30, 40));
    EXPECT_EQ(ps->getConfig().textureFileName, "star.png");
    // The folder is kept with its closing slash, ready for a picture name to be appended.
    EXPECT_EQ(ps->getConfig().textureFolder, folder_.path() + "/");
    // A loaded system is active from the start, but has no particles until time passes.
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

TEST_F(ParticleFileTest, ReadsRadiusEmittersAndDefaults) {
    writeEmitter("radius.plist", {{"maxParticles", "5"},
                                  {"emitterType", "1"},
                                  {"maxRadius", "100"},
                                  {"maxRadiusVariance", "10"},
                                  {"minRadius", "20"},
                                  {"rotatePerSecond", "90"},
                                  {"rotatePerSecondVariance", "9"}});
    ParticleSystem* ps = ParticleSystem::create("radius.plist");
    ASSERT_NE(ps, nullptr);
    const EmitterSettings& s = ps->getSettings();
    EXPECT_EQ(s.mode, EmitterMode::Radius);
    EXPECT_FLOAT_EQ(s.startRadius, 100.f);
    EXPECT_FLOAT_EQ(s.startRadiusVar, 10.f);
    EXPECT_FLOAT_EQ(s.endRadius, 20.f);
    EXPECT_FLOAT_EQ(s.rotatePerSecond, 90.f);
    EXPECT_FLOAT_EQ(s.rotatePerSecondVar, 9.f);
    // Absent fields: forever, no life and so no emission, free particles,
    // the usual alpha blend, no texture.
    EXPECT_EQ(s.duration, EmitterSettings::kForever);
    // The rate normally comes from count divided by life. With a life of 0 that would divide 5 by
    // 0, so no emission is expected instead.
    EXPECT_FLOAT_EQ(s.emissionRate, 0.f);
    EXPECT_EQ(s.positionType, ParticlePositionType::Free);
    // In decimal these are 770 and 771, the numbers a file would use for the same pair.
    EXPECT_EQ(s.blendSrc, 0x0302u);
    EXPECT_EQ(s.blendDst, 0x0303u);
    EXPECT_TRUE(ps->getConfig().textureFileName.empty());
    EXPECT_TRUE(ps->getConfig().embeddedImage.empty());
}

struct BadFile {
    const char* label;
    const char* text;  // null: no file at all
};

// Adds the table of bad files to the file fixture, so each entry runs as a test of its own with a
// new folder and log.
class ParticleBadFileTest : public ParticleFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ParticleBadFileTest, GivesNullAndALogLine) {
    const BadFile& c = GetParam();
    if (c.text) write("bad.plist", c.text);
    EXPECT_EQ(ParticleSystem::create("bad.plist"), nullptr);
    EXPECT_FALSE(log_.lines.empty());
    // A failed reading must not stay in the cache, or a file put right later would go on failing.
    EXPECT_FALSE(ParticleCache::getInstance().contains("bad.plist"));
}

// The cases run from no file at all, through text that is not complete XML and dictionaries of the
// wrong kind, to a readable file whose particle count is zero or negative. The label becomes part
// of the test name, where gtest accepts only letters, digits and underscores, and it has to be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleBadFileTest,
    ::testing::Values(
        BadFile{"missing", nullptr}, BadFile{"empty", ""}, BadFile{"notXml", "maxParticles = 10"},
        BadFile{"cutShort", "<?xml version=\"1.0\"?><plist><dict><key>maxParticles</key><real>10"},
        BadFile{"arrayRoot", "<plist version=\"1.0\"><array><real>1</real></array></plist>"},
        BadFile{"foreignDictionary",
                "<plist version=\"1.0\"><dict><key>colVal-1</key><dict><key>0</key><string>1|2|3</string></dict>"
                "</dict></plist>"},
        BadFile{"noParticles", "<plist version=\"1.0\"><dict><key>maxParticles</key><real>0</real></dict></plist>"},
        BadFile{"negativeParticles",
                "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>-4</integer></dict></plist>"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.label); });

TEST_F(ParticleFileTest, DamagedNumbersFallBackToDefaults) {
    // The text "nan" needs its own check: common number parsers accept it, and the result would
    // then spread through every sum it enters. Both texts must read as 0, while the oversized
    // count is limited and not replaced by a default.
    writeEmitter("odd.plist", with(still(), {{"speed", "\"fast\""}, {"angle", "\"nan\""}, {"maxParticles", "1e12"}}));
    ParticleSystem* ps = ParticleSystem::create("odd.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->getSettings().speed, 0.f);
    EXPECT_FLOAT_EQ(ps->getSettings().angle, 0.f);
    // A count no device could hold is cut down, with a word in the log.
    EXPECT_EQ(ps->getTotalParticles(), 100000);
    EXPECT_TRUE(logged("odd.plist"));
}

TEST_F(ParticleFileTest, KindsAndBlendFactorsOutsideTheirTypesReadAsUnknown) {
    // Converted without care, -4294966528 wraps round to 768, a factor the
    // file never named.
    writeEmitter("codes.plist", with(still(), {{"emitterType", "1e10"},
                                               {"positionType", "-3e9"},
                                               {"blendFuncSource", "-4294966528"},
                                               {"blendFuncDestination", "-5"}}));
    ParticleSystem* ps = ParticleSystem::create("codes.plist");
    ASSERT_NE(ps, nullptr);
    const EmitterSettings& s = ps->getSettings();
    EXPECT_EQ(s.mode, EmitterMode::Gravity);
    EXPECT_EQ(s.positionType, ParticlePositionType::Free);
    // The settings keep a value that is recognisably no factor; the usual blend takes its place
    // only in the system's own blend function.
    EXPECT_FALSE(isBlendFactor(s.blendSrc));
    EXPECT_FALSE(isBlendFactor(s.blendDst));
    EXPECT_EQ(ps->getBlendFunc(), BlendFunc::alphaPremultiplied());
    EXPECT_TRUE(logged("blend factor"));
}

// The same picture is embedded three ways, and the reader has to tell from the data whether to
// inflate it. All three must end in the same bytes and the same 3 x 5 texture.
TEST_F(ParticleFileTest, EmbeddedPicturesAreInflatedAndShown) {
    const auto bytes = pictureBytes();
    const struct {
        const char* label;
        std::string data;
    } cases[] = {
        {"gzip", base64(deflated(bytes, 31))},
        {"zlib", base64(deflated(bytes, 15))},
        {"uncompressed", base64(bytes)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The previous case left a texture under "inside.png". Without this the next case would
        // find it there and its own data would go undecoded.
        TextureCache::getInstance().removeAllTextures();
        // Writers wrap long base64 lines; the white space is not data.
        std::string wrapped;
        for (std::size_t i = 0; i < c.data.size(); i += 60) wrapped += c.data.substr(i, 60) + "\n\t";
        const std::string name = std::string(c.label) + ".plist";
        writeEmitter(name, with(still(), {{"textureFileName", "\"inside.png\""}, {"textureImageData", "\"" + wrapped + "\""}}));
        ParticleSystem* ps = ParticleSystem::create(name);
        ASSERT_NE(ps, nullptr);
        // The configuration holds the picture after decoding and inflating, so the comparison is
        // with the PNG bytes and not with the text in the file.
        EXPECT_EQ(ps->getConfig().embeddedImage, bytes);
        ASSERT_NE(ps->getTexture(), nullptr);
        EXPECT_EQ(ps->getTexture()->getPixelsWide(), 3);
        EXPECT_EQ(ps->getTexture()->getPixelsHigh(), 5);
        // Shared under the picture's name: the next system decodes nothing.
        EXPECT_EQ(TextureCache::getInstance().textureForKey("inside.png"), ps->getTexture());
        EXPECT_EQ(ParticleSystem::create(name)->getTexture(), ps->getTexture());
    }
    // No "inside.png" exists on disk, yet that must not be reported as long as the embedded data
    // can stand in for it.
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ParticleFileTest, APictureOnDiskComesBeforeTheEmbeddedOne) {
    // Each source has its own width, which tells where a texture came from: 2 for the picture
    // beside the file, 3 for the embedded one, 4 for the one on the search path.
    std::filesystem::create_directory(folder_.file("fx"));
    writePicture("fx/spark.png", 2, 2, Color4B(1, 2, 3, 255));  // beside the file
    writeEmitter("fx/beside.plist", with(still(), {{"textureImageData", "\"" + base64(pictureBytes()) + "\""}}));
    ParticleSystem* beside = ParticleSystem::create("fx/beside.plist");
    ASSERT_NE(beside, nullptr);
    ASSERT_NE(beside->getTexture(), nullptr);
    EXPECT_EQ(beside->getTexture()->getPixelsWide(), 2);

    // Not beside it: through the search paths (the fixture's 4 x 4 spark).
    ParticleSystem* found = emitter(still());
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->getTexture(), nullptr);
    EXPECT_EQ(found->getTexture()->getPixelsWide(), 4);

    // Nowhere: a log line, and a system that runs but draws nothing.
    log_.lines.clear();
    ParticleSystem* none = emitter(with(still(), {{"textureFileName", "\"gone.png\""}}), "none.plist");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getTexture(), nullptr);
    EXPECT_TRUE(logged("none.plist"));
    ticks(30);
    // The system fills up as usual, so a missing picture does not hold back emission.
    EXPECT_EQ(none->getParticleCount(), 5u);

    // Set by the caller, as a step does with its own picture.
    Texture* own = TextureCache::getInstance().addImage("fx/spark.png");
    // A texture given by the caller fills the gap left by the failed lookup.
    none->setTexture(own);
    EXPECT_EQ(none->getTexture(), own);
}

TEST_F(ParticleFileTest, DamagedEmbeddedPictureStillGivesASystem) {
    auto gz = deflated(pictureBytes(), 31);
    // Half a gzip stream still has a valid header, so the fault appears only while inflating.
    gz.resize(gz.size() / 2);  // cut short
    std::vector<std::uint8_t> notAPicture(40, 0x41);
    // Four faults at different stages: characters outside the alphabet, good base64 around a
    // broken stream, a padding sign in the wrong place, and bytes that decode well but are no
    // picture. The system must be made in each case, without a texture and with a log line naming
    // its file.
    const std::string cases[] = {"\"not*base64!\"", "\"" + base64(gz) + "\"", "\"QQ=Q\"",
                                 "\"" + base64(notAPicture) + "\""};
    int n = 0;
    for (const auto& data : cases) {
        SCOPED_TRACE(data);
        log_.lines.clear();
        const std::string name = "damaged" + std::to_string(n++) + ".plist";
        writeEmitter(name, with(still(), {{"textureFileName", "\"inside.png\""}, {"textureImageData", data}}));
        ParticleSystem* ps = ParticleSystem::create(name);
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->getTexture(), nullptr);
        EXPECT_TRUE(logged(name));
    }
}

TEST_F(ParticleFileTest, Base64DecodesEveryTailLength) {
    // Lengths 0 to 6 meet each remainder of a division by three at least twice, with the empty
    // input among them. The bytes start at 0xf0, so their top bits are set and a sign error in the
    // decoder would show.
    for (std::size_t n = 0; n < 7; ++n) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(0xf0 + i));
        auto decoded = decodeBase64(base64(bytes));
        ASSERT_TRUE(decoded) << n;
        EXPECT_EQ(*decoded, bytes) << n;
    }
    // One digit carries six bits, too few for the eight of a byte.
    EXPECT_FALSE(decodeBase64("A"));  // one digit cannot end a byte
}

TEST_F(ParticleFileTest, ParsedFilesAreSharedUntilPurged) {
    writeEmitter("brush.plist", with(still(), {{"speed", "10"}}));
    ParticleSystem* a = ParticleSystem::create("brush.plist");
    // The file changes on disk: systems made from the cache keep the first reading.
    writeEmitter("brush.plist", with(still(), {{"speed", "99"}}));
    ParticleSystem* b = ParticleSystem::create("brush.plist");
    ASSERT_TRUE(a && b);
    // Compares addresses and not contents: both systems must refer to one parsed object.
    EXPECT_EQ(&a->getConfig(), &b->getConfig());
    EXPECT_FLOAT_EQ(b->getSettings().speed, 10.f);
    EXPECT_TRUE(ParticleCache::getInstance().contains("brush.plist"));
    EXPECT_EQ(ParticleCache::getInstance().size(), 1u);

    // A system's own settings are its own copy.
    a->setPosVar(Vec2(5, 5));
    EXPECT_EQ(b->getPosVar(), Vec2());

    // After this the next create reads the disk again and finds 99. The configuration used by a
    // must survive the purge, so the cache cannot be its only owner.
    ParticleCache::getInstance().purge();
    ParticleSystem* c = ParticleSystem::create("brush.plist");
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->getSettings().speed, 99.f);
    // The older systems still hold their reading.
    EXPECT_FLOAT_EQ(a->getConfig().settings.speed, 10.f);

    ParticleCache::getInstance().remove("brush.plist");
    EXPECT_FALSE(ParticleCache::getInstance().contains("brush.plist"));
}

// The first call fails because nothing has been written yet. The same name must work once the file
// is there, so a failure may not be cached as a result.
TEST_F(ParticleFileTest, FailuresAreNotRemembered) {
    EXPECT_EQ(ParticleSystem::create("later.plist"), nullptr);
    writeEmitter("later.plist", still());
    EXPECT_NE(ParticleSystem::create("later.plist"), nullptr);
}
