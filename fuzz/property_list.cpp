// The property-list reader on any text; whatever it accepts as a dictionary
// must come back unchanged through the writer, as the album index does.
#include <cstdio>
#include <string>

#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"
#include "support/FuzzSupport.h"

namespace {

// Every reading a data file's user may ask of a value.
void touchAll(eng::Ref* object, int depth) {
    // Bounds the recursion on deeply nested input; values below that depth are simply not read.
    if (depth > 300) return;
    if (auto* d = dynamic_cast<eng::Dictionary*>(object)) {
        // Each key is asked for as every type, whatever it really holds, so the conversions
        // between types run too.
        for (const auto& [key, item] : d->items()) {
            (void)d->intFor(key);
            (void)d->doubleFor(key);
            (void)d->boolFor(key);
            (void)d->stringFor(key);
            touchAll(item, depth + 1);
        }
    } else if (auto* a = dynamic_cast<eng::Array*>(object)) {
        for (eng::Ref* item : a->items()) touchAll(item, depth + 1);
    } else if (auto* v = dynamic_cast<eng::Value*>(object)) {
        (void)v->intValue();
        (void)v->floatValue();
        (void)v->boolValue();
        (void)v->stringValue();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::beginInput();
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::Ref* root = eng::PropertyList::readFromString(text);
    touchAll(root, 0);
    // Refused text gives a null root, which touchAll and this cast both pass over. A root that is
    // not a dictionary is read but not written out.
    if (auto* dict = dynamic_cast<eng::Dictionary*>(root)) {
        const std::optional<std::string> written = eng::PropertyList::toXml(dict);
        FUZZ_CHECK(written.has_value());
        eng::Dictionary* again = eng::PropertyList::readDictionaryFromString(*written);
        FUZZ_CHECK(again != nullptr);
        // The two written texts are compared, not the input with the output, since spacing and
        // layout of the input need not survive. Writing, reading and writing again must reach the
        // same text.
        const std::optional<std::string> rewritten = eng::PropertyList::toXml(again);
        if (rewritten != written) {
            // Both texts are printed before the check below aborts, so a failure shows where they
            // differ.
            std::fprintf(stderr, "written:\n%s\nwritten again:\n%s\n", written->c_str(),
                         rewritten ? rewritten->c_str() : "(nothing)");
        }
        FUZZ_CHECK(rewritten == written);
    }
    fuzzing::endInput();
    return 0;
}
