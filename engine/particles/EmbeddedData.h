#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace eng {

// Pictures carried inside particle files: base64 text of a gzip (or zlib)
// stream. Both return nothing for damaged input.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);
// Inflates a gzip or zlib stream; bytes that carry neither header come back
// as they are, since some tools store the picture uncompressed.
std::optional<std::vector<std::uint8_t>> inflateIfCompressed(const std::vector<std::uint8_t>& bytes);

}  // namespace eng
