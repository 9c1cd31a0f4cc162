/*
 * Turns UTF-8 expression text into tokens, one per call. `advance` decodes the next code point
 * into the Tokenizer's `ch`, `offset` and `read_offset`. `next_token` skips blanks and sorts what
 * follows into an identifier, a number, an operator or the end. Each token's text is a view into
 * the tokenizer's text, so that text must outlive the tokens. Bad input never stops the scan: it
 * goes through `record_error`, and scanning goes on. Number values are not computed while
 * scanning; `token_number` reads them later from the token text. `start` must run before the first
 * `next_token`.
 */
#include "expr_lang/tokenizer.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace expr_lang {

namespace {

constexpr int32_t byte_order_mark = 0xFEFF;
constexpr int32_t replacement_character = 0xFFFD;

// `width` is how many bytes were consumed. An invalid sequence always reports width 1, so scanning
// resumes at the very next byte.
struct Decoded {
    int32_t code_point;
    size_t width;
    bool valid;
};

// One UTF-8 sequence at the start of `s` (not empty); rejects overlong forms, surrogates
// and code points above U+10FFFF.
Decoded decode_utf8(std::string_view s) {
    // ASCII bytes are their own code point and need no further checks.
    const auto b0 = uint8_t(s[0]);
    if (b0 < 0x80) return {b0, 1, true};
    size_t width;
    int32_t cp, min;
    // The lead byte gives the sequence length, its payload bits and the smallest code point that
    // needs that length. For example, C1 81 builds 0x41, which is below 0x80, so it is rejected as
    // overlong.
    if ((b0 & 0xE0) == 0xC0) {
        width = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        width = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        width = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte (10xxxxxx) or a byte of 0xF8 and above cannot start a sequence.
        return {replacement_character, 1, false};
    }
    // A sequence cut off by the end of the text.
    if (s.size() < width) return {replacement_character, 1, false};
    for (size_t i = 1; i < width; ++i) {
        const auto b = uint8_t(s[i]);
        // Every byte after the lead must have the form 10xxxxxx.
        if ((b & 0xC0) != 0x80) return {replacement_character, 1, false};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {replacement_character, 1, false};
    return {cp, width, true};
}

// Builds the UTF-8 bytes of a code point, used to quote the offending character in error messages.
// For example, U+FFFD gives EF BF BD.
std::string encode_utf8(int32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

// Moves to the next code point: `offset` becomes the start of the new character and `read_offset`
// its end. Past the text, `ch` is -1 and `offset` equals the text size, which `next_token` relies
// on to slice the last token. An error is recorded, but `ch` still takes the decoded value (U+FFFD
// for a bad byte), so the scan continues.
void advance(Tokenizer& t) {
    if (t.read_offset >= t.text.size()) {
        t.offset = t.text.size();
        t.ch = -1;
        return;
    }
    t.offset = t.read_offset;
    const Decoded d = decode_utf8(t.text.substr(t.read_offset));
    if (d.code_point == 0) {
        record_error(t, "NUL character found");
    } else if (!d.valid) {
        record_error(t, "invalid character found {}", encode_utf8(d.code_point));
    } else if (d.code_point == byte_order_mark && t.offset > 0) {
        record_error(t, "invalid BOM found");
    }
    t.read_offset += d.width;
    t.ch = d.code_point;
}

bool is_ascii_letter(int32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_decimal_digit(int32_t c) { return c >= '0' && c <= '9'; }

// Greek letters count as letters so that π, τ, φ and ϕ name their constants.
bool is_letter(int32_t c) { return is_ascii_letter(c) || (c >= 0x0370 && c <= 0x03FF); }

bool is_blank(int32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Returns 16 for anything that is not a hex digit, including -1 at the end, so every base up to 16
// rejects it in `scan_digits`.
int digit_value(int32_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 16;
}

// Digits of the base and "_"; returns how many characters were taken.
size_t scan_digits(Tokenizer& t, int base) {
    size_t n = 0;
    while (digit_value(t.ch) < base || t.ch == '_') {
        advance(t);
        ++n;
    }
    return n;
}

// Any `e` or `E` makes the token a Float even after a plain integer, as in "2e3". A missing
// exponent digit ("2e", "2e+") records an error, but the token still ends there.
void scan_exponent(Tokenizer& t, Token& kind) {
    if (t.ch != 'e' && t.ch != 'E') return;
    kind = Token::Float;
    advance(t);
    if (t.ch == '+' || t.ch == '-') advance(t);
    if (scan_digits(t, 10) == 0) record_error(t, "invalid number");
}

// A number may start with its "." (".5"); it then has no digits before it.
Token scan_number(Tokenizer& t) {
    Token kind = Token::Integer;
    // A `0` followed by b, o or x picks a base. Any other character after `0` falls through to
    // decimal scanning, so "0.5" and "012" are read as decimal.
    if (t.ch == '0') {
        advance(t);
        struct Prefix {
            int32_t lower, upper;
            int base;
            const char* message;
        };
        static constexpr Prefix prefixes[] = {
            {'b', 'B', 2, "expected binary digits after prefix"},
            {'o', 'O', 8, "expected octal digits after prefix"},
            {'x', 'X', 16, "expected hexadecimal digits after prefix"},
        };
        for (const Prefix& p : prefixes) {
            if (t.ch != p.lower && t.ch != p.upper) continue;
            advance(t);
            if (scan_digits(t, p.base) == 0) record_error(t, "{}", p.message);
            // Prefixed literals stay Integer and take no fraction or exponent. "0x1.5" stops
            // before the `.`.
            return kind;
        }
    }
    scan_digits(t, 10);
    // "12.5e-3" takes "12", then ".5", then the exponent. A lone "." also becomes a Float token;
    // `float_value` rejects it later.
    if (t.ch == '.') {
        advance(t);
        scan_digits(t, 10);
        kind = Token::Float;
    }
    scan_exponent(t, kind);
    return kind;
}

std::string without_underscores(std::string_view text) {
    std::string s;
    for (char c : text)
        if (c != '_') s += c;
    return s;
}

// Reads the base again from the token's prefix and accumulates in int64, so the largest accepted
// value is 2^63-1. The value is returned as a double, which rounds integers above 2^53. For
// example, "0x1F" gives base 16 and text "1F", then 0*16+1 = 1 and 1*16+15 = 31.
std::optional<double> integer_value(Tokenizer& t, std::string_view text) {
    int base = 10;
    if (text.size() >= 2 && text[0] == '0') {
        switch (text[1]) {
        case 'b': case 'B': base = 2; break;
        case 'o': case 'O': base = 8; break;
        case 'x': case 'X': base = 16; break;
        default: break;
        }
        if (base != 10) text.remove_prefix(2);
    }
    int64_t value = 0;
    for (char c : text) {
        if (c == '_') continue;
        // Both the multiply and the add are checked, so a literal never wraps silently.
        if (__builtin_mul_overflow(value, int64_t(base), &value) ||
            __builtin_add_overflow(value, int64_t(digit_value(c)), &value)) {
            record_error(t, "integer literal too large");
            return std::nullopt;
        }
    }
    return double(value);
}

// Strips underscores first, since `std::from_chars` does not accept them, then requires the whole
// text to parse as a decimal double.
std::optional<double> float_value(Tokenizer& t, std::string_view text) {
    const std::string s = without_underscores(text);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large for a double, or too small: infinity fails the evaluation later on.
        const bool tiny = s.find("e-") != std::string::npos || s.find("E-") != std::string::npos;
        return tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    // Leftover text also fails, for example "." or the "e" of "1e".
    if (ec != std::errc() || end != s.data() + s.size()) {
        record_error(t, "invalid number");
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Resets both offsets before `advance` loads the first character. The error count and message are
// left as they were.
void start(Tokenizer& t, std::string_view text) {
    t.text = text;
    t.offset = t.read_offset = 0;
    advance(t);
    if (t.ch == byte_order_mark) advance(t);
    next_token(t);
}

void next_token(Tokenizer& t) {
    while (is_blank(t.ch)) advance(t);
    // Taken after the blanks, so the token text never includes leading whitespace.
    const size_t start_offset = t.offset;
    Token kind = Token::Illegal;
    // After the first letter, identifiers may hold digits, `.`, `[`, `]` and `_`, so "a.b[0]" is a
    // single Ident token.
    if (is_letter(t.ch)) {
        while (is_letter(t.ch) || is_decimal_digit(t.ch) || t.ch == '.' || t.ch == '[' || t.ch == ']' || t.ch == '_')
            advance(t);
        kind = Token::Ident;
    } else if (is_decimal_digit(t.ch) || t.ch == '.') {
        kind = scan_number(t);
    } else if (t.ch == -1) {
        // At the end `offset` equals the text size, so the Eof token's text is empty.
        kind = Token::Eof;
    } else {
        const int32_t c = t.ch;
        advance(t);
        switch (c) {
        case '+': kind = Token::Add; break;
        case '-': kind = Token::Sub; break;
        case '*':
            kind = Token::Mul;
            // "**" and "^" both give Pow.
            if (t.ch == '*') {
                advance(t);
                kind = Token::Pow;
            }
            break;
        case '/': kind = Token::Quo; break;
        case '%': kind = Token::Rem; break;
        case '^': kind = Token::Pow; break;
        case ',': kind = Token::Comma; break;
        case ';': kind = Token::Semicolon; break;
        case '(': kind = Token::Open_Paren; break;
        case ')': kind = Token::Close_Paren; break;
        // An unknown character still becomes an Illegal token one code point long.
        default: record_error(t, "invalid token found {}", encode_utf8(c)); break;
        }
    }
    // The token spans every character consumed since `start_offset`, up to the start of the
    // current character.
    t.token = {kind, t.text.substr(start_offset, t.offset - start_offset)};
}

void skip_to_end(Tokenizer& t) {
    // With both offsets at the end, later `advance` and `next_token` calls keep producing Eof.
    t.offset = t.read_offset = t.text.size();
    t.ch = -1;
    t.token = {Token::Eof, {}};
}

// Any kind other than Integer is parsed as a float, so callers should pass only number tokens.
std::optional<double> token_number(Tokenizer& t, const Token_Info& token) {
    return token.kind == Token::Integer ? integer_value(t, token.text) : float_value(t, token.text);
}

}  // namespace expr_lang
