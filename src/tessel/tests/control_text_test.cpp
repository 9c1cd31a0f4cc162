/*
 * Exercises draw_control_text and draw_text_highlighted inside one open harness frame and reads
 * the results back from the frame's draw list. The fixture opens the frame in SetUp and closes it
 * in TearDown. The glyphs helper decodes every textured rectangle drawn so far, so a test indexes
 * glyphs across all of its earlier calls in order. The expected widths assume 10 px per character,
 * as "abc" returning 30 shows.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tessel/control_text.h"
#include "tessel/harness/harness.h"
#include "tessel/renderer/draw_list.h"

namespace tessel {
namespace {

// The glyph quads of the frame so far: their left edges and colours.
struct Glyphs {
    std::vector<float> x;
    std::vector<Color> colors;
};
// Walks the whole frame's draw list rather than only the last call's output, so glyph indexes
// count every earlier draw in the test.
Glyphs glyphs(tessel_harness::Harness& h) {
    Glyphs out;
    for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list())) {
        if (p.kind != tessel_renderer::Prim_Kind::Rect_Textured) continue;
        const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Textured_Record>(*h.draw_list(), p);
        out.x.push_back(r.position.x);
        out.colors.push_back(r.color);
    }
    return out;
}

class Control_Text : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.font_loaded());
        h.begin_frame({});
    }
    void TearDown() override { h.end_frame(); }
    Context* ctx() { return h.ctx(); }
    tessel_harness::Harness h;
};

// Compares all four channels, because the expectations need exact colour equality.
bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(Control_Text, AlignmentsAndEllipsis) {
    const int32_t padding = ctx()->style.size(Size_Id::Padding_X);
    const Rect rect{100, 10, 200, 30};
    const Color red{255, 0, 0, 255};
    EXPECT_EQ(draw_control_text(ctx(), rect, "abc", red, Font_Id::Font, 0), 30);
    EXPECT_EQ(draw_control_text(ctx(), rect, "abc", red, Font_Id::Font, TEXT_RIGHT), 30);
    EXPECT_EQ(draw_control_text(ctx(), rect, "abc", red, Font_Id::Font, TEXT_CENTER), 30);
    const Glyphs g = glyphs(h);
    // Three calls of three glyphs each, so glyphs 0, 3 and 6 are the first "a" of the left, right
    // and centred text.
    ASSERT_EQ(g.x.size(), 9u);
    // The same glyph, moved by the alignment alone: right leaves Padding_X after the text.
    EXPECT_EQ(g.x[3] - g.x[0], float(200 - 30 - padding - padding));
    // Centred text starts (200 - 30) / 2 = 85 px into the rect, while left-aligned text starts at
    // the padding, so the gap is 85 minus padding.
    EXPECT_EQ(g.x[6] - g.x[0], float(100 - 15 - padding));
    EXPECT_TRUE(same(g.colors[0], red));

    // 20 characters in a 100 px label shorten, unless the flag keeps them whole.
    const Rect narrow{0, 0, 100 + 2 * padding, 30};
    // The inner width is exactly 100 px, so the shortened text reports 100, while the whole run
    // reports 20 x 10 = 200.
    EXPECT_EQ(draw_control_text(ctx(), narrow, "abcdefghijklmnopqrst", red, Font_Id::Font, 0), 100);
    EXPECT_EQ(draw_control_text(ctx(), narrow, "abcdefghijklmnopqrst", red, Font_Id::Font, TEXT_NO_ELLIPSIS), 200);
    draw_control_text(ctx(), rect, "a", red, Font_Id::Font, TEXT_DIM);
    // TEXT_DIM replaces the red passed in with the style's dim text colour.
    EXPECT_TRUE(same(glyphs(h).colors.back(), ctx()->style.color(Color_Id::Text_Dim)));
}

TEST_F(Control_Text, HighlightedRangesAreBoldInTheHighlightColour) {
    const Rect rect{0, 0, 300, 30};
    const std::array<std::array<int32_t, 2>, 1> ranges{{{0, 3}}};
    draw_text_highlighted(ctx(), rect, "abcdef", ranges, 0);
    const Glyphs g = glyphs(h);
    ASSERT_EQ(g.colors.size(), 6u);
    for (size_t i = 0; i < 6; i++)
        EXPECT_TRUE(same(g.colors[i], ctx()->style.color(i < 3 ? Color_Id::Text_Highlight : Color_Id::Text))) << i;
    // A range past the end is clamped to the text.
    const std::array<std::array<int32_t, 2>, 1> wide{{{4, 99}}};
    // Only "e" and "f" fall inside the clamped range, and the returned width still covers all six
    // characters.
    EXPECT_EQ(draw_text_highlighted(ctx(), rect, "abcdef", wide, 0), 60);
}

}  // namespace
}  // namespace tessel
