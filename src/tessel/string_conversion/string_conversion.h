#pragma once
// How numeric widgets show a value as text and read typed text back. Typed text is an
// expression (so 2*pi works as well as 6.283), and unit text after the number is ignored.
//
//   auto c = string_conversion::runtime_format_converter("%.2f", "%");  // this frame only
//   c.format(c.data, 12.5)        -> "12.50 %"
//   c.parse(c.data, "12.50 %")    -> {12.5, true}

#include <string_view>

namespace string_conversion {

struct Parse_Result {
    double value = 0;  // 0 when not ok
    bool ok = false;
};

using Parse_Proc = Parse_Result (*)(const void* data, std::string_view text);
// The text lives on the temporary allocator.
using Format_Proc = std::string_view (*)(const void* data, double value);

struct Converter {
    Parse_Proc parse = nullptr;
    Format_Proc format = nullptr;
    const void* data = nullptr;  // runtime converters: their format string
};

// Three digits after the point.
extern const Converter float_converter;
// No fraction digits shown; typed fractions are still read in full.
extern const Converter integer_converter;

// A converter that prints with `format` (printf style: "%f", "%.2f", "%v") followed by a
// blank and `unit` when there is one, printed literally. Valid until the temporary
// allocator is freed (the end of the frame).
Converter runtime_format_converter(std::string_view format, std::string_view unit);

// The parse shared by every converter: the text up to the first "of " or "per ", read as
// an expression; failing that, cut back to its last digit or ")" so that unit text after
// the number is ignored.
Parse_Result parse_number(const void* data, std::string_view text);

}  // namespace string_conversion
