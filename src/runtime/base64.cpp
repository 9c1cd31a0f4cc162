/*
 * Encodes bytes as standard Base64 text with '=' padding, and maps a single alphabet character
 * back to its 6-bit value.
 */
#include "runtime/base64.h"

#include <algorithm>

namespace runtime {

namespace {
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string base64_encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Each started group of three bytes becomes four characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (n > 1) group |= uint32_t(bytes[i + 1]) << 8;
        if (n > 2) group |= bytes[i + 2];
        // A group of n bytes yields n + 1 real characters, then '='; for the one byte 0x4D the
        // group is 0x4D0000, giving indexes 19 and 16, "TQ==".
        for (size_t k = 0; k < 4; ++k) out += k <= n ? ALPHABET[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace runtime
