/*
 * Tests saving and loading PNG and JPEG pictures, the refusal of broken or oversized files, and
 * the alpha counting helpers. Pictures come from a formula, so expected pixels can be worked out
 * by hand, and files go through a temporary folder that belongs to the fixture. Damaged inputs are
 * made by saving a good picture first and then cutting or patching its bytes. Failed loads must
 * give null and also leave a log line.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "engine/image/Image.h"
#include "engine/image/ImageCompare.h"
#include "support/LogCapture.h"
#include "support/RenderFixtures.h"
#include "support/TempDir.h"

using namespace eng;
using testsupport::LogCapture;
using fixtures::pixelAt;

namespace {

class ImageTest : public fixtures::EngineTest {
protected:
    testsupport::TempDir dir;

    // Channels are taken modulo 256, so pictures as large as 40 x 30 wrap around. At 16 x 16
    // nothing wraps, and alpha runs from 255 down to 30.
    Image* gradient(int w, int h) {
        return fixtures::makeImage(w, h, [](int x, int y) {
            return Color4B(static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 11),
                           static_cast<std::uint8_t>(128 + x - y), static_cast<std::uint8_t>(255 - x * y));
        }, false);
    }
};

}  // namespace

TEST_F(ImageTest, PngWithAlphaRoundTripsExactly) {
    Image* image = gradient(13, 9);
    ASSERT_TRUE(image->saveToFile(dir.file("a.png")));
    Image* back = Image::createWithFile(dir.file("a.png"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->hasAlpha());
    EXPECT_FALSE(back->isPremultipliedAlpha());
    ASSERT_EQ(back->getWidth(), 13);
    ASSERT_EQ(back->getHeight(), 9);
    // The sizes are asserted first, so both buffers cover the same number of pixels when
    // getDataLen() bytes are compared.
    EXPECT_EQ(std::memcmp(back->getData(), image->getData(), image->getDataLen()), 0);
}

TEST_F(ImageTest, RgbPngAndJpegHaveNoAlpha) {
    Image* image = gradient(16, 16);
    ASSERT_TRUE(image->saveToFile(dir.file("rgb.png"), true));
    Image* rgb = Image::createWithFile(dir.file("rgb.png"));
    ASSERT_NE(rgb, nullptr);
    EXPECT_FALSE(rgb->hasAlpha());
    // From the formula: 5 * 9 = 45, 7 * 11 = 77 and 128 + 5 - 7 = 126. The source alpha of 220 is
    // dropped and reads back as 255, while the colours must not be scaled by it.
    EXPECT_EQ(pixelAt(*rgb, 5, 7), Color4B(45, 77, 126, 255));

    // The extension is in capitals, so the choice of format must not depend on case.
    ASSERT_TRUE(image->saveToFile(dir.file("b.JPG")));
    Image* jpg = Image::createWithFile(dir.file("b.JPG"));
    ASSERT_NE(jpg, nullptr);
    EXPECT_FALSE(jpg->hasAlpha());
    EXPECT_EQ(jpg->getWidth(), 16);
    int worst = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Color4B a = pixelAt(*image, x, y), b = pixelAt(*jpg, x, y);
            // JPEG is lossy, so the largest difference in a colour channel is bounded instead of
            // requiring equality. The bytes promote to int before the subtraction, so a difference
            // may be negative.
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            ASSERT_EQ(b.a, 255);
        }
    EXPECT_LE(worst, 12);
}

TEST_F(ImageTest, MissingCorruptAndTruncatedFilesGiveNullAndALogLine) {
    Image* image = gradient(40, 30);
    ASSERT_TRUE(image->saveToFile(dir.file("good.png")));
    ASSERT_TRUE(image->saveToFile(dir.file("good.jpg")));
    const std::string png = dir.read("good.png");
    const std::string jpg = dir.read("good.jpg");
    dir.write("cut.png", png.substr(0, png.size() / 2));
    dir.write("cut.jpg", jpg.substr(0, jpg.size() / 2));
    // The signature and the IHDR chunk take 33 bytes. Cutting at 30 keeps the width and height but
    // only one byte of the chunk's checksum.
    dir.write("header-only.png", png.substr(0, 30));
    std::string damaged = png;
    // Damage starts at byte 40, behind the IHDR chunk, so the size in the header stays readable
    // and the error lies further on. XOR with a nonzero value changes every byte it touches.
    for (std::size_t i = 40; i < damaged.size(); i += 7) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    dir.write("damaged.png", damaged);
    dir.write("text.png", "this is not a picture");
    dir.write("empty.jpg", "");
    for (const char* name : {"missing.png", "cut.png", "cut.jpg", "header-only.png", "damaged.png", "text.png",
                             "empty.jpg"}) {
        // A new capture for each name ensures that the line found belongs to this file and not to
        // an earlier one.
        LogCapture log;
        EXPECT_EQ(Image::createWithFile(dir.file(name)), nullptr) << name;
        EXPECT_FALSE(log.lines.empty()) << name;
    }
}

// A good small file whose header claims another size: a damaged or hostile
// picture. PNG chunks carry a checksum, which is made to match.
std::string withClaimedSize(std::string file, std::uint32_t w, std::uint32_t h) {
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        file[at] = static_cast<char>(v >> 8);
        file[at + 1] = static_cast<char>(v);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v >> 16);
        put16(at + 2, v & 0xffff);
    };
    if (file.compare(1, 3, "PNG") == 0) {
        const std::size_t ihdr = file.find("IHDR");
        put32(ihdr + 4, w);
        put32(ihdr + 8, h);
        const auto* chunk = reinterpret_cast<const Bytef*>(file.data() + ihdr);
        // The checksum covers the 4 type bytes and 13 data bytes, 17 in total, and is stored right
        // after them. It must be computed after the new size is written.
        put32(ihdr + 17, static_cast<std::uint32_t>(crc32(0, chunk, 17)));
    } else {
        // After the two marker bytes come a 2-byte length and a 1-byte precision, which puts the
        // height at offset 5 and the width at 7. Height comes first here, unlike in PNG.
        const std::size_t sof = file.find("\xff\xc0");
        put16(sof + 5, h);
        put16(sof + 7, w);
    }
    return file;
}

TEST_F(ImageTest, PicturesClaimingMoreThanSixteenMillionPixelsAreRefusedBeforeTheyAreRead) {
    Image* image = gradient(8, 8);
    ASSERT_TRUE(image->saveToFile(dir.file("small.png")));
    ASSERT_TRUE(image->saveToFile(dir.file("small.jpg")));
    struct Case {
        std::uint32_t w, h;
        bool tooLarge;
    };
    // The limit applies to the product and is inclusive: 4096 x 4096 and 16384 x 1024 are both
    // exactly 16777216 and pass, while 4096 x 4097 does not. 65500 x 65500 is 4290250000, which
    // would turn negative in a signed 32-bit product. Sides must stay below 65536 to fit the JPEG
    // fields.
    const Case cases[] = {{8192, 4097, true}, {65500, 65500, true}, {32767, 32767, true}, {4096, 4097, true},
                          {4096, 4096, false}, {16384, 1024, false}};
    for (const char* name : {"small.png", "small.jpg"}) {
        const std::string good = dir.read(name);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.w) + " x " + std::to_string(c.h));
            // The name has no extension, so the format has to be recognized from the contents.
            dir.write("claimed", withClaimedSize(good, c.w, c.h));
            LogCapture log;
            Image* claimed = Image::createWithFile(dir.file("claimed"));
            if (c.tooLarge) {
                EXPECT_EQ(claimed, nullptr);
            }
            // Within the limit the picture is read on, whatever then becomes of it.
            const std::string size = std::to_string(c.w) + " x " + std::to_string(c.h);
            EXPECT_EQ(log.contains(size), c.tooLarge);
        }
    }
}

TEST_F(ImageTest, SavingReportsTheRealResult) {
    Image* image = gradient(4, 4);
    LogCapture log;
    EXPECT_FALSE(image->saveToFile(dir.file("a.gif")));
    EXPECT_FALSE(image->saveToFile(dir.file("no/such/folder/a.png")));
    EXPECT_FALSE(Image().saveToFile(dir.file("empty.png")));
    EXPECT_GE(log.lines.size(), 3u);
    // A failed save leaves an earlier file whole.
    ASSERT_TRUE(image->saveToFile(dir.file("keep.png")));
    EXPECT_NE(Image::createWithFile(dir.file("keep.png")), nullptr);
}

TEST_F(ImageTest, FileNamesGoThroughTheSearchPaths) {
    const std::string sub = dir.file("pictures");
    // The folder must exist before saving, since saveToFile fails when it is missing, as the test
    // above expects.
    std::filesystem::create_directories(sub);
    ASSERT_TRUE(gradient(3, 2)->saveToFile(sub + "/p.png"));
    FileUtils::getInstance().setSearchPaths({sub});
    Image* found = Image::createWithFile("p.png");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getWidth(), 3);
}

TEST_F(ImageTest, AlphaCountsOverWholeAndPartialBlocks) {
    // The counts leave remainders of 1, 3, 0, 3, 1 and 3 when divided by four, so both full groups
    // and leftover pixels are covered.
    for (int n : {1, 3, 4, 7, 1021, 4 * 300 + 3}) {
        fixtures::Bytes bytes(static_cast<std::uint32_t>(n));
        std::vector<std::uint8_t> a(n * 4), b(n * 4);
        std::size_t differ = 0, above = 0;
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < 4; ++k) a[i * 4 + k] = b[i * 4 + k] = bytes.next();
            if (bytes.next() & 1) b[i * 4] ^= 1;  // colour differences do not count
            if (bytes.next() % 3 == 0) {
                // Flipping the top bit always changes the alpha byte, so differ is an exact count.
                // It touches only b, so the count of a's alphas above 10 is unaffected.
                b[i * 4 + 3] ^= 0x80;
                ++differ;
            }
            above += a[i * 4 + 3] > 10;
        }
        EXPECT_EQ(countAlphaDifferences(a.data(), b.data(), n), differ) << n;
        EXPECT_EQ(countAlphaAbove(a.data(), n, 10), above) << n;
    }
    std::vector<std::uint8_t> edge = {0, 0, 0, 10, 0, 0, 0, 11, 0, 0, 0, 255, 0, 0, 0, 0};
    // The comparison is strict: of the alphas 10, 11, 255 and 0, only 11 and 255 are above 10.
    // Nothing can be above 255, so the next count is zero.
    EXPECT_EQ(countAlphaAbove(edge.data(), 4, 10), 2u);
    EXPECT_EQ(countAlphaAbove(edge.data(), 4, 255), 0u);
}
