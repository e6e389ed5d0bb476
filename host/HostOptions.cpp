/*
 * Reads the arguments from left to right into a HostOptions, stopping with a message at the first
 * one it cannot use. An option that takes a value also consumes the next argument, and numbers go
 * through parseInt with a range before they are narrowed. A repeated option replaces the earlier
 * value, except that answers and replies pile up. Conflicts and the default folders are dealt with
 * after the loop, when the whole line is known.
 */
#include "host/HostOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace host {

namespace {

// The whole text must be a decimal number from lo to hi, both included: "12x" fails because
// parsing stops at the x. Leading blanks and a sign pass, as strtol accepts them. out is written
// on success alone.
bool parseInt(const std::string& text, long lo, long hi, long& out) {
    // Needed because strtol on an empty text returns 0 and stops at the terminator, which would
    // look like a valid zero.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older error would otherwise
    // reject a good number.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Splits at the first lower-case x: "768x1152" gives 768 and 1152, while "1x2x3" fails since "2x3"
// is no number. w and h change together or not at all.
bool parseSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long a = 0, b = 0;
    if (!parseInt(text.substr(0, x), 1, 8192, a) || !parseInt(text.substr(x + 1), 1, 8192, b)) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// "ACTION=TEXT"; the text may be empty.
bool parseActionText(const std::string& text, std::pair<int, std::string>& out) {
    // The first equals sign splits, so the text may hold more of them: "16=a=b" is action 16 with
    // "a=b".
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    long action = 0;
    if (!parseInt(text.substr(0, eq), INT_MIN, INT_MAX, action)) return false;
    out = {static_cast<int>(action), text.substr(eq + 1)};
    return true;
}

}  // namespace

// A variable counts just when it holds an absolute path; unset, empty or relative ones fall
// through to the next choice. The folder is named here, not created.
std::string defaultWritablePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/salon";
    if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.local/share/salon";
    // The user id keeps users of the shared /tmp from getting the same folder.
    return "/tmp/salon-" + std::to_string(::getuid());
}

// The defaults in parentheses are plain text, so a changed default in HostOptions has to be
// changed here too. The text ends with a newline, and runHost prints it as it is.
std::string hostUsage() {
    return "usage: salon [options]\n"
           "  --size WxH            frame size in pixels (768x1152)\n"
           "  --channel NAME        distribution channel the Java side names (none)\n"
           "  --language CODE       device language, such as en, zh, fr (en)\n"
           "  --dpi N               screen dots per inch (160)\n"
           "  --writable DIR        the game's writable folder (a per-user data folder)\n"
           "  --content DIR         content folder (the build's generated content)\n"
           "  --seed N              random seed (1)\n"
           "  --record FILE         write the Java side's record of requests, one a line\n"
           "  --events FILE         write each change of step layer and each audio call,\n"
           "                        one a line with its game time\n"
           "  --headless            no window; game time runs as fast as it can\n"
           "  --script FILE         play a script of timed commands, headless\n"
           "  --output DIR          folder for relative screenshot names (current folder)\n"
           "  --soak SECONDS        random play for that much game time, headless, with\n"
           "                        checks of hearts, store and album (exit status 4\n"
           "                        when one fails)\n"
           "  --draw-every K        in a soak or a script, draw the screen on every K-th\n"
           "                        frame only (1); a script's screenshots draw it first\n"
           "  --directed PERCENT    the share of seeds whose soak sessions help the game\n"
           "                        along half the time (50; 100: every seed)\n"
           "  --answer ACTION=TEXT  the Java side answers this query with TEXT\n"
           "  --reply ACTION=TEXT   the Java side answers this request with a callback\n"
           "                        (16, the exit confirmation, is answered by default)\n";
}

bool parseHostOptions(const std::vector<std::string>& args, HostOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not read it as an option. The next argument is
        // taken whatever it looks like: "--channel --headless" names a channel "--headless".
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        long n = 0;
        // Does not end the parsing, so a bad option later on the line still fails instead of
        // showing the help.
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, out.width, out.height)) {
                error = "--size wants WxH between 1 and 8192, not " + v;
                return false;
            }
        } else if (a == "--dpi" || a == "--seed") {
            if (!value(v)) return false;
            const bool dpi = a == "--dpi";
            // The seed may be 0 and fills an unsigned: with a 64-bit long, 4294967295 is accepted
            // and 4294967296 refused.
            if (!parseInt(v, dpi ? 1 : 0, dpi ? 10000 : UINT_MAX, n)) {
                error = a + " wants a " + (dpi ? "positive number" : "number") + ", not " + v;
                return false;
            }
            if (dpi) {
                out.dpi = static_cast<int>(n);
            } else {
                out.seed = static_cast<unsigned>(n);
            }
        } else if (a == "--soak") {
            if (!value(v)) return false;
            // Zero is refused, which leaves a soakSeconds of 0 to mean that no soak was asked for.
            if (!parseInt(v, 1, 86400, n)) {
                error = "--soak wants a number of seconds from 1 to 86400, not " + v;
                return false;
            }
            out.soakSeconds = static_cast<double>(n);
        } else if (a == "--draw-every") {
            if (!value(v)) return false;
            if (!parseInt(v, 1, 1000, n)) {
                error = "--draw-every wants a number from 1 to 1000, not " + v;
                return false;
            }
            out.drawEvery = static_cast<int>(n);
        } else if (a == "--directed") {
            if (!value(v)) return false;
            if (!parseInt(v, 0, 100, n)) {
                error = "--directed wants a percentage from 0 to 100, not " + v;
                return false;
            }
            out.directedPercent = static_cast<int>(n);
        } else if (a == "--answer" || a == "--reply") {
            if (!value(v)) return false;
            std::pair<int, std::string> entry;
            if (!parseActionText(v, entry)) {
                error = a + " wants ACTION=TEXT, not " + v;
                return false;
            }
            (a == "--answer" ? out.answers : out.replies).push_back(entry);
        } else if (a == "--channel" || a == "--language" || a == "--writable" || a == "--content" ||
                   a == "--record" || a == "--events" || a == "--script" || a == "--output") {
            if (!value(v)) return false;
            if (a == "--channel") out.channel = v;
            if (a == "--language") out.language = v;
            if (a == "--writable") out.writablePath = v;
            if (a == "--content") out.contentPath = v;
            if (a == "--record") out.recordPath = v;
            if (a == "--events") out.eventsPath = v;
            if (a == "--script") out.scriptPath = v;
            if (a == "--output") out.outputPath = v;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Tested after the loop, so the order of the two options does not matter.
    if (out.soakSeconds > 0 && !out.scriptPath.empty()) {
        error = "--soak and --script exclude each other";
        return false;
    }
    // Empty stands for not set, so an empty value given on the command line gets the default as
    // well.
    if (out.writablePath.empty()) out.writablePath = defaultWritablePath();
    if (out.contentPath.empty()) out.contentPath = SALON_DEFAULT_CONTENT_DIR;
    return true;
}

}  // namespace host
