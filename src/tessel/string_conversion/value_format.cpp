#include "tessel/string_conversion/value_format.h"

#include <fmt/format.h>

namespace string_conversion {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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
        std::string width, precision;
        while (i < format.size() && is_digit(format[i])) width += format[i++];
        bool has_precision = false;
        if (i < format.size() && format[i] == '.') {
            has_precision = true;
            ++i;
            while (i < format.size() && is_digit(format[i])) precision += format[i++];
            if (precision.empty()) precision = "0";
        }
        const char verb = i < format.size() ? format[i++] : '\0';
        std::string type;
        switch (verb) {
        case 'f':
            type = "f";
            if (!has_precision) precision = "3", has_precision = true;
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
        spec += width;
        if (has_precision) spec += "." + precision;
        spec += type;
        out += fmt::format(fmt::runtime("{:" + spec + "}"), value);
    }
    return out;
}

}  // namespace string_conversion
