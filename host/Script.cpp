/*
 * Turns script text into commands, one line at a time, driven by a table that gives each command
 * word its argument shape. A line passes three gates in order: known word, right number of
 * arguments, readable values. The first gate it fails adds one error and drops the line, but
 * parsing goes on, so one run lists every bad line.
 */
#include "host/Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace host {

namespace {

struct Syntax {
    const char* name;
    ScriptCommand::Kind kind;
    // Exact count of numeric arguments, or the least count when morePoints is set.
    int numbers;
    bool path;
    // The last number is a duration, which cannot be negative.
    bool lastIsDuration;
    // More points may follow, in pairs, before the duration.
    bool morePoints = false;
};

constexpr Syntax kSyntax[] = {
    {"wait", ScriptCommand::Wait, 1, false, true},
    {"tap", ScriptCommand::Tap, 2, false, false},
    {"drag", ScriptCommand::Drag, 5, false, true, true},
    {"back", ScriptCommand::Back, 0, false, false},
    {"pause", ScriptCommand::Pause, 1, false, true},
    {"screenshot", ScriptCommand::Screenshot, 0, true, false},
    {"quit", ScriptCommand::Quit, 0, false, false},
};

// The whole word must be a finite number: "1.5" passes, while "1.5x", "inf" and "nan" do not.
bool parseNumber(const std::string& word, double& out) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0' && std::isfinite(out);
}

}  // namespace

ParsedScript parseScript(const std::string& text) {
    ParsedScript result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Cut before the words are split, so a screenshot name cannot contain "#".
        if (const std::size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;

        auto fail = [&](const std::string& what) {
            result.errors.push_back("line " + std::to_string(lineNo) + ": " + what);
        };
        const Syntax* syntax = nullptr;
        for (const Syntax& s : kSyntax)
            if (w[0] == s.name) syntax = &s;
        if (!syntax) {
            fail("unknown command " + w[0]);
            continue;
        }
        // The command word counts as well: 3 for tap, 2 for screenshot, 6 for the shortest drag.
        const std::size_t wanted = 1 + static_cast<std::size_t>(syntax->numbers) + (syntax->path ? 1 : 0);
        // A drag of 6 or 8 words passes; 7 leaves half a point over and is refused.
        if (syntax->morePoints ? (w.size() < wanted || (w.size() - wanted) % 2 != 0) : w.size() != wanted) {
            if (syntax->morePoints)
                fail(w[0] + " takes points in pairs, at least two, and a time");
            else
                fail(w[0] + " takes " + std::to_string(wanted - 1) + " argument" + (wanted == 2 ? "" : "s"));
            continue;
        }
        // Taken from the line itself, since a drag may be longer than its table entry: 8 words
        // give 7 numbers, three points and the time.
        const int numbers = static_cast<int>(w.size()) - 1 - (syntax->path ? 1 : 0);
        ScriptCommand c;
        c.kind = syntax->kind;
        c.line = lineNo;
        bool ok = true;
        for (int i = 0; i < numbers && ok; ++i) {
            double v = 0;
            if (!parseNumber(w[1 + i], v)) {
                fail("not a number: " + w[1 + i]);
                ok = false;
            } else if (syntax->lastIsDuration && i == numbers - 1 && v < 0) {
                fail("a negative time: " + w[1 + i]);
                ok = false;
            }
            c.numbers.push_back(v);
        }
        if (!ok) continue;
        // The one command with a path takes no numbers, so its path is the second word and cannot
        // hold spaces.
        if (syntax->path) c.path = w[1];
        result.commands.push_back(std::move(c));
    }
    return result;
}

}  // namespace host
