/*
 * Checks host::parseScript from both sides: one test feeds it a script in which each line is well
 * formed and compares the whole command list, the other feeds it one bad line at a time. Both also
 * pin down line numbers, which count from 1 over the raw text. A bad line costs only itself, so
 * the commands around it must still come back.
 */
#include <gtest/gtest.h>

#include "host/Script.h"

using host::ParsedScript;
using host::ScriptCommand;

namespace {

TEST(Script, EveryCommandWithItsArguments) {
    ParsedScript s = host::parseScript(
        "# the logo\n"
        "\n"
        "wait 3.5\n"
        "  tap 384 576   # the play button\n"
        "drag 100 200 -30.5 1e3 0.25\n"
        "drag 1 2 3 4 5 6 7 8 1.5\n"
        "back\n"
        "pause 90\n"
        "screenshot shots/title.png\n"
        "quit\n"
        "wait 0");
    ASSERT_TRUE(s.errors.empty()) << s.errors[0];
    // A drag keeps its numbers in one flat list, the x y pairs first and the time last; 1e3 is
    // read as 1000.
    const std::vector<ScriptCommand> expected = {
        {ScriptCommand::Wait, {3.5}, "", 3},
        {ScriptCommand::Tap, {384, 576}, "", 4},
        {ScriptCommand::Drag, {100, 200, -30.5, 1000, 0.25}, "", 5},
        {ScriptCommand::Drag, {1, 2, 3, 4, 5, 6, 7, 8, 1.5}, "", 6},
        {ScriptCommand::Back, {}, "", 7},
        {ScriptCommand::Pause, {90}, "", 8},
        {ScriptCommand::Screenshot, {}, "shots/title.png", 9},
        {ScriptCommand::Quit, {}, "", 10},
        {ScriptCommand::Wait, {0}, "", 11},
    };
    EXPECT_EQ(s.commands, expected);
}

TEST(Script, BadLinesAreReportedWithTheirNumbersAndLeftOut) {
    // A drag needs an odd count of at least five numbers: "1 2 0.5" is one pair and a time, and "1
    // 2 3 4 5 6" leaves no time over. "1 2 3 4 5 x 1" has a valid count of seven, so its error is
    // about x instead.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"jump 3", "unknown command jump"},
        {"Wait 3", "unknown command Wait"},
        {"wait", "wait takes 1 argument"},
        {"wait 1 2", "wait takes 1 argument"},
        {"tap 1", "tap takes 2 arguments"},
        {"drag 1 2 3 4", "drag takes points in pairs, at least two, and a time"},
        {"drag 1 2 0.5", "drag takes points in pairs, at least two, and a time"},
        {"drag 1 2 3 4 5 6", "drag takes points in pairs, at least two, and a time"},
        {"drag 1 2 3 4 5 x 1", "not a number: x"},
        {"drag 0 0 1 1 2 2 -1", "a negative time: -1"},
        {"back now", "back takes 0 arguments"},
        {"screenshot", "screenshot takes 1 argument"},
        {"screenshot a b.png", "screenshot takes 1 argument"},
        {"tap 1 x", "not a number: x"},
        {"wait 2s", "not a number: 2s"},
        {"wait nan", "not a number: nan"},
        {"wait inf", "not a number: inf"},
        {"wait -1", "a negative time: -1"},
        {"pause -0.5", "a negative time: -0.5"},
        {"drag 0 0 1 1 -2", "a negative time: -2"},
    };
    for (const Case& c : cases) {
        ParsedScript s = host::parseScript(std::string("wait 1\n") + c.line + "\nquit\n");
        ASSERT_EQ(s.errors.size(), 1u) << c.line;
        EXPECT_EQ(s.errors[0], std::string("line 2: ") + c.error);
        // The wait before and the quit after are the two commands that remain.
        EXPECT_EQ(s.commands.size(), 2u) << c.line;
    }
    // Negative coordinates are points, not times.
    EXPECT_TRUE(host::parseScript("tap -5 -6\ndrag -1 -2 -3 -4 1").errors.empty());
}

}  // namespace
