/*
 * Checks draw_control_text_icon, which lays out an icon square and a text run together inside a
 * control rect, by reading glyph runs through Glyph_Reader and icon quads from the draw list. The
 * draw helper pushes a 6-pixel Padding_X around each call. It records Padding_X right after the
 * call, before popping, so a case fails if the call leaves the style changed. Expected text
 * positions are offsets from X plus the font's bearing, measured once by drawing one glyph at pen
 * 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyph_text.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw_helpers.h"
#include "tessel/options.h"
#include "tessel/harness/harness.h"
#include "tessel/style_stack.h"

namespace tessel {
namespace {

// Padding_X 6 and a control 20 pixels high; the harness font advances 10 pixels a glyph.
constexpr int32_t X = 200, Y = 40, H = 20, P = 6;

// What one draw produced: its glyph runs and the horizontal centre of each icon quad.
struct Face {
    std::vector<tessel_harness::Glyph_Run> runs;
    std::vector<float> icon_centres;  // x of the icon quads' centres
};

class Control_Text_Icon : public ::testing::Test {
protected:
    Face draw(int32_t w, std::string_view text, std::string_view icon, Color color, uint64_t flags) {
        tessel_harness::Glyph_Reader reader(h);
        h.begin_frame({});
        push_size(h.ctx(), Size_Id::Padding_X, Unit::px(P));
        draw_control_text_icon(h.ctx(), 0, {X, Y, w, H}, text, icon, color, Font_Id::Font, flags);
        padding_after = h.ctx()->style.size(Size_Id::Padding_X);
        pop_size(h.ctx());
        Face face{reader.runs(), {}};
        for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list())) {
            // Icon quads are the textured rects on the Icons texture; every other primitive is
            // skipped.
            if (p.kind != tessel_renderer::Prim_Kind::Rect_Textured || p.texture != uint32_t(Texture_Id::Icons)) continue;
            const auto& q = tessel_harness::record_of<tessel_renderer::Rect_Textured_Record>(*h.draw_list(), p);
            face.icon_centres.push_back(q.position.x + q.size.x / 2);
        }
        h.end_frame();
        return face;
    }
    // Where a glyph quad of the font starts when the pen is at 0.
    float bearing() {
        tessel_harness::Glyph_Reader reader(h);
        h.begin_frame({});
        draw_text(h.ctx(), {0, 100}, "a", {1, 2, 3, 255}, Font_Id::Font);
        // With the pen at 0, the run's x is the glyph's left bearing, which the tests subtract
        // from later runs.
        const float x = reader.runs().at(0).x;
        h.end_frame();
        return x;
    }
    tessel_harness::Harness h;
    int32_t padding_after = 0;
};

TEST_F(Control_Text_Icon, PlacesIconAndTextAsOneUnit) {
    ASSERT_TRUE(h.font_loaded());
    const float b = bearing();
    const Color red{255, 0, 0, 255};
    struct Case {
        const char* what;
        int32_t w;
        int text_chars;
        uint64_t flags;
        float icon_start;  // offset from X of the icon square; NAN: clipped away
        int32_t text_start;
        std::string shown;
    };
    const std::string fifteen(15, 'a'), ten(10, 'a');
    // Glyphs advance 10 pixels and the icon is an H-wide square with the text right after it, so
    // text_start is icon_start + 20. Centred, ten chars make a 120-pixel unit: (200 - 120) / 2 =
    // 40. Left-aligned in 100 pixels with 6 padding, text gets 100 - 6 - 20 = 74, which fits
    // "aaaa..." at 70. The too-wide centred case centres the unshortened 170-pixel unit, (100 -
    // 170) / 2 = -35, before shortening.
    const Case cases[] = {
        {"left, shortened to 74 px", 100, 15, 0, 0, 20, "aaaa..."},
        {"centred, whole", 200, 10, TEXT_CENTER, 40, 60, ten},
        {"centred, unit wider than the control", 100, 15, TEXT_CENTER, -35, -15, "aaaaaaa..."},
        {"both alignments centre", 200, 10, TEXT_CENTER | TEXT_RIGHT, 40, 60, ten},
        {"no room but for the ellipsis", 40, 15, 0, 0, 20, "..."},
        {"never shortened", 100, 15, TEXT_NO_ELLIPSIS, 0, 20, fifteen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Face face = draw(c.w, std::string(size_t(c.text_chars), 'a'), "reset", red, c.flags);
        ASSERT_EQ(face.runs.size(), 1u);
        EXPECT_EQ(face.runs[0].text, c.shown);
        EXPECT_FLOAT_EQ(face.runs[0].x - b, float(X + c.text_start));
        // Shortened text must end inside the padding: its start plus 10 pixels per character is at
        // most w - P.
        if (c.shown.size() > 3 && c.shown.ends_with("..."))
            EXPECT_LE(c.text_start + 10 * int32_t(c.shown.size()), c.w - P);
        ASSERT_EQ(face.icon_centres.size(), 1u);
        // The icon's centre is its left edge plus half of H, within a pixel.
        EXPECT_NEAR(face.icon_centres[0], X + c.icon_start + H / 2.0f, 1.0f);
        EXPECT_EQ(padding_after, P);
    }
}

TEST_F(Control_Text_Icon, WithoutIconIsControlTextAndDisabledDims) {
    ASSERT_TRUE(h.font_loaded());
    const Color red{255, 0, 0, 255};
    // With an empty icon name the helper must place the text exactly as draw_control_text does,
    // right alignment included.
    const Face with_helper = draw(100, "abcdefghijklmnop", "", red, TEXT_RIGHT);
    tessel_harness::Glyph_Reader reader(h);
    h.begin_frame({});
    push_size(h.ctx(), Size_Id::Padding_X, Unit::px(P));
    draw_control_text(h.ctx(), {X, Y, 100, H}, "abcdefghijklmnop", red, Font_Id::Font, TEXT_RIGHT);
    pop_size(h.ctx());
    const std::vector<tessel_harness::Glyph_Run> plain = reader.runs();
    h.end_frame();
    ASSERT_EQ(with_helper.runs.size(), 1u);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(with_helper.runs[0].text, plain[0].text);
    EXPECT_EQ(with_helper.runs[0].x, plain[0].x);
    EXPECT_TRUE(with_helper.icon_centres.empty());

    // Disabled replaces the given red with the style's Text_Dim colour.
    const Face dim = draw(200, "abc", "reset", red, Disabled);
    ASSERT_EQ(dim.runs.size(), 1u);
    EXPECT_TRUE(tessel_harness::Glyph_Reader::same(dim.runs[0].color, h.ctx()->style.color(Color_Id::Text_Dim)));

    // An empty text places the icon alone, in the middle when centred.
    const Face icon_only = draw(100, "", "reset", red, TEXT_CENTER);
    EXPECT_TRUE(icon_only.runs.empty());
    ASSERT_EQ(icon_only.icon_centres.size(), 1u);
    // Centred alone in 100 pixels, the 20-pixel icon spans 40 to 60, so its centre is X + 50.
    EXPECT_NEAR(icon_only.icon_centres[0], X + 50.0f, 1.0f);
}

}  // namespace
}  // namespace tessel
