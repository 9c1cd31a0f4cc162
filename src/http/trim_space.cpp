#include "http/http.h"

namespace http {

namespace {

bool is_space(uint32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// The code point starting at `at` and its length in bytes; a malformed sequence reads
// as one byte that is not a space.
uint32_t decode(std::string_view s, size_t at, size_t* length) {
    auto b = [&](size_t i) { return uint32_t(uint8_t(s[i])); };
    uint32_t c = b(at);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || at + n > s.size()) {
        *length = 1;
        return 0xfffd;
    }
    uint32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((b(at + i) & 0xc0) != 0x80) {
            *length = 1;
            return 0xfffd;
        }
        cp = (cp << 6) | (b(at + i) & 0x3f);
    }
    *length = n;
    return cp;
}

}  // namespace

std::string_view trim_space_front(std::string_view text) {
    size_t length = 0;
    while (!text.empty() && is_space(decode(text, 0, &length))) text.remove_prefix(length);
    return text;
}

std::string_view trim_space(std::string_view text) {
    text = trim_space_front(text);
    while (!text.empty()) {
        // Step back to the start of the last code point.
        size_t start = text.size() - 1;
        while (start > 0 && text.size() - start < 4 && (uint8_t(text[start]) & 0xc0) == 0x80) --start;
        size_t length = 0;
        uint32_t c = decode(text, start, &length);
        if (start + length != text.size() || !is_space(c)) break;
        text.remove_suffix(length);
    }
    return text;
}

}  // namespace http
