#pragma once
// Typed values of the configuration file: the getters that read one value of a section
// (a missing or unreadable value gives the default, without a message) and the writers
// that append one "key = value" line to the text being saved.
//
//   int64_t undo = config_int(document.section("general"), "max_undo_history", 1024);
//   write_config_float(text, "frame_limit", 60.0);   // "frame_limit = 60\n"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "binser/names.h"
#include "fumorant2/project/ini.h"

namespace fumorant2 {

// "1", "t", "T", "true", "TRUE", "True" and the same forms of false; nothing else.
bool config_bool(const ini::Section& section, std::string_view key, bool fallback);
// Decimal, or after a sign "0b", "0o", "0d", "0z" or "0x" for base 2, 8, 10, 12 or 16;
// "_" between digits is ignored. The whole value must be the number, within 64 bits.
int64_t config_int(const ini::Section& section, std::string_view key, int64_t fallback);
// Decimal notation with an optional fraction and exponent ("_" between digits ignored),
// or inf, infinity and nan in any letter case.
double config_float(const ini::Section& section, std::string_view key, double fallback);
// The stored text, also when empty; the fallback only when the key is absent.
std::string config_string(const ini::Section& section, std::string_view key, std::string_view fallback);

// The member whose name is the whole stored text, in the same letter case.
template <binser::Named_Enum E>
E config_enum(const ini::Section& section, std::string_view key, E fallback) {
    const std::string text = config_string(section, key, binser::enum_name(fallback));
    return binser::enum_from_name<E>(text).value_or(fallback);
}

// The number that begins the text, read as far as it goes; 0 when it begins with none.
int64_t leading_int(std::string_view text);
double leading_float(std::string_view text);

// The whole text as one number, in the same forms; nothing when a character is left over
// or the value does not fit.
std::optional<int64_t> parse_int(std::string_view text);
std::optional<double> parse_float(std::string_view text);

// The shortest text that reads back as the same value: plain decimal for decimal
// exponents from -4 to 5 (60, 0.4), otherwise with an exponent of at least two digits
// (1e+06).
std::string format_config_float(double value);

// Appends "[name]\n", after an empty line unless the text is empty.
void begin_config_section(std::string& text, std::string_view name);
// Appends "key = value\n" with the value written as is.
void write_config_line(std::string& text, std::string_view key, std::string_view value);
void write_config_bool(std::string& text, std::string_view key, bool value);
void write_config_int(std::string& text, std::string_view key, int64_t value);
void write_config_float(std::string& text, std::string_view key, double value);
// Quoted when the plain form would not read back the same.
void write_config_string(std::string& text, std::string_view key, std::string_view value);

template <binser::Named_Enum E>
void write_config_enum(std::string& text, std::string_view key, E value) {
    write_config_line(text, key, binser::enum_name(value));
}

}  // namespace fumorant2
