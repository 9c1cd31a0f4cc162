/*
 * Turns text into the double-quoted, escaped form that the INI reader and writers use, and back
 * again. quote walks the text one UTF-8 character at a time and hands each character to
 * append_escaped_rune. unquote reverses this: it passes whatever follows each backslash to
 * decode_escape, which reads hex digits through hex_number and single letters through
 * simple_escape. value_needs_quoting and key_needs_quoting decide whether a writer has to call
 * quote at all.
 */
#include <fmt/format.h>

#include "fumorant2/project/ini.h"
#include "fumorant2/project/utf8_text.h"

namespace fumorant2::ini {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `count` hexadecimal digits at the start of the text.
std::optional<uint32_t> hex_number(std::string_view text, size_t count) {
    // Gives nothing when fewer than `count` characters remain or any of them is not a hex digit.
    // For example, "1F" with count 2 gives 1*16 + 15 = 31, and even eight digits still fit in 32
    // bits.
    if (text.size() < count) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        int d = hex_digit(text[i]);
        if (d < 0) return std::nullopt;
        value = value << 4 | uint32_t(d);
    }
    return value;
}

std::optional<char> simple_escape(char c) {
    switch (c) {
        case 'a': return '\a';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case 'v': return '\v';
        case '\\': return '\\';
        case '\'': return '\'';
        case '"': return '"';
        default: return std::nullopt;
    }
}

// One escape after its backslash: the bytes it stands for and the characters it took.
bool decode_escape(std::string_view text, std::string& out, size_t& taken) {
    if (text.empty()) return false;
    const char c = text[0];
    if (std::optional<char> simple = simple_escape(c)) {
        out += *simple;
        taken = 1;
        return true;
    }
    // Octal takes exactly three digits. "101" gives 65 ('A'), while "400" gives 256 and is
    // refused, as is "12" at the very end of the text.
    if (c >= '0' && c <= '7') {
        if (text.size() < 3) return false;
        uint32_t value = 0;
        for (size_t i = 0; i < 3; ++i) {
            if (text[i] < '0' || text[i] > '7') return false;
            value = value * 8 + uint32_t(text[i] - '0');
        }
        if (value > 255) return false;
        out += char(value);
        taken = 3;
        return true;
    }
    // Any other character after the backslash leaves digits at zero, which makes the whole quoted
    // value malformed.
    const size_t digits = c == 'x' ? 2 : c == 'u' ? 4 : c == 'U' ? 8 : 0;
    if (digits == 0) return false;
    std::optional<uint32_t> value = hex_number(text.substr(1), digits);
    if (!value) return false;
    if (c == 'x') {
        out += char(*value);  // the byte itself, so any byte survives a round trip
    } else {
        if (*value > 0x10FFFF) return false;
        append_rune(out, char32_t(*value));  // a surrogate becomes U+FFFD
    }
    taken = 1 + digits;
    return true;
}

bool is_control_byte(char c) { return uint8_t(c) < 0x20 || c == 0x7F; }

void append_escaped_rune(std::string& out, char32_t rune) {
    switch (rune) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\a': out += "\\a"; return;
        case '\b': out += "\\b"; return;
        case '\t': out += "\\t"; return;
        case '\n': out += "\\n"; return;
        case '\v': out += "\\v"; return;
        case '\f': out += "\\f"; return;
        case '\r': out += "\\r"; return;
        default: break;
    }
    if (rune < 0x20) out += fmt::format("\\x{:02x}", uint32_t(rune));  // ESC too: the reader knows no "\e"
    else if ((rune <= 0x7E) || (rune >= 0xA1 && rune <= 0xFF && rune != 0xAD)) append_rune(out, rune);
    else if (rune <= 0xFFFF) out += fmt::format("\\u{:04x}", uint32_t(rune));
    else out += fmt::format("\\U{:08x}", uint32_t(rune));
}

}  // namespace

std::optional<std::string> unquote(std::string_view quoted) {
    // Fewer than two bytes cannot hold both quotes. The two outer bytes are dropped without being
    // checked.
    if (quoted.size() < 2) return std::nullopt;
    std::string_view inner = quoted.substr(1, quoted.size() - 2);
    // Without a backslash or inner quote, the text between the quotes is already the value and is
    // returned as it is.
    if (inner.find_first_of("\\\"") == std::string_view::npos) return std::string(inner);

    std::string out;
    while (!inner.empty()) {
        // An unescaped double quote inside means the value ended early, so the whole value is
        // rejected rather than cut short.
        if (inner.front() == '"') return std::nullopt;
        if (inner.front() == '\\') {
            size_t taken = 0;
            if (!decode_escape(inner.substr(1), out, taken)) return std::nullopt;
            inner.remove_prefix(1 + taken);
            continue;
        }
        // Other characters are copied one decoded character at a time until the next backslash or
        // quote.
        Decoded_Rune d = decode_rune(inner);
        append_rune(out, d.rune);
        inner.remove_prefix(d.length);
    }
    return out;
}

bool value_needs_quoting(std::string_view value) {
    // An empty value is written as nothing after "=" and reads back empty, so it needs no quotes.
    if (value.empty()) return false;
    if (value.front() == '"' || trim_blanks(value).size() != value.size()) return true;
    for (char c : value)
        if (is_control_byte(c)) return true;
    return false;
}

bool key_needs_quoting(std::string_view key) {
    // The extra key cases follow the reader's split. A plain key holding " =" would be cut at that
    // point, and one starting with "[" or ";" would be read as a header or a comment.
    return value_needs_quoting(key) || key.starts_with('[') || key.starts_with(';') ||
           key.find(" =") != std::string_view::npos || key.find('"') != std::string_view::npos;
}

std::string quote(std::string_view text) {
    std::string out = "\"";
    while (!text.empty()) {
        Decoded_Rune d = decode_rune(text);
        // A one-byte result of U+FFFD cannot be that character itself, which takes three bytes, so
        // it marks a byte that is not UTF-8. Writing that byte as \x lets unquote give it back
        // unchanged.
        if (d.length == 1 && d.rune == replacement_character)
            out += fmt::format("\\x{:02x}", uint8_t(text[0]));  // a byte that is no character
        else
            append_escaped_rune(out, d.rune);
        text.remove_prefix(d.length);
    }
    out += '"';
    return out;
}

}  // namespace fumorant2::ini
