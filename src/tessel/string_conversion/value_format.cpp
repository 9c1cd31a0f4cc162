#include "tessel/string_conversion/value_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace string_conversion {

namespace {

// Widths and precisions are bounded: a field of billions of characters would take
// seconds and gigabytes to print, and {fmt} refuses one that does not fit an int.
constexpr uint32_t MAX_FIELD = 1000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits at `i` as a number no larger than MAX_FIELD.
uint32_t read_field(std::string_view format, size_t& i) {
    uint32_t value = 0;
    for (; i < format.size() && is_digit(format[i]); ++i) {
        value = std::min<uint32_t>(value * 10 + uint32_t(format[i] - '0'), MAX_FIELD);
    }
    return value;
}

// {fmt} reports a spec it cannot honour by throwing; the directive is then printed as
// written.
std::string format_or_keep(const std::string& spec, double value, std::string_view directive) {
    try {
        return fmt::format(fmt::runtime("{:" + spec + "}"), value);
    } catch (const fmt::format_error&) {
        return std::string(directive);
    }
}

}  // namespace

std::string format_value(std::string_view format, double value) {
    std::string out;
    bool value_used = false;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        const size_t directive_start = i - 1;
        std::string spec;  // the {fmt} spec built from the directive
        bool left = false, zero = false;
        std::string sign;
        for (; i < format.size(); ++i) {
            if (format[i] == '-') left = true;
            else if (format[i] == '0') zero = true;
            else if (format[i] == '+') sign = "+";
            else if (format[i] == ' ' && sign.empty()) sign = " ";
            else break;
        }
        const bool has_width = i < format.size() && is_digit(format[i]);
        const uint32_t width = read_field(format, i);
        bool has_precision = false;
        uint32_t precision = 0;
        if (i < format.size() && format[i] == '.') {
            has_precision = true;
            ++i;
            precision = read_field(format, i);
        }
        const char verb = i < format.size() ? format[i++] : '\0';
        std::string type;
        switch (verb) {
        case 'f':
            type = "f";
            if (!has_precision) precision = 3, has_precision = true;
            break;
        case 'e': type = "e"; break;
        case 'g': type = "g"; break;
        case 'v': break;
        default:
            out += format.substr(directive_start, i - directive_start);
            continue;
        }
        if (value_used) {
            out += "%!(MISSING)";
            continue;
        }
        value_used = true;
        if (left) spec += '<';
        spec += sign;
        if (zero && !left) spec += '0';
        if (has_width) spec += std::to_string(width);
        if (has_precision) spec += "." + std::to_string(precision);
        spec += type;
        out += format_or_keep(spec, value, format.substr(directive_start, i - directive_start));
    }
    return out;
}

}  // namespace string_conversion
