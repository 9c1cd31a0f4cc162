/*
 * Tests split_value_text, and that every number widget draws its number in the Text color and its
 * unit in Text_Dim. Each case draws one widget in a new frame of a single harness. text_glyphs
 * keeps the textured rectangles drawn in either color, sorted by x, and kinds turns them into a
 * string of 'T' and 'D' to compare with the case. A second check measures the gap between the
 * number and its unit.
 */
#include "tessel/value_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tessel/harness/harness.h"
#include "tessel/number_field.h"
#include "tessel/number_text.h"
#include "tessel/range_field.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/slider.h"

namespace tessel {
namespace {

// Compares all four channels exactly, so a glyph whose color differs in any channel, alpha
// included, is left out.
bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The glyphs drawn in Text ('T') and Text_Dim ('D') from left to right, with their x.
std::vector<std::pair<float, char>> text_glyphs(tessel_harness::Harness& h) {
    // Both colors are read from the live style, so the test follows whatever the style sets for
    // them.
    const Color text = h.ctx()->style.color(Color_Id::Text), dim = h.ctx()->style.color(Color_Id::Text_Dim);
    std::vector<std::pair<float, char>> out;
    for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list())) {
        if (p.kind != tessel_renderer::Prim_Kind::Rect_Textured) continue;
        const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Textured_Record>(*h.draw_list(), p);
        if (same(r.color, text)) out.emplace_back(r.position.x, 'T');
        if (same(r.color, dim)) out.emplace_back(r.position.x, 'D');
    }
    // Pairs sort by x first, so the string reads left to right; glyphs at the same x fall back to
    // their kind.
    std::sort(out.begin(), out.end());
    return out;
}

std::string kinds(const std::vector<std::pair<float, char>>& glyphs) {
    std::string out;
    for (const auto& g : glyphs) out += g.second;
    return out;
}

// Only the first space splits, so later spaces stay in the suffix; text with no space gives an
// empty suffix.
TEST(Value_Text, SplitsAtTheFirstSpace) {
    EXPECT_EQ(split_value_text("12 px").number, "12");
    EXPECT_EQ(split_value_text("12 px").suffix, "px");
    EXPECT_EQ(split_value_text("3 m per s").suffix, "m per s");
    EXPECT_EQ(split_value_text("12").number, "12");
    EXPECT_TRUE(split_value_text("12").suffix.empty());
}

// Every number widget shows "12 px" as a number in Text and its unit dimmed one space on.
TEST(Value_Text, NumberWidgetsDimTheUnit) {
    tessel_harness::Harness h;
    ASSERT_TRUE(h.font_loaded());
    double value = 12;
    std::array<double, 2> range{12, 40};
    __int128 whole = 12;
    // The integer field gets its unit from the text callback itself. The parse callback only
    // returns a default result, since these frames bring no input to parse.
    auto i128_text = [](const __int128* v, void*) { return std::string(format_i128("%d px", *v)); };
    auto i128_parse = [](std::string_view, void*) { return I128_Parse_Result{}; };
    // Each case gets its own converter, which formats with no decimals and carries "px" as the
    // unit.
    auto px = [] { return string_conversion::runtime_format_converter("%.0f", "px"); };
    struct Case {
        const char* name;
        std::function<void(Context*)> draw;
        std::string kinds;
    };
    const std::vector<Case> cases = {
        {"number field", [&](Context* c) { number_field(c, "##n", &value, 0, 100, px(), 0); }, "TTDD"},
        {"integer field", [&](Context* c) { number_textbox(c, "##i", &whole, 0, 100, i128_text, i128_parse, nullptr, 0); },
         "TTDD"},
        {"slider", [&](Context* c) { slider(c, "##s", &value, 0, 100, 1, px(), 0); }, "TTDD"},
        {"drag field", [&](Context* c) { drag_number_field(c, "##d", &value, 0, 100, 1, px()); }, "TTDD"},
        // Wide enough to name its ends: "12 px" " min", "max " "40 px".
        {"range field", [&](Context* c) { range_field(c, "##r", &range, 0, 100, 1, px(), 0); },
         "TTDD" "DDDD" "DDDD" "TTDD"},
        {"no unit", [&](Context* c) { number_field(c, "##p", &value, 0, 100, {}, 0); }, "TTTTTT"},  // "12.000"
    };
    for (const Case& c : cases) {
        h.begin_frame({});
        c.draw(h.ctx());
        h.end_frame();
        const std::vector<std::pair<float, char>> glyphs = text_glyphs(h);
        EXPECT_EQ(kinds(glyphs), c.kinds) << c.name;
        // Only cases whose third glyph is dimmed have a unit after two digits; "no unit" is
        // skipped. With the harness font's 10 px glyphs, 30 px is two digits and one space.
        if (glyphs.size() >= 4 && c.kinds[2] == 'D') {
            EXPECT_EQ(glyphs[2].first - glyphs[0].first, 30) << c.name << ": two digits and a space";
        }
    }
}

}  // namespace
}  // namespace tessel
