// The typed getters and the float writer of the configuration file.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fumorant2/project/config_values.h"

namespace fumorant2 {
namespace {

// Builds a section holding the single key "k"; tests look up "k", or another name to get the
// fallback.
ini::Section one_value(const std::string& value) {
    ini::Section section;
    section.set("k", value);
    return section;
}

TEST(ConfigValues, Bools) {
    for (const char* text : {"1", "t", "T", "true", "TRUE", "True"}) EXPECT_TRUE(config_bool(one_value(text), "k", false)) << text;
    for (const char* text : {"0", "f", "F", "false", "FALSE", "False"}) EXPECT_FALSE(config_bool(one_value(text), "k", true)) << text;
    // Anything outside the exact spellings gives the fallback either way. Mixed case such as
    // "tRUE", a leading blank, a trailing comment and the empty string are all rejected, so values
    // are not trimmed.
    for (const char* text : {"yes", "tRUE", "on", "", " true", "true ; comment"}) {
        EXPECT_TRUE(config_bool(one_value(text), "k", true)) << text;
        EXPECT_FALSE(config_bool(one_value(text), "k", false)) << text;
    }
    EXPECT_TRUE(config_bool(one_value("false"), "missing", true));
    // Only the key lookup ignores case; the value rules stay strict.
    EXPECT_TRUE(config_bool(one_value("true"), "K", false));  // the key is found in any case
}

TEST(ConfigValues, Ints) {
    const struct {
        const char* text;
        // The cases show the prefixes 0x, 0b, 0o, 0d and 0z, with 0z1B giving 1×12+11 = 23.
        // Underscores are skipped, and a sign may lead. Text that overflows int64 or has trailing
        // junk gives the fallback rather than a partial value.
        int64_t value;  // -7 is the fallback
    } cases[] = {
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"0x1F", 31},
        {"0x1f", 31},
        {"0b101", 5},
        {"0o17", 15},
        {"0d19", 19},
        {"0z1B", 23},
        {"-0x10", -16},
        {"1_000", 1000},
        {"0X1F", -7},  // the prefix letters are lower case only
        {"0x", -7},
        {"1e3", -7},
        {"12abc", -7},
        {"", -7},
        {"+", -7},
        {"0b102", -7},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", -7},
        {"99999999999999999999", -7},
    };
    for (const auto& c : cases) EXPECT_EQ(config_int(one_value(c.text), "k", -7), c.value) << c.text;
}

TEST(ConfigValues, Floats) {
    const struct {
        const char* text;
        double value;  // -7 is the fallback
    } cases[] = {
        {"1.5", 1.5}, {"-0.25", -0.25}, {"+2", 2},   {"1e3", 1000}, {"1E-2", 0.01}, {"1_000.5", 1000.5},
        {".5", 0.5},  {"5.", 5},         {"1e+06", 1e6}, {"abc", -7},  {"1.5x", -7},   {"", -7},
        {"1e", -7},   {".", -7},         {"0x10", -7},  {"1e999", -7}, {"nan(1)", -7},
    };
    // Floats reject hex, "1e999" (which overflows) and "nan(1)", but accept "Infinity", "-INF" and
    // "NaN".
    for (const auto& c : cases) EXPECT_EQ(config_float(one_value(c.text), "k", -7), c.value) << c.text;
    EXPECT_EQ(config_float(one_value("Infinity"), "k", 0), INFINITY);
    EXPECT_EQ(config_float(one_value("-INF"), "k", 0), -INFINITY);
    EXPECT_TRUE(std::isnan(config_float(one_value("NaN"), "k", 0)));
}

TEST(ConfigValues, StringsAndLeadingNumbers) {
    EXPECT_EQ(config_string(one_value(""), "k", "fallback"), "");
    EXPECT_EQ(config_string(one_value("x"), "missing", "fallback"), "fallback");
    EXPECT_EQ(leading_int("300px"), 300);
    EXPECT_EQ(leading_int("px"), 0);
    EXPECT_EQ(leading_int("0x1Fg"), 31);
    EXPECT_EQ(leading_float("0.5abc"), 0.5);
    EXPECT_EQ(leading_float("x"), 0);
}

// Writes the shortest text that reads back to the same double, with an exponent once the exponent
// is 6 or more, or below -4. So 123456.7 stays plain, 1234567 becomes 1.234567e+06, 0.0001 stays
// plain and 0.00001 becomes 1e-05.
TEST(ConfigValues, FloatsAreWrittenShortestAndReadBackExactly) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {60, "60"},
        {0.4, "0.4"},
        {1e6, "1e+06"},
        {100000, "100000"},
        {123456.7, "123456.7"},
        {1234567, "1.234567e+06"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.5, "-2.5"},
        {0, "0"},
        {-0.0, "-0"},
        {1e-300, "1e-300"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_config_float(c.value), c.text);
        const double back = config_float(one_value(format_config_float(c.value)), "k", 12345);
        EXPECT_EQ(back, c.value) << c.text;
        // -0.0 compares equal to 0, so only signbit shows that the minus sign survived.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << c.text;
    }
    // NaN never compares equal to itself, so it is checked with isnan.
    EXPECT_TRUE(std::isnan(config_float(one_value(format_config_float(NAN)), "k", 0)));
}

}  // namespace
}  // namespace fumorant2
