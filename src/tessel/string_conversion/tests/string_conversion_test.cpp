/*
 * Tests the converters and format_value. It covers expressions and trailing units in typed text,
 * failures that yield 0, the three-decimal and no-decimal displays, printf-style directives with
 * literal units, and bounded huge fields. The fixture frees the temporary allocator after each
 * test, since converted texts live there.
 */
#include <gtest/gtest.h>

#include "runtime/context.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/string_conversion/value_format.h"

namespace {

using namespace string_conversion;

class StringConversion : public ::testing::Test {
protected:
    ~StringConversion() override { runtime::temp_allocator().free_all(); }
};

TEST_F(StringConversion, ParseReadsExpressionsAndIgnoresUnits) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : {
             // "10 of 20 per 30" is cut at "of ", the earlier of the two words.
             Case{"12.50 %", 12.5},
             Case{"5 per second", 5},
             Case{"3 of 10", 3},
             Case{"(1+2) px", 3},
             Case{"2*pi", 6.283185307179586},
             Case{"2*pi rad", 6.283185307179586},
             Case{"45\u00b0", 45},
             Case{"1,5 m", 1.5},
             Case{"-4 dB", -4},
             Case{"100 px/s", 100},
             Case{"7 /s", 7},
             Case{"2.5", 2.5},
             Case{"10 of 20 per 30", 10},
             Case{"0x10 units", 16},
         }) {
        const Parse_Result r = float_converter.parse(float_converter.data, c.text);
        EXPECT_TRUE(r.ok) << c.text;
        EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
    }
}

TEST_F(StringConversion, ParseFailsWithoutANumber) {
    // "of 5" is cut to empty text, "%" trims to nothing, and "1/0 px" trims to "1/0", which is not
    // finite.
    for (const char* text : {"", "abc", "%", "per second", "1/0 px", "sqrt(-1)", "of 5"}) {
        const Parse_Result r = parse_number(nullptr, text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_EQ(r.value, 0) << text;
    }
}

TEST_F(StringConversion, StartupConvertersFormatWithThreeOrNoDecimals) {
    EXPECT_EQ(float_converter.format(float_converter.data, 1.0), "1.000");
    EXPECT_EQ(float_converter.format(float_converter.data, -2.34567), "-2.346");
    EXPECT_EQ(integer_converter.format(integer_converter.data, 2.5), "2");  // round half to even
    EXPECT_EQ(integer_converter.format(integer_converter.data, 3.7), "4");
    // Only the display drops the fraction.
    const Parse_Result r = integer_converter.parse(integer_converter.data, "2.5");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 2.5);
}

TEST_F(StringConversion, RuntimeConverterPrintsTheUnitLiterally) {
    struct Case {
        const char* format;
        const char* unit;
        double value;
        const char* text;
    };
    for (const Case& c : {
             // Each "%" in a unit is doubled, so "%d %s" prints literally. "%f %f" has only one
             // value, so its second directive prints %!(MISSING), and the unknown verb %q is kept
             // as written.
             Case{"%.2f", "%", 12.5, "12.50 %"},
             Case{"%.2f", "%d %s", 1, "1.00 %d %s"},
             Case{"%f", "", 0.5, "0.500"},
             Case{"%v", "", 0.1, "0.1"},
             Case{"%v", "px", 1920, "1920 px"},
             Case{"%.1f", "m/s", -3.25, "-3.2 m/s"},
             Case{"%8.3f", "", 1.5, "   1.500"},
             Case{"%-6.1f|", "", 1.5, "1.5   |"},
             Case{"%+.1f", "", 1.5, "+1.5"},
             Case{"%05.1f", "", 1.5, "001.5"},
             Case{"%.3e", "", 1234.5, "1.234e+03"},
             Case{"%f %f", "", 1, "1.000 %!(MISSING)"},
             Case{"%q", "", 1, "%q"},
         }) {
        const Converter conv = runtime_format_converter(c.format, c.unit);
        EXPECT_EQ(conv.format(conv.data, c.value), c.text) << c.format << " / " << c.unit;
    }
    // A formatted "33.25 %" must parse back to the same value.
    const Converter percent = runtime_format_converter("%.2f", "%");
    const Parse_Result r = percent.parse(percent.data, percent.format(percent.data, 33.25));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 33.25);
}

TEST_F(StringConversion, HugeWidthsAndPrecisionsAreBounded) {
    // Each field is cut to a thousand characters; the text stays about that long.
    for (const char* format : {"%9999999999f", "%-4294967297f", "%.9999999999f", "%111111111g", "%1000.1000e"}) {
        // "%1000.1000e" reaches both bounds at once; about 1006 characters of digits, point and
        // exponent stay under 1010.
        const size_t length = format_value(format, 1.0).size();
        EXPECT_GE(length, 1000u) << format;
        EXPECT_LE(length, 1010u) << format;
    }
}

TEST_F(StringConversion, RuntimeConverterDoesNotKeepTheCallersText) {
    std::string format = "%.1f";
    // The format is copied at build time, so overwriting the caller's string changes nothing.
    const Converter conv = runtime_format_converter(format, "s");
    format = "xxxx";
    EXPECT_EQ(conv.format(conv.data, 2), "2.0 s");
}

}  // namespace
