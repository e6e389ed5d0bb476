#pragma once

#include <string>
#include <string_view>

namespace eng {

// The JVM's string functions take and give "modified" UTF-8: characters past
// U+FFFF travel as two encoded surrogates and U+0000 as two bytes. Texts on
// our side are plain UTF-8; bytes that are not valid UTF-8 (or lone
// surrogates) become U+FFFD, so the VM never sees malformed input.
std::string utf8ToModifiedUtf8(std::string_view utf8);
std::string modifiedUtf8ToUtf8(std::string_view modified);

}  // namespace eng
