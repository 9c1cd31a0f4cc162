/*
 * Checks the colour widgets by running harness frames and decoding the draw list they fill. The
 * checks look at plain, rounded, vertex and textured quads, and at the values the widgets write
 * back. drawn and rects_in reduce the decoded primitives to integer-pixel rectangles and filter
 * them by exact colour, so checkerboard squares are found by the LIGHT and DARK bytes. Widgets
 * take rectangles queued beforehand with queue_rect, and the tests queue cells in reverse: in the
 * two-swatch test the rect queued last is the one the first button uses, as its click proves.
 */
#include "tessel/color_widgets.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/state.h"
#include "tessel/window.h"
#include "text_frames.h"

namespace tessel {
namespace {

using tessel_harness::Decoded_Primitive;
using tessel_harness::Frame_Input;
using tessel_renderer::Prim_Kind;

// Colours match only if all four bytes are equal, alpha included.
bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The two checkerboard fills; checker squares are found by matching these exact bytes.
constexpr Color LIGHT{204, 204, 204, 255}, DARK{128, 128, 128, 255};

// A drawn rectangle of any fill kind, in integer pixels.
struct Drawn {
    Prim_Kind kind;
    Rect rect;
    Color color;
};

// Walks the decoded primitives in draw order and keeps only Rect and Rect_Rounded records, so
// indices into the result count rectangles alone; vertex and textured quads are skipped.
std::vector<Drawn> drawn(tessel_harness::Harness& h) {
    std::vector<Drawn> out;
    const tessel_renderer::Draw_List& list = *h.draw_list();
    for (const Decoded_Primitive& p : tessel_harness::decode_primitives(list)) {
        auto rect = [](auto& r) {
            // int32_t() truncates toward zero, so a float position of 149.5 is reported as 149.
            return Rect{int32_t(r.position.x), int32_t(r.position.y), int32_t(r.size.x), int32_t(r.size.y)};
        };
        if (p.kind == Prim_Kind::Rect) {
            const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Record>(list, p);
            out.push_back({p.kind, rect(r), r.color});
        } else if (p.kind == Prim_Kind::Rect_Rounded) {
            const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Rounded_Record>(list, p);
            out.push_back({p.kind, rect(r), r.color});
        }
    }
    return out;
}

// Keeps matching rectangles in draw order; a colour that was never drawn yields an empty vector.
std::vector<Rect> rects_in(const std::vector<Drawn>& all, Color color) {
    std::vector<Rect> out;
    for (const Drawn& d : all)
        if (same(d.color, color)) out.push_back(d.rect);
    return out;
}

// Each test gets a fresh harness; ctx() hands its context to the widget calls.
class Color_Widgets : public ::testing::Test {
protected:
    Context* ctx() { return h.ctx(); }
    tessel_harness::Harness h;
};

// ---------------------------------------------------------------------------------------
// Swatches

TEST(Color_Widgets_Bytes, ChannelsAreClampedBeforeTheByteConversion) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The byte is the clamped channel times 255, truncated: 0.5 gives 127.5, so 127; 0.999 gives
    // 254.7, so 254; NaN, 2.0 and -0.5 land on 0, 255 and 0.
    const std::array<std::pair<double, uint8_t>, 7> cases{
        {{0, 0}, {0.5, 127}, {1, 255}, {2.0, 255}, {-0.5, 0}, {nan, 0}, {0.999, 254}}};
    for (const auto& [channel, byte] : cases) EXPECT_EQ(channel_byte(channel), byte) << channel;
}

TEST_F(Color_Widgets, TheSwatchSplitsOpaqueAndCheckeredHalves) {
    struct Case {
        const char* name;
        std::array<double, 4> color;
        Rect swatch;
        Color left, right;  // the left half, and the colour over the checkerboard
        // square is the checker cell edge, a third of the swatch height (9 gives 3, 12 gives 4),
        // and 1 for the 2-pixel swatch.
        int32_t right_x, right_w, square;
    };
    // Bytes follow channel_byte: 0.2, 0.4 and 0.6 give 51, 102 and 153, and "bright" clamps 2.0 to
    // 255, -1 to 0 and alpha 3 to 255. The split sits at x 30 for widths 40 and 41, the odd pixel
    // going to the right half (right_w 21). The left half always has alpha 255; the right keeps
    // the colour's own alpha, 0.5 giving 127.
    const Case cases[] = {
        {"opaque", {0.2, 0.4, 0.6, 1}, {10, 10, 40, 9}, {51, 102, 153, 255}, {51, 102, 153, 255}, 30, 20, 3},
        {"alpha 0", {1, 0, 0, 0}, {10, 10, 40, 9}, {255, 0, 0, 255}, {255, 0, 0, 0}, 30, 20, 3},
        {"odd width", {0, 0, 1, 0.5}, {10, 10, 41, 12}, {0, 0, 255, 255}, {0, 0, 255, 127}, 30, 21, 4},
        {"bright", {2.0, 0.5, -1, 3}, {10, 10, 40, 9}, {255, 127, 0, 255}, {255, 127, 0, 255}, 30, 20, 3},
        {"2 px high", {0, 1, 0, 0.5}, {10, 10, 40, 2}, {0, 255, 0, 255}, {0, 255, 0, 127}, 30, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.begin_frame({});
        queue_rect(ctx(), c.swatch);
        // A mutable copy, since the case's colour is const and color_button takes the array by
        // reference.
        std::array<double, 4> color = c.color;
        color_button(ctx(), "##swatch", color, nullptr, 0);
        const std::vector<Drawn> all = drawn(h);
        h.end_frame();

        // At least the opaque half, the light backing and the colour laid over the checkerboard.
        ASSERT_GE(all.size(), 3u);
        EXPECT_TRUE(same(all[0].color, c.left));
        // The first rectangle drawn is the opaque left half, from the swatch's left edge to
        // right_x.
        EXPECT_EQ(all[0].rect, (Rect{10, 10, c.right_x - 10, c.swatch.h}));
        const std::vector<Rect> light = rects_in(all, LIGHT);
        ASSERT_EQ(light.size(), 1u);
        EXPECT_EQ(light[0], (Rect{c.right_x, 10, c.right_w, c.swatch.h}));
        // The colour over the checkerboard covers the right half and is drawn last.
        EXPECT_TRUE(same(all.back().color, c.right));
        EXPECT_EQ(all.back().rect, light[0]);

        // Squares of a third of the height, every second square; odd rows one square in.
        const std::vector<Rect> dark = rects_in(all, DARK);
        ASSERT_FALSE(dark.empty());
        const int32_t s = c.square;
        int32_t rows = 0;
        // Steps down in rows of height s until the swatch height is covered; height 9 with s 3
        // gives rows at y 10, 13 and 16.
        for (int32_t row = 0; row * s < c.swatch.h; ++row, ++rows) {
            const int32_t y = 10 + row * s;
            std::vector<int32_t> xs;
            for (const Rect& d : dark)
                if (d.y == y) xs.push_back(d.x);
            ASSERT_FALSE(xs.empty()) << "row " << row;
            // Even rows start at the half's left edge and odd rows one square further in; squares
            // in a row are 2 * s apart.
            EXPECT_EQ(xs[0], c.right_x + (row % 2 == 1 ? s : 0)) << "row " << row;
            for (size_t i = 1; i < xs.size(); ++i) EXPECT_EQ(xs[i] - xs[i - 1], 2 * s);
        }
        // The last square in a row may be cut to fit, so widths are bounded by s and right ends by
        // the half's right edge.
        for (const Rect& d : dark) {
            EXPECT_LE(d.w, s);
            EXPECT_LE(d.x + d.w, c.right_x + c.right_w);
        }
        // The row count is height over square rounded up: 12 / 4 gives 3 and 2 / 1 gives 2.
        EXPECT_EQ(rows, (c.swatch.h + s - 1) / s);
    }
}

TEST_F(Color_Widgets, TwoSwatchesOpenTwoPickerWindows) {
    // Sets the context's window bounds to the full harness size before the first frame.
    ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
    std::array<double, 4> fire{1, 0.5, 0, 1}, smoke{0.3, 0.3, 0.3, 0.5};
    const Rect a{10, 10, 40, 20}, b{10, 40, 40, 20};
    // b is queued before a, so Fire takes a (y 10 to 30) and Smoke takes b (y 40 to 60), which is
    // where the clicks below land.
    auto frame = [&](const Frame_Input& input) {
        h.begin_frame(input);
        queue_rect(ctx(), b);
        queue_rect(ctx(), a);
        color_button(ctx(), "Fire", fire, nullptr, 0);
        color_button(ctx(), "Smoke", smoke, nullptr, 0);
        h.end_frame();
    };
    // A click spans three frames at one point: hover, then press, then release.
    auto click = [&](std::array<int32_t, 2> at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
    };
    auto picker = [&](std::string_view label) {
        // A picker's id is the button label hashed from FNV_OFFSET_BASIS and then hashed with
        // "Color Picker". No_Create only looks the window up, so nullptr means that picker was
        // never opened.
        return get_window_by_id(ctx(), hash_label(hash_label(FNV_OFFSET_BASIS, label), "Color Picker"), No_Create);
    };
    click({20, 20});
    ASSERT_NE(picker("Fire"), nullptr);
    EXPECT_EQ(picker("Smoke"), nullptr);
    EXPECT_TRUE(picker("Fire")->open);
    // Opened at the mouse; the picker sizes it to its content from the next frame.
    EXPECT_EQ(picker("Fire")->rect, (Rect{20, 20, 0, 0}));
    click({20, 50});
    ASSERT_NE(picker("Smoke"), nullptr);
    EXPECT_TRUE(picker("Smoke")->open);
    EXPECT_NE(picker("Fire"), picker("Smoke"));
    // The picker opened later is stacked above the earlier one.
    EXPECT_GT(picker("Smoke")->z_index, picker("Fire")->z_index);
    // Every picker opens where the last one was.
    EXPECT_EQ(picker("Smoke")->rect.x, picker("Fire")->rect.x);
    EXPECT_EQ(picker("Smoke")->rect.y, picker("Fire")->rect.y);
}

// ---------------------------------------------------------------------------------------
// Channel rows

// Label, field and bar cells of a channel row.
constexpr Rect LABEL{0, 0, 40, 22}, FIELD{50, 0, 60, 22}, BAR{120, 0, 200, 12};

// Queues the row's cells in reverse, so the label cell is taken first and the bar last.
void queue_row(Context* ctx) {
    queue_rect(ctx, BAR);
    queue_rect(ctx, FIELD);
    queue_rect(ctx, LABEL);
}

// rgba and hsv persist across the frames of one test, so the channel a gesture sets can be read
// once its frames are done.
class Channel_Rows : public Color_Widgets {
protected:
    // One frame of the red row and the saturation and hue rows, each in its own frame.
    void rgba_frame(const tessel_harness::Text_Step& step, int32_t channel) {
        tessel_harness::run_text_frame(h, step, [&] {
            queue_row(ctx());
            rgba_slider(ctx(), "R", rgba, channel);
            // The RGBA row's result is dropped; run_text_frame receives 0.
            return 0u;
        });
    }
    // Returns hsv_slider's flags from each frame, so a test can check the Changed bit frame by
    // frame.
    uint32_t hsv_frame(const tessel_harness::Text_Step& step, int32_t channel) {
        return tessel_harness::run_text_frame(h, step, [&] {
            queue_row(ctx());
            return hsv_slider(ctx(), "S", hsv, channel);
        });
    }
    template <typename Frame>
    void drag_to(Frame frame, int32_t x) {
        // Presses at the bar's middle, (220, 5), drags to x with the button held and releases
        // there; x may lie outside the bar to test clamping.
        const std::array<int32_t, 2> middle{BAR.x + BAR.w / 2, BAR.y + 5};
        frame({.input = {.mouse_pos = middle}});
        frame({.input = {.mouse_pos = middle, .pressed = {Mouse_Button::Left}}});
        frame({.input = {.mouse_pos = {x, middle[1]}, .down = {Mouse_Button::Left}}});
        frame({.input = {.mouse_pos = {x, middle[1]}, .released = {Mouse_Button::Left}}});
    }
    template <typename Frame>
    void type_in_field(Frame frame, std::u32string text) {
        // Clicks into the field at (60, 10), types the text in the next frame and commits it with
        // Return in a fourth.
        const std::array<int32_t, 2> in_field{FIELD.x + 10, FIELD.y + 10};
        frame({.input = {.mouse_pos = in_field}});
        frame({.input = {.mouse_pos = in_field, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}}});
        frame({.input = {.mouse_pos = in_field}, .typed = text});
        frame({.input = {.mouse_pos = in_field, .keys_pressed = {Key::Return}}});
    }

    // Initial channels; the red test checks green keeps its 0.25 after a red drag.
    std::array<double, 4> rgba{0.5, 0.25, 0.75, 1};
    std::array<double, 3> hsv{0.5, 0.5, 0.5};
};

TEST_F(Channel_Rows, TheRedBarAndFieldStoreTheChannel) {
    auto red = [&](const tessel_harness::Text_Step& s) { rgba_frame(s, 0); };
    // Dragging 40 pixels left of the bar clamps red to 0.
    drag_to(red, BAR.x - 40);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[1], 0.25);
    // A quarter of the way along is x 170: (170 - 120) / 200 = 0.25.
    drag_to(red, BAR.x + BAR.w / 4);
    EXPECT_DOUBLE_EQ(rgba[0], 0.25);
    // A typed 300 lies past the channel's range and is clamped to 1.
    type_in_field(red, U"300");
    EXPECT_EQ(rgba[0], 1);
}

TEST_F(Channel_Rows, HsvChannelsStayInTheirRanges) {
    auto saturation = [&](const tessel_harness::Text_Step& s) { hsv_frame(s, 1); };
    drag_to(saturation, BAR.x - 40);
    // Saturation bottoms out at 0.001, not 0, whether dragged below the bar or typed as -20.
    EXPECT_EQ(hsv[1], 0.001);
    type_in_field(saturation, U"-20");
    EXPECT_EQ(hsv[1], 0.001);

    auto hue = [&](const tessel_harness::Text_Step& s) { hsv_frame(s, 0); };
    // Hue stays at or below 359.99 degrees; the 1e-9 absorbs rounding in hsv[0] * 360. Both a
    // typed 400 and a drag past the right end land there.
    type_in_field(hue, U"400");
    EXPECT_LE(hsv[0] * 360, 359.99 + 1e-9);
    EXPECT_GT(hsv[0] * 360, 359.9);
    drag_to(hue, BAR.x + BAR.w + 40);
    EXPECT_LE(hsv[0] * 360, 359.99 + 1e-9);
    EXPECT_GT(hsv[0] * 360, 359.9);
}

TEST_F(Channel_Rows, ADraggedHsvBarReportsAChange) {
    const std::array<int32_t, 2> middle{BAR.x + BAR.w / 2, BAR.y + 5};
    hsv_frame({.input = {.mouse_pos = middle}}, 2);
    hsv_frame({.input = {.mouse_pos = middle, .pressed = {Mouse_Button::Left}}}, 2);
    // The drag to x 170 gives value (170 - 120) / 200 = 0.25 and reports Changed; the release at
    // the same point reports no change.
    EXPECT_TRUE(hsv_frame({.input = {.mouse_pos = {BAR.x + 50, 5}, .down = {Mouse_Button::Left}}}, 2) & Changed);
    EXPECT_DOUBLE_EQ(hsv[2], 0.25);
    EXPECT_FALSE(hsv_frame({.input = {.mouse_pos = {BAR.x + 50, 5}, .released = {Mouse_Button::Left}}}, 2) & Changed);
}

TEST_F(Channel_Rows, BarsRunFromTheChannelAtZeroToTheChannelAtFull) {
    h.begin_frame({});
    queue_row(ctx());
    // The green bar sweeps green 0 to 255 with red 51 and blue 153 (0.2 and 0.6 times 255); the
    // alpha bar sweeps alpha 0 to 255 over 51, 102, 153.
    rgba = {0.2, 0.4, 0.6, 0.5};
    rgba_slider(ctx(), "G", rgba, 1);
    queue_row(ctx());
    rgba_slider(ctx(), "A", rgba, 3);
    queue_row(ctx());
    hsv = {0.5, 0.8, 0.9};
    hsv_slider(ctx(), "H", hsv, 0);
    const tessel_renderer::Draw_List& list = *h.draw_list();
    std::vector<std::array<tessel_renderer::Vertex_Record, 4>> quads;
    std::vector<std::array<tessel_renderer::Vertex_HSV_Record, 4>> hsv_quads;
    for (const Decoded_Primitive& p : tessel_harness::decode_primitives(list)) {
        if (p.kind == Prim_Kind::Vertex)
            quads.push_back(tessel_harness::record_of<std::array<tessel_renderer::Vertex_Record, 4>>(list, p));
        if (p.kind == Prim_Kind::Vertex_HSV)
            hsv_quads.push_back(tessel_harness::record_of<std::array<tessel_renderer::Vertex_HSV_Record, 4>>(list, p));
    }
    const std::vector<Drawn> all = drawn(h);
    h.end_frame();

    // Records in corner order (0,0), (0,1), (1,1), (1,0): left, left, right, right.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_TRUE(same(quads[0][0].color, (Color{51, 0, 153, 255})));
    EXPECT_TRUE(same(quads[0][2].color, (Color{51, 255, 153, 255})));
    EXPECT_TRUE(same(quads[1][1].color, (Color{51, 102, 153, 0})));
    EXPECT_TRUE(same(quads[1][3].color, (Color{51, 102, 153, 255})));
    EXPECT_EQ(quads[1][0].position.x, BAR.x);
    EXPECT_EQ(quads[1][2].position.x, BAR.x + BAR.w);
    ASSERT_EQ(hsv_quads.size(), 1u);
    // The hue bar is a single HSV quad running hue 0 to 1, carrying the row's saturation 0.8 and
    // value 0.9 at full alpha.
    EXPECT_EQ(hsv_quads[0][1].hue, 0);
    EXPECT_EQ(hsv_quads[0][3].hue, 1);
    EXPECT_FLOAT_EQ(hsv_quads[0][3].saturation, 0.8f);
    EXPECT_FLOAT_EQ(hsv_quads[0][3].value, 0.9f);
    EXPECT_EQ(hsv_quads[0][3].alpha, 1);

    // Only the alpha bar has a checkerboard, 3 pixels short of the bar's end.
    const std::vector<Rect> light = rects_in(all, LIGHT);
    ASSERT_EQ(light.size(), 1u);
    EXPECT_EQ(light[0], (Rect{BAR.x, BAR.y, BAR.w - 3, BAR.h}));
}

TEST_F(Color_Widgets, AMarkerIsAStemWithTabsAboveAndBelow) {
    h.begin_frame({});
    // Position 0.25 across a 200-pixel bar starting at x 100 puts the marker at 150.
    draw_slider_marker(ctx(), 0.25, {100, 50, 200, 12});
    // The marker's parts are found by the style's Text colour.
    const std::vector<Rect> marks = rects_in(drawn(h), ctx()->style.color(Color_Id::Text));
    h.end_frame();
    ASSERT_EQ(marks.size(), 3u);
    // The stem is centred on 150 at a 1-pixel width (150 - 0.5 truncates to 149).
    EXPECT_EQ(marks[0], (Rect{149, 50, 1, 12}));
    // Tabs are 3 pixels wide, one just above the bar's top (49) and one on its bottom edge (50 +
    // 12 = 62).
    EXPECT_EQ(marks[1], (Rect{148, 49, 3, 1}));
    EXPECT_EQ(marks[2], (Rect{148, 62, 3, 1}));
}

TEST_F(Color_Widgets, ACheckerboardOf12PixelsHasThreeRowsOf4PixelCells) {
    h.begin_frame({});
    draw_checkerboard(ctx(), {10, 20, 30, 12});
    const std::vector<Rect> dark = rects_in(drawn(h), DARK);
    h.end_frame();
    // Cells are 12 / 3 = 4 pixels and step 8. Even rows start at x 10 and the odd row at 14; its
    // last cell at 38 is cut to 2 pixels so it ends at 40, the board's right edge.
    const std::vector<Rect> expected{{10, 20, 4, 4},  {18, 20, 4, 4},  {26, 20, 4, 4},  {34, 20, 4, 4},
                                     {14, 24, 4, 4},  {22, 24, 4, 4},  {30, 24, 4, 4},  {38, 24, 2, 4},
                                     {10, 28, 4, 4},  {18, 28, 4, 4},  {26, 28, 4, 4},  {34, 28, 4, 4}};
    EXPECT_EQ(dark, expected);
}

TEST_F(Color_Widgets, TheGradientPreviewSamplesTheMiddleOfItsTextureRow) {
    // For each row, v at both ends is that row's texel centre, (row + 0.5) / 512, e.g. 7.5 / 512,
    // while u runs 0 to 1 across the rect.
    for (int32_t row : {0, 7, 511}) {
        h.begin_frame({});
        int texture_stand_in = 0;
        draw_gradient_preview(ctx(), {10, 10, 100, 12}, reinterpret_cast<tessel_renderer::Texture*>(&texture_stand_in),
                              row);
        const tessel_renderer::Draw_List& list = *h.draw_list();
        const Decoded_Primitive* textured = nullptr;
        const std::vector<Decoded_Primitive> prims = tessel_harness::decode_primitives(list);
        for (const Decoded_Primitive& p : prims)
            if (p.kind == Prim_Kind::Rect_Textured) textured = &p;
        ASSERT_NE(textured, nullptr);
        const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Textured_Record>(list, *textured);
        EXPECT_FLOAT_EQ(r.uv0.y, float((row + 0.5) / 512));
        EXPECT_FLOAT_EQ(r.uv1.y, float((row + 0.5) / 512));
        EXPECT_EQ(r.uv0.x, 0);
        EXPECT_EQ(r.uv1.x, 1);
        EXPECT_EQ(r.position.x, 10);
        EXPECT_EQ(r.size.x, 100);
        // A checkerboard is drawn along with the preview.
        EXPECT_FALSE(rects_in(drawn(h), LIGHT).empty());
        h.end_frame();
    }
}

}  // namespace
}  // namespace tessel
