// The bridge's text parsers on any text, null included: positions "{x,y}",
// colours "r|g|b" and comma lists of numbers, as answers and data files
// give them.
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "platform/RXUtils.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::beginInput();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The C-string parsers see the text up to its first null character.
    const char* cText = text.c_str();

    float x = -7.f, y = -9.f;
    RXUtils::parsePositionCString(cText, x, y);
    RXUtils::parsePositionCString(nullptr, x, y);
    float sx = -7.f, sy = -9.f;
    RXUtils::parsePositionString(eng::String::create(text), sx, sy);
    RXUtils::parsePositionString(nullptr, sx, sy);

    (void)RXUtils::parseColorString(eng::String::create(text));
    FUZZ_CHECK(RXUtils::parseColorString(nullptr) == eng::Color3B::black());

    std::vector<int> numbers;
    RXUtils::parseIntString(cText, numbers);
    FUZZ_CHECK(numbers.size() <= text.size());
    RXUtils::parseIntString(nullptr, numbers);

    fuzzing::endInput();
    return 0;
}
