/*
 * Tests small standalone helpers: 128-bit integer parsing and formatting, the adapters between
 * plain value-and-text procedures and the parse result type, colour comparisons by saturation, hue
 * and luminance, and which files a node type accepts by extension.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "graph/node.h"
#include "tessel/color_order.h"
#include "tessel/number_text.h"
#include "tessel/node_files.h"

namespace tessel {
namespace {

TEST(Small_Procedures, ParseI128) {
    // All bits set, shifted right once: the largest signed 128-bit value.
    const __int128 max = (__int128)(~(unsigned __int128)0 >> 1);
    struct Case {
        std::string_view text;
        bool ok;
        __int128 value;
    };
    // A lone sign or a trailing letter fails, both ends of the range parse, one past the maximum
    // fails, and every failure leaves value 0.
    const Case cases[] = {
        {"", false, 0},
        {"+", false, 0},
        {"12a", false, 0},
        {"-42", true, -42},
        {"+7", true, 7},
        {"170141183460469231731687303715884105727", true, max},
        {"-170141183460469231731687303715884105728", true, -max - 1},
        {"170141183460469231731687303715884105728", false, 0},
        {"99999999999999999999999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        I128_Parse_Result r = parse_i128(c.text);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_TRUE(r.value == c.value) << c.text;
    }
}

TEST(Small_Procedures, FormatI128) {
    const __int128 min = -(__int128)(~(unsigned __int128)0 >> 1) - 1;
    // Both %d and %v take the value, and %% prints one percent sign.
    EXPECT_EQ(format_i128("%d items", -1234), "-1234 items");
    EXPECT_EQ(format_i128("%v", min), "-170141183460469231731687303715884105728");
    EXPECT_EQ(format_i128("100%% of %d", 3), "100% of 3");
}

TEST(Small_Procedures, ThunksAdaptPlainProcedures) {
    Value_Text_Procs procs;
    procs.value_to_text = [](double v) { return std::to_string(int(v)) + " px"; };
    procs.text_to_value = [](std::string_view t) -> std::optional<double> {
        if (t == "nothing") return std::nullopt;
        return double(t.size());
    };
    EXPECT_EQ(value_to_text_thunk(&procs, 3.0), "3 px");
    EXPECT_EQ(text_to_value_thunk(&procs, "abcd").value, 4.0);
    // A text procedure that returns nothing becomes a result with ok false and value 0.
    string_conversion::Parse_Result none = text_to_value_thunk(&procs, "nothing");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.value, 0.0);
}

// The colour comparators read a member named color of four doubles, which is all this type
// provides.
struct Key {
    std::array<double, 4> color;
};

// By saturation grey comes before pale red and pale red before red; by hue grey and red both sit
// at 0 and neither is less; magenta (1, 0, 0.5) has hue 11/12, after blue's.
TEST(Small_Procedures, ColourOrders) {
    const Key grey{{0.5, 0.5, 0.5, 1}}, red{{1, 0, 0, 1}}, pale_red{{1, 0.5, 0.5, 1}}, green{{0, 1, 0, 1}},
        blue{{0, 0, 1, 1}}, magenta{{1, 0, 0.5, 1}};
    EXPECT_TRUE(color_less_by_saturation(grey, pale_red));
    EXPECT_TRUE(color_less_by_saturation(pale_red, red));
    EXPECT_FALSE(color_less_by_hue(grey, red));  // greys tie with reds by hue
    EXPECT_FALSE(color_less_by_hue(red, grey));
    EXPECT_TRUE(color_less_by_hue(red, green));
    EXPECT_TRUE(color_less_by_hue(green, blue));
    EXPECT_TRUE(color_less_by_hue(blue, magenta));  // hue wraps into [0, 1)
    EXPECT_NEAR(color_hue(magenta.color.data()), 11.0 / 12.0, 1e-12);
    EXPECT_TRUE(color_less_by_luminance(blue, red));
    EXPECT_TRUE(color_less_by_luminance(red, green));
    // Black has no saturation to speak of and gives 0 rather than dividing by zero.
    EXPECT_EQ(color_saturation(std::array<double, 3>{0, 0, 0}.data()), 0.0);
}

TEST(Small_Procedures, NodeTypesAcceptFilesByExtension) {
    graph::Node_Info_Base type;
    type.import_file_ext = {"vdb", "obj"};
    // The extension after the last dot is matched without regard to case: a dot in a folder name
    // or an earlier ".vdb" does not count, and a bare name, a trailing dot or a longer extension
    // is refused.
    const std::pair<std::string_view, bool> cases[] = {
        {"A.VDB", true}, {"dir.v2/smoke.vdb", true}, {"smoke.vdb.zip", false}, {"model.obj", true},
        {"vdb", false},  {"smoke.", false},          {"smoke.vdbx", false},
    };
    for (auto [path, accepted] : cases) EXPECT_EQ(node_type_accepts_file(type, path), accepted) << path;
}

}  // namespace
}  // namespace tessel
