/*
 * Reads typed values from an INI section and appends typed "key = value" lines, each writer
 * producing a form its matching getter accepts. The getters look the key up in lower case and run
 * scan_int or scan_float. They keep the result only when the whole stored string was consumed. The
 * leading_* functions keep whatever prefix was read, and parse_* apply the whole-string rule to
 * bare text.
 */
#include "fumorant2/project/config_values.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "fumorant2/project/utf8_text.h"

namespace fumorant2 {

namespace {

// Keys match in any letter case; a null result means the key is absent.
const std::string* lookup(const ini::Section& section, std::string_view key) {
    return section.find(to_lower_text(key));
}

// Non-digits give 99, which is above every base scan_int uses, so the scan stops there.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// length counts the sign, the prefix and underscores too, so a length equal to the text's size
// means nothing was left over.
struct Scanned_Int {
    int64_t value = 0;
    size_t length = 0;  // characters that belong to the number
    bool has_digits = false;
};

// Stops before a character that is no digit of the base and before a digit that would
// carry the value past 64 bits.
Scanned_Int scan_int(std::string_view text) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
    unsigned base = 10;
    // Prefixes are lower case only and need more than two characters after the sign: "0x" alone or
    // "0X1" is read as decimal 0, stopping at the letter.
    if (text.size() - i > 2 && text[i] == '0') {
        switch (text[i + 1]) {
            case 'b': base = 2; break;
            case 'o': base = 8; break;
            case 'd': base = 10; break;
            case 'z': base = 12; break;
            case 'x': base = 16; break;
            default: base = 0; break;
        }
        if (base != 0) i += 2;
        else base = 10;
    }
    // A negative number may reach 2^63, so the most negative int64 is readable.
    const uint64_t limit = negative ? uint64_t(1) << 63 : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    Scanned_Int scanned;
    for (; i < text.size(); ++i) {
        // Underscores are skipped anywhere among the digits, even first or last: "1_000" is 1000.
        if (text[i] == '_') continue;
        const unsigned d = unsigned(digit_value(text[i]));
        // magnitude > (limit - d) / base is the same test as magnitude * base + d > limit, without
        // overflowing the multiplication.
        if (d >= base || magnitude > (limit - d) / base) break;
        magnitude = magnitude * base + d;
        scanned.has_digits = true;
    }
    scanned.length = i;
    // Negating in unsigned arithmetic turns 2^63 into the most negative int64 without signed
    // overflow.
    scanned.value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return scanned;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// word must be lower case; only a prefix is checked, so "info" begins with "inf".
bool starts_with_word(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(uint8_t(text[i])) != word[i]) return false;
    return true;
}

struct Scanned_Float {
    double value = 0;
    size_t length = 0;  // 0: the text begins with no number
};

// The digits and underscores at `i`; the count of digits among them.
size_t skip_digits(std::string_view text, size_t& i) {
    size_t digits = 0;
    for (; i < text.size() && (is_digit(text[i]) || text[i] == '_'); ++i) digits += text[i] != '_';
    return digits;
}

Scanned_Float scan_float(std::string_view text) {
    size_t i = 0;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
    const bool negative = i == 1 && text[0] == '-';
    // "infinity" comes before "inf" so the longer word wins and parse_float accepts "infinity".
    for (std::string_view word : {"infinity", "inf", "nan"}) {
        if (starts_with_word(text.substr(i), word)) {
            const double magnitude = word == "nan" ? std::numeric_limits<double>::quiet_NaN() : INFINITY;
            return {negative ? -magnitude : magnitude, i + word.size()};
        }
    }
    size_t digits = skip_digits(text, i);
    // The point needs a digit on at least one side: "5." and ".5" are numbers, a lone "." is not.
    if (i < text.size() && text[i] == '.') {
        size_t after = i + 1;
        const size_t fraction = skip_digits(text, after);
        if (digits + fraction > 0) {
            digits += fraction;
            i = after;
        }
    }
    if (digits == 0) return {};
    // Without a digit after its optional sign the exponent is left out: "2e" reads as 2 with
    // length 1.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t after = i + 1;
        if (after < text.size() && (text[after] == '-' || text[after] == '+')) ++after;
        if (skip_digits(text, after) > 0) i = after;
    }
    // std::from_chars rejects underscores and a leading "+".
    std::string clean;
    for (char c : text.substr(0, i))
        if (c != '_' && c != '+') clean += c;
    // The exponent's own "+" went with the others; from_chars reads "1e6" as well.
    double value = 0;
    auto [end, error] = std::from_chars(clean.data(), clean.data() + clean.size(), value, std::chars_format::general);
    // Out-of-range values such as "1e999" give the no-number result.
    if (error != std::errc() || end != clean.data() + clean.size()) return {};
    return {value, i};
}

}  // namespace

// Exact spellings only: "yes" or " true" give the fallback.
bool config_bool(const ini::Section& section, std::string_view key, bool fallback) {
    const std::string* value = lookup(section, key);
    if (value == nullptr) return fallback;
    for (std::string_view t : {"1", "t", "T", "true", "TRUE", "True"})
        if (*value == t) return true;
    for (std::string_view f : {"0", "f", "F", "false", "FALSE", "False"})
        if (*value == f) return false;
    return fallback;
}

int64_t config_int(const ini::Section& section, std::string_view key, int64_t fallback) {
    const std::string* value = lookup(section, key);
    if (value == nullptr) return fallback;
    Scanned_Int scanned = scan_int(*value);
    // "0x", "12abc" and numbers past 64 bits give the fallback.
    return scanned.has_digits && scanned.length == value->size() ? scanned.value : fallback;
}

double config_float(const ini::Section& section, std::string_view key, double fallback) {
    const std::string* value = lookup(section, key);
    if (value == nullptr) return fallback;
    Scanned_Float scanned = scan_float(*value);
    return scanned.length != 0 && scanned.length == value->size() ? scanned.value : fallback;
}

std::string config_string(const ini::Section& section, std::string_view key, std::string_view fallback) {
    const std::string* value = lookup(section, key);
    return std::string(value != nullptr ? std::string_view(*value) : fallback);
}

// "12abc" gives 12; a number that is too long gives the value of the digits read before the
// overflowing one.
int64_t leading_int(std::string_view text) { return scan_int(text).value; }

// "1e999" gives 0, because scan_float rejects it.
double leading_float(std::string_view text) { return scan_float(text).value; }

std::optional<int64_t> parse_int(std::string_view text) {
    const Scanned_Int scanned = scan_int(text);
    if (!scanned.has_digits || scanned.length != text.size()) return std::nullopt;
    return scanned.value;
}

std::optional<double> parse_float(std::string_view text) {
    const Scanned_Float scanned = scan_float(text);
    if (scanned.length == 0 || scanned.length != text.size()) return std::nullopt;
    return scanned.value;
}

// to_chars in scientific form without a precision writes the shortest digits that read back
// exactly. For example, 60 becomes "6e+01", exponent 1, point 2, "60"; 0.4 becomes "4e-01", point
// 0, "0.4".
std::string format_config_float(double value) {
    // Their to_chars text has no exponent to split.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    std::string_view scientific(buffer, size_t(end - buffer));
    const size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    std::string_view exponent_text = scientific.substr(e + 1);
    // from_chars for integers rejects a leading "+".
    if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

    std::string out;
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    // An exponent of 6 and above, or -5 and below, keeps the scientific form, padded to two
    // exponent digits: 1e6 gives "1e+06".
    if (exponent < -4 || exponent > 5) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += fmt::format("e{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out;
    }
    // 0.00012 ("1.2e-04") gives point -3, so the text is "0." plus three zeros plus "12".
    const int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
        out += "0." + std::string(size_t(-point), '0') + digits;
    } else if (size_t(point) >= digits.size()) {
        out += digits + std::string(size_t(point) - digits.size(), '0');
    } else {
        out += digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
    }
    return out;
}

void begin_config_section(std::string& text, std::string_view name) {
    // A blank line separates sections.
    if (!text.empty()) text += '\n';
    text += fmt::format("[{}]\n", name);
}

void write_config_line(std::string& text, std::string_view key, std::string_view value) {
    text += ini::key_needs_quoting(key) ? ini::quote(key) : std::string(key);
    text += " = ";
    text += value;
    text += '\n';
}

void write_config_bool(std::string& text, std::string_view key, bool value) {
    write_config_line(text, key, value ? "true" : "false");
}

void write_config_int(std::string& text, std::string_view key, int64_t value) {
    write_config_line(text, key, fmt::format("{}", value));
}

void write_config_float(std::string& text, std::string_view key, double value) {
    // The output, including "nan" and "-inf", is text that scan_float reads back.
    write_config_line(text, key, format_config_float(value));
}

void write_config_string(std::string& text, std::string_view key, std::string_view value) {
    write_config_line(text, key, ini::value_needs_quoting(value) ? ini::quote(value) : std::string(value));
}

}  // namespace fumorant2
