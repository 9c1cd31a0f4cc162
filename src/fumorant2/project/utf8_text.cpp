/*
 * UTF-8 helpers. decode_rune reads one character from the start of a text and append_rune writes
 * one character. trim_blanks and to_lower_text walk a text character by character with
 * decode_rune. For a malformed sequence, decode_rune returns a default-built Decoded_Rune.
 * Lowercasing maps ASCII with std::tolower and other characters through the wide-character tables
 * of a C.UTF-8 locale, which is created once.
 */
#include "fumorant2/project/utf8_text.h"

#include <locale.h>
#include <wctype.h>

#include <cctype>

namespace fumorant2 {

// Reads text[0] without checking, so the text must not be empty; both callers check before
// calling.
Decoded_Rune decode_rune(std::string_view text) {
    const auto byte = [&](size_t i) { return uint8_t(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    size_t length;
    char32_t rune, minimum;
    // Example: C3 A9 has lead C3, so length is 2 and the rune starts as C3 & 0x1F = 3. It then
    // becomes 3 << 6 | 0x29 = 0xE9, which is at least the minimum 0x80, so the result is {0xE9,
    // 2}. The overlong pair C0 80 gives 0, which is below 0x80, and is rejected.
    if ((lead & 0xE0) == 0xC0) length = 2, rune = lead & 0x1F, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, rune = lead & 0x0F, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, rune = lead & 0x07, minimum = 0x10000;
    else return {};
    if (text.size() < length) return {};
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        rune = rune << 6 | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (rune < minimum || rune > 0x10FFFF || (rune >= 0xD800 && rune <= 0xDFFF)) return {};
    return {rune, length};
}

void append_rune(std::string& out, char32_t rune) {
    // A surrogate or a value past U+10FFFF is written as replacement_character instead of as bytes
    // that decode_rune would reject.
    if (rune > 0x10FFFF || (rune >= 0xD800 && rune <= 0xDFFF)) rune = replacement_character;
    if (rune < 0x80) {
        out += char(rune);
    } else if (rune < 0x800) {
        // Example: 0xE9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9, the reverse of the decode
        // example.
        out += char(0xC0 | rune >> 6);
        out += char(0x80 | (rune & 0x3F));
    } else if (rune < 0x10000) {
        out += char(0xE0 | rune >> 12);
        out += char(0x80 | (rune >> 6 & 0x3F));
        out += char(0x80 | (rune & 0x3F));
    } else {
        out += char(0xF0 | rune >> 18);
        out += char(0x80 | (rune >> 12 & 0x3F));
        out += char(0x80 | (rune >> 6 & 0x3F));
        out += char(0x80 | (rune & 0x3F));
    }
}

namespace {

bool is_blank_rune(char32_t r) {
    return (r >= 0x09 && r <= 0x0D) || r == 0x20 || r == 0x85 || r == 0xA0 || r == 0x1680 ||
           (r >= 0x2000 && r <= 0x200A) || r == 0x2028 || r == 0x2029 || r == 0x202F || r == 0x205F || r == 0x3000;
}

// The length of the blank character that ends the text, 0 when it ends otherwise.
size_t trailing_blank_length(std::string_view text) {
    // Tries the last 1, 2, then 3 bytes as a character, and the first that decodes at exactly that
    // length decides. Four-byte characters are never tried: every blank listed in is_blank_rune is
    // at most 0x3000, which takes three bytes. A malformed tail gives 0, so trimming stops there.
    for (size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        Decoded_Rune d = decode_rune(text.substr(text.size() - length));
        if (d.length == length && d.rune != replacement_character) return is_blank_rune(d.rune) ? length : 0;
    }
    return 0;
}

// The C library's wide-character tables of a UTF-8 locale hold the Unicode simple case
// mapping; the program's own locale is left alone.
locale_t utf8_locale() {
    // A static local, so newlocale runs once. It yields locale_t(0) when the locale is
    // unavailable, and to_lower_text then leaves non-ASCII characters unchanged.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty()) {
        Decoded_Rune d = decode_rune(text);
        if (!is_blank_rune(d.rune)) break;
        text.remove_prefix(d.length);
    }
    while (size_t n = trailing_blank_length(text)) text.remove_suffix(n);
    return text;
}

std::string to_lower_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const locale_t locale = utf8_locale();
    while (!text.empty()) {
        Decoded_Rune d = decode_rune(text);
        text.remove_prefix(d.length);
        if (d.rune < 0x80) out += char(std::tolower(int(d.rune)));
        else append_rune(out, locale != locale_t(0) ? char32_t(towlower_l(wint_t(d.rune), locale)) : d.rune);
    }
    return out;
}

}  // namespace fumorant2
