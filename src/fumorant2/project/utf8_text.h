#pragma once
// The few UTF-8 operations the configuration text needs: stepping over characters,
// writing them, the Unicode white space that trimming removes, and lower-casing.

#include <cstdint>
#include <string>
#include <string_view>

namespace fumorant2 {

inline constexpr char32_t replacement_character = 0xFFFD;

struct Decoded_Rune {
    char32_t rune = replacement_character;
    size_t length = 1;  // bytes taken; a byte that begins no valid sequence is one U+FFFD
};

// The character at the start of a non-empty text.
Decoded_Rune decode_rune(std::string_view text);

void append_rune(std::string& out, char32_t rune);

// The text without blank characters at either end: tab, line feed, vertical tab, form
// feed, carriage return, space, NEL, no-break space, U+1680, U+2000 to U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000.
std::string_view trim_blanks(std::string_view text);

// The Unicode simple lower-case mapping, character by character; a byte that begins no
// valid sequence becomes U+FFFD.
std::string to_lower_text(std::string_view text);

}  // namespace fumorant2
