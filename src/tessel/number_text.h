#pragma once
// Value/text converters for generic numeric fields: adapters from a pair of plain
// procedures to the converter record the value widgets take, and 128-bit integers.

#include <optional>
#include <string>
#include <string_view>

#include "tessel/string_conversion/string_conversion.h"

namespace tessel {

// What a caller supplies for a value of its own kind.
struct Value_Text_Procs {
    std::string (*value_to_text)(double value) = nullptr;
    std::optional<double> (*text_to_value)(std::string_view text) = nullptr;
};

// Converter procedures over a Value_Text_Procs given as the converter's data:
//   string_conversion::Converter c{text_to_value_thunk, value_to_text_thunk, &procs};
// The text lives on the temporary allocator.
std::string_view value_to_text_thunk(const void* procs, double value);
// 0 and failure when the procedure produced nothing.
string_conversion::Parse_Result text_to_value_thunk(const void* procs, std::string_view text);

// The format with its first "%d", "%i" or "%v" replaced by the value's decimal digits and
// "%%" by "%"; on the temporary allocator.
std::string_view format_i128(std::string_view format, __int128 value);

struct I128_Parse_Result {
    __int128 value = 0;
    bool ok = false;
};
// An optional "+" or "-", then decimal digits and nothing else. Empty text, any other
// byte, and a value beyond the 128-bit range fail with 0.
I128_Parse_Result parse_i128(std::string_view text);

}  // namespace tessel
