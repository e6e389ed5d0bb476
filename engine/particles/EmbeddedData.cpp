/*
 * Turns base64 text into bytes and unpacks those bytes when they start with a gzip or zlib header.
 * The two functions share no state and are meant to run one after the other, decodeBase64 first.
 */
#include "engine/particles/EmbeddedData.h"

#include <zlib.h>

namespace eng {

namespace {
// Takes the standard and the URL-safe alphabet, even mixed; -1 marks a character outside both.
int base64Digit(char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+' || ch == '-') return 62;
    if (ch == '/' || ch == '_') return 63;
    return -1;
}

bool isSpace(char ch) { return ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t'; }

// Picture streams are small; this bounds what a hostile stream can claim.
constexpr std::size_t kMaxInflated = 64u << 20;
}  // namespace

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    // Digits add six bits and a byte leaves once eight are waiting: "TWE=" gives 'M' after two
    // digits with 4 bits left, then 'a' with 2 left, which are dropped. Padding may be missing,
    // but no digit may follow it.
    for (char ch : text) {
        if (isSpace(ch)) continue;
        if (ch == '=') {
            padding = true;
            continue;
        }
        const int d = base64Digit(ch);
        if (d < 0 || padding) return std::nullopt;
        acc = (acc << 6) | static_cast<std::uint32_t>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xffu));
        }
    }
    // A single leftover digit cannot come from any byte sequence.
    if (bits >= 6) return std::nullopt;
    return out;
}

std::optional<std::vector<std::uint8_t>> inflateIfCompressed(const std::vector<std::uint8_t>& bytes) {
    const bool gzip = bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
    // A zlib header has method 8 in its low four bits and, read as a 16-bit number, divides by 31:
    // 0x789C is 30876, or 996 times 31.
    const bool zlib = bytes.size() >= 2 && (bytes[0] & 0x0f) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0;
    if (!gzip && !zlib) return bytes;

    z_stream zs{};
    // 15 + 32: either header, detected by zlib itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[16384];
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        if (out.size() > kMaxInflated) {
            rc = Z_MEM_ERROR;
            break;
        }
        // A full chunk may mean that more output is waiting, so only spare room with no input left
        // proves the stream was cut short.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace eng
