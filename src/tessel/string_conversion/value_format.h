#pragma once
// Prints one number through a printf-style format string.

#include <string>
#include <string_view>

namespace string_conversion {

// "%%" prints "%"; the first directive [flags -+ 0][width][.precision] verb prints the
// value: f (fixed, three digits after the point unless a precision is given), e
// (scientific), g (general) or v (the shortest text that reads back the same). A directive
// after the first has no value left and prints "%!(MISSING)"; an unknown verb is copied as
// written.
std::string format_value(std::string_view format, double value);

}  // namespace string_conversion
