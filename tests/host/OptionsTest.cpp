/*
 * Feeds argument lists to parseHostOptions and inspects the HostOptions it fills in, or the error
 * text it leaves when it returns false. The cases cover every option given at once, the defaults
 * left by an empty command line, and refused input. The test of the default folders changes an
 * environment variable and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/HostOptions.h"

using host::HostOptions;

namespace {

TEST(HostOptions, EverySettingFromTheCommandLine) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(host::parseHostOptions({"--size", "1080x1920", "--channel", "OPPO", "--language", "zh_CN", "--dpi",
                                        "480", "--writable", "/w", "--content", "/c", "--seed", "42", "--record",
                                        "r.txt", "--events", "e.txt", "--script", "s.txt", "--output", "out", "--headless", "--answer",
                                        "33=Pixel", "--reply", "16=", "--answer", "64=Y"},
                                       o, error))
        << error;
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_EQ(o.channel, "OPPO");
    EXPECT_EQ(o.language, "zh_CN");
    EXPECT_EQ(o.dpi, 480);
    EXPECT_EQ(o.writablePath, "/w");
    EXPECT_EQ(o.contentPath, "/c");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.recordPath, "r.txt");
    EXPECT_EQ(o.eventsPath, "e.txt");
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.outputPath, "out");
    EXPECT_TRUE(o.headless);
    // Repeated options add up in command-line order, and the --reply given between the two answers
    // goes to its own list. The text after the equals sign may be empty, as "16=" shows.
    EXPECT_EQ(o.answers, (std::vector<std::pair<int, std::string>>{{33, "Pixel"}, {64, "Y"}}));
    EXPECT_EQ(o.replies, (std::vector<std::pair<int, std::string>>{{16, ""}}));
}

TEST(HostOptions, ASoakTakesItsGameTimeAndHowOftenToDraw) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(host::parseHostOptions({"--soak", "600", "--draw-every", "8", "--seed", "7", "--directed", "100"}, o,
                                       error))
        << error;
    EXPECT_EQ(o.soakSeconds, 600.0);
    EXPECT_EQ(o.drawEvery, 8);
    EXPECT_EQ(o.directedPercent, 100);
    // A fresh struct, so that the defaults are not hidden by the values parsed above.
    HostOptions plain;
    ASSERT_TRUE(host::parseHostOptions({}, plain, error));
    EXPECT_EQ(plain.soakSeconds, 0.0);
    EXPECT_EQ(plain.drawEvery, 1);
    EXPECT_EQ(plain.directedPercent, 50);
}

TEST(HostOptions, TheFoldersDefaultToTheUsersDataAndTheBuildsContent) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards the pointer only
    // tells whether the variable was set at all, so an empty variable is restored as empty and an
    // unset one is removed.
    const std::string saved = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    HostOptions o;
    std::string error;
    ASSERT_TRUE(host::parseHostOptions({}, o, error));
    EXPECT_EQ(o.writablePath, "/data/home/salon");
    EXPECT_FALSE(o.contentPath.empty());
    EXPECT_EQ(o.width, 768);
    EXPECT_EQ(o.height, 1152);
    EXPECT_FALSE(o.headless);
    if (xdg) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST(HostOptions, BadCommandLinesSayWhatIsWrong) {
    // The values sit on the limits: 0 and 101 fall just outside their ranges, "12a" has a numeric
    // start, and "1.5" is refused although the seconds are kept as a double. The last case is made
    // of two options that are each valid alone.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--size", "768"}, "--size wants WxH"},
        {{"--size", "0x10"}, "--size wants WxH"},
        {{"--size", "10x99999"}, "--size wants WxH"},
        {{"--size"}, "--size needs a value"},
        {{"--dpi", "0"}, "--dpi wants a positive number"},
        {{"--dpi", "12a"}, "--dpi wants a positive number"},
        {{"--seed", "-1"}, "--seed wants a number"},
        {{"--answer", "33"}, "--answer wants ACTION=TEXT"},
        {{"--reply", "x=1"}, "--reply wants ACTION=TEXT"},
        {{"--windowed"}, "unknown option --windowed"},
        {{"--soak", "0"}, "--soak wants a number of seconds"},
        {{"--soak", "1.5"}, "--soak wants a number of seconds"},
        {{"--draw-every", "0"}, "--draw-every wants a number"},
        {{"--directed", "101"}, "--directed wants a percentage"},
        {{"--soak", "60", "--script", "s.txt"}, "--soak and --script exclude each other"},
    };
    for (const Case& c : cases) {
        HostOptions o;
        std::string error;
        EXPECT_FALSE(host::parseHostOptions(c.args, o, error)) << c.args[0];
        // rfind from position 0 can match only at the start, so this is a prefix test and the
        // parser may add detail after the expected words.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
