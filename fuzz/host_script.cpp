// The host's script parser on any text: every command it accepts has the
// arguments its kind needs, every error names its line, and a drag's path
// gives points between the ones it was given.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/DragPath.h"
#include "host/Script.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const host::ParsedScript script = host::parseScript(text);
    for (const std::string& e : script.errors) FUZZ_CHECK(e.rfind("line ", 0) == 0);
    for (const host::ScriptCommand& c : script.commands) {
        FUZZ_CHECK(c.line >= 1);
        for (double n : c.numbers) FUZZ_CHECK(std::isfinite(n));
        if (c.kind != host::ScriptCommand::Drag) continue;
        FUZZ_CHECK(c.numbers.size() >= 5 && c.numbers.size() % 2 == 1 && c.numbers.back() >= 0);
        const std::vector<double> points(c.numbers.begin(), c.numbers.end() - 1);
        const host::DragPath path(points);
        double lowX = points[0], highX = points[0], lowY = points[1], highY = points[1];
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            lowX = std::min(lowX, points[i]);
            highX = std::max(highX, points[i]);
            lowY = std::min(lowY, points[i + 1]);
            highY = std::max(highY, points[i + 1]);
        }
        for (double f : {0.0, 0.25, 0.5, 0.999, 1.0}) {
            const host::DragPath::Point p = path.at(f);
            // Far-apart points may overflow the length; the path then stays put.
            if (!std::isfinite(path.length())) continue;
            const double slackX = 1e-9 * std::max(1.0, std::abs(highX) + std::abs(lowX));
            const double slackY = 1e-9 * std::max(1.0, std::abs(highY) + std::abs(lowY));
            FUZZ_CHECK(p.x >= lowX - slackX && p.x <= highX + slackX);
            FUZZ_CHECK(p.y >= lowY - slackY && p.y <= highY + slackY);
        }
        FUZZ_CHECK(path.at(0).x == points[0] && path.at(1).x == points[points.size() - 2]);
    }
    return 0;
}
