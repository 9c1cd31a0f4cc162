/*
 * Checks the drawing helpers by decoding the primitives each call adds to the harness draw list.
 * SetUp registers three icons at the 100% scale: a placeholder, disk_small with three state
 * colours, and disk_small2 as its second layer. It then turns on the lookup and opens the frame
 * that TearDown closes. Tests that draw several cases reset the draw list between them, so each
 * case reads only its own primitives. The expected numbers are worked out from the fixed rects,
 * icon sizes and uv values given here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/renderer/draw_list.h"

namespace tessel {
namespace {

using tessel_harness::Decoded_Primitive;
using tessel_renderer::Prim_Kind;

class Draw_Helpers_Test : public ::testing::Test {
protected:
    void SetUp() override {
        auto& x100 = ctx->icons.texture_data[size_t(Icon_Scale::x100)];
        x100["tessel_placeholder"] = {.id = "tessel_placeholder", .png_data = {}, .offset = {1, 1}, .size = {12, 12},
                                      .uv1 = {0.1, 0.1}, .uv2 = {0.2, 0.2}};
        x100["disk_small"] = {.id = "disk_small", .png_data = {}, .offset = {20, 1}, .size = {16, 16},
                              .uv1 = {0.3, 0.1}, .uv2 = {0.4, 0.2}};
        // disk_small2 copies disk_small's atlas entry and only renames it, so both layers share
        // the same offset, size and uv.
        x100["disk_small2"] = x100["disk_small"];
        x100["disk_small2"].id = "disk_small2";
        // The three colours are picked by state: idle, hovered, and hovered while active, as the
        // second-layer test shows.
        ctx->icons.colors["disk_small"] = {Color_Id::Icon_Disk, Color_Id::Icon2, Color_Id::Accent};
        ctx->icons.layer2["disk_small"] = "disk_small2";
        ctx->lookup.active = true;
        h.begin_frame({});
    }
    void TearDown() override { h.end_frame(); }

    std::vector<Decoded_Primitive> prims() { return tessel_harness::decode_primitives(*h.draw_list()); }
    template <typename Record>
    const Record& record(const Decoded_Primitive& p) {
        return tessel_harness::record_of<Record>(*h.draw_list(), p);
    }

    tessel_harness::Harness h;
    Context* ctx = h.ctx();
};

bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(Draw_Helpers_Test, AnUnknownIconDrawsThePinkPlaceholderAndKeepsItsName) {
    draw_icon(ctx, 0, {100, 100, 20, 20}, "no_such_icon", 0);
    std::vector<Decoded_Primitive> p = prims();
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(p[0].kind, Prim_Kind::Rect_Textured);
    const auto& quad = record<tessel_renderer::Rect_Textured_Record>(p[0]);
    // The fallback quad uses tessel_placeholder's atlas entry (uv 0.1) tinted with
    // PLACEHOLDER_TINT.
    EXPECT_TRUE(same(quad.color, PLACEHOLDER_TINT));
    EXPECT_EQ(quad.texture, uint32_t(Texture_Id::Icons));
    EXPECT_EQ(quad.position.x, 104);  // 100 + 10 - 6
    // The 12 px placeholder keeps its own size inside the 20 px rect and is centred in it.
    EXPECT_EQ(quad.size.x, 12);
    EXPECT_FLOAT_EQ(quad.uv0.x, 0.1f);
    ASSERT_FALSE(ctx->lookup.items.empty());
    EXPECT_EQ(ctx->lookup.items.back().type, Lookup_Item_Type::Icon);
    // The lookup records the requested name, not the placeholder's, together with the rect the
    // caller passed.
    EXPECT_EQ(ctx->lookup.items.back().str, "no_such_icon");
    EXPECT_EQ(ctx->lookup.items.back().rect, (Rect{100, 100, 20, 20}));
}

TEST_F(Draw_Helpers_Test, ASecondLayerDrawsTwoQuadsInTheStateTint) {
    const uint64_t id = 77;
    struct Case {
        uint64_t hover, active, options;
        Color expected;
    };
    // Idle uses the first colour, hover the second, and hover with active the third; Disabled
    // overrides them all with Dimmer.
    const Case cases[] = {
        {0, 0, 0, ctx->style.color(Color_Id::Icon_Disk)},
        {id, 0, 0, ctx->style.color(Color_Id::Icon2)},
        {id, id, 0, ctx->style.color(Color_Id::Accent)},
        {id, id, Disabled, ctx->style.color(Color_Id::Dimmer)},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty draw list, so p holds only this icon's two quads.
        tessel_renderer::reset_draw_list(h.draw_list());
        ctx->hover_id = c.hover;
        ctx->active_id = c.active;
        draw_icon(ctx, id, {0, 0, 16, 16}, "disk_small", c.options);
        std::vector<Decoded_Primitive> p = prims();
        ASSERT_EQ(p.size(), 2u);
        EXPECT_FLOAT_EQ(record<tessel_renderer::Rect_Textured_Record>(p[0]).uv0.x, 0.3f);
        EXPECT_TRUE(same(record<tessel_renderer::Rect_Textured_Record>(p[0]).color, c.expected));
        // The second layer has no colours of its own: Text, except when locked.
        Color second = c.options & Disabled ? ctx->style.color(Color_Id::Dimmer) : ctx->style.color(Color_Id::Text);
        EXPECT_TRUE(same(record<tessel_renderer::Rect_Textured_Record>(p[1]).color, second));
    }
}

TEST_F(Draw_Helpers_Test, TheRippleFadesWithinAQuarterSecondOfTheRelease) {
    const uint64_t id = 5;
    // The control was the last one pressed but is now neither active nor hovered, so only the
    // release ripple can draw.
    ctx->last_pressed_id = id;
    ctx->active_id = 0;
    ctx->hover_id = 0;
    ctx->active_out_time = 0;  // times that are exact in binary
    struct Case {
        double since_release;
        uint8_t alpha;
    };
    // At 0.1 s after the release the ripple still has alpha 6; at 0.25 s and later it is 0, yet it
    // is still drawn as one primitive.
    for (Case c : {Case{0.1, 6}, Case{0.25, 0}, Case{1.0, 0}}) {
        tessel_renderer::reset_draw_list(h.draw_list());
        ctx->current_time = c.since_release;
        draw_control_highlight(ctx, id, {10, 10, 40, 20}, 0);
        std::vector<Decoded_Primitive> p = prims();
        ASSERT_EQ(p.size(), 1u) << c.since_release;
        EXPECT_EQ(record<tessel_renderer::Rect_Rounded_Record>(p[0]).color.a, c.alpha) << c.since_release;
        // The ripple is twice the control's 40 px width.
        EXPECT_EQ(record<tessel_renderer::Rect_Rounded_Record>(p[0]).size.x, 80);
    }
    tessel_renderer::reset_draw_list(h.draw_list());
    // A control other than the last one pressed draws no ripple at all.
    draw_control_highlight(ctx, id + 1, {10, 10, 40, 20}, 0);
    EXPECT_TRUE(prims().empty());
}

TEST_F(Draw_Helpers_Test, ALinkBetweenEqualHeightsIsStraight) {
    for (double scale : {1.0, 2.0}) {
        // Endpoints at the same height give control points equal to the endpoints, at either
        // scale.
        Bezier_Controls c = bezier_link_control_points(scale, {300, 50}, {10, 50});
        EXPECT_EQ(c.c1, (std::array{300, 50}));
        EXPECT_EQ(c.c2, (std::array{10, 50}));
    }
    // Backwards and across: the tangents lengthen, never past the short-distance easing.
    Bezier_Controls bent = bezier_link_control_points(1.0, {300, 0}, {0, 200});
    EXPECT_EQ(bent.c1, (std::array{384, 0}));  // (1.8 + 1) x 1 x 30
    // Mirrored: the end's control point lies 84 px to the left of its x of 0.
    EXPECT_EQ(bent.c2, (std::array{-84, 200}));
}

TEST_F(Draw_Helpers_Test, BorderStripsMeetWithoutOverlap) {
    // At scale 2 the border strips are 2 px thick, as the area check below shows.
    ctx->style.scale = 2;
    draw_rect_border(ctx, {5, 5, 1, 1}, {1, 2, 3, 255});
    std::vector<Decoded_Primitive> p = prims();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(record<tessel_renderer::Rect_Record>(p[1]).size.x, 1);  // right strip: width 1, not 2
    // The top strip is likewise cut to the rect's 1 px height.
    EXPECT_EQ(record<tessel_renderer::Rect_Record>(p[0]).size.y, 1);

    tessel_renderer::reset_draw_list(h.draw_list());
    draw_rect_border(ctx, {0, 0, 10, 6}, {1, 2, 3, 255});
    p = prims();
    ASSERT_EQ(p.size(), 4u);
    // Sums the strip areas: with 2 px strips the hole is (10 - 4) x (6 - 4) = 12, so 48 means no
    // pixel is covered twice.
    int64_t area = 0;
    for (const auto& prim : p) {
        const auto& r = record<tessel_renderer::Rect_Record>(prim);
        area += int64_t(r.size.x) * int64_t(r.size.y);
    }
    EXPECT_EQ(area, 10 * 6 - 6 * 2);  // the frame exactly, each pixel once
}

TEST_F(Draw_Helpers_Test, FlowingWordsWrapAtTheSpanWidth) {
    std::vector<Rect> words;
    Flow_Text_State state{.color = {255, 255, 255, 255}, .on_word = [&](Rect r) { words.push_back(r); }};
    // x 100, y 200, width 50: "abc" takes 30 px and "de" 20 px, so "de" ends exactly at 150.
    const Flow_Text_Span span{100, 200, 50};
    for (std::string_view word : {"abc", "de", "", "fgh"}) flow_text_span(ctx, &state, span, word);
    const int32_t height = int32_t(ctx->style.font(Font_Id::Font)->character_height);
    const int32_t line = int32_t(height * ctx->style.line_height);
    ASSERT_EQ(words.size(), 3u);  // the empty word is skipped
    EXPECT_EQ(words[0], (Rect{100, 200, 30, height}));
    EXPECT_EQ(words[1], (Rect{130, 200, 20, height}));  // ends exactly at the width: same line
    EXPECT_EQ(words[2], (Rect{100, 200 + line, 30, height}));
    // Two lines: the first line's advance plus the glyph height of the last line.
    EXPECT_EQ(state.block_height, height + line);
}

TEST_F(Draw_Helpers_Test, TheAttentionFrameFadesItsCornersIndependently) {
    ctx->current_time = 0;
    // At time 0 every animated cosine is 1, so all four corners share one alpha.
    draw_attention_rect(ctx, {0, 0, 40, 20}, {200, 100, 50, 255}, 1.0);
    std::vector<Decoded_Primitive> p = prims();
    ASSERT_EQ(p.size(), 2u);
    ASSERT_EQ(p[0].kind, Prim_Kind::Vertex);
    for (int corner = 0; corner < 4; ++corner) {
        const auto& v = tessel_harness::record_of<tessel_renderer::Vertex_Record>(
            *h.draw_list(), {p[0].kind, p[0].offset + corner * int64_t(sizeof(tessel_renderer::Vertex_Record))});
        EXPECT_EQ(v.color.a, 126);  // floor(255 x 0.333) x 1.5 while every cosine is 1
        EXPECT_EQ(v.color.r, 200);
    }
    EXPECT_EQ(p[1].kind, Prim_Kind::Rect_Rounded_Outline);
    // Each of the quad's six codes names the record of its own corner.
    const tessel_renderer::Draw_List& list = *h.draw_list();
    // The first command that has vertices is the attention quad.
    auto first_run = std::find_if(list.commands.begin(), list.commands.end(), [](const auto& c) { return c.vertex_count > 0; });
    ASSERT_NE(first_run, list.commands.end());
    for (int i = 0; i < 6; ++i) {
        const tessel_renderer::Vertex code = list.vertex_buffer[first_run->vertex_offset + i];
        const uint32_t corner = tessel_renderer::QUAD_CORNERS[i];
        // A vertex's bits above the low 8, times 4, give the byte offset of its corner's record;
        // QUAD_CORNERS maps each of the six vertices to a corner.
        EXPECT_EQ(int64_t(code >> 8) * 4, p[0].offset + corner * int64_t(sizeof(tessel_renderer::Vertex_Record)));
    }
    const auto& bottom_right = tessel_harness::record_of<tessel_renderer::Vertex_Record>(
        list, {p[0].kind, p[0].offset + 2 * int64_t(sizeof(tessel_renderer::Vertex_Record))});
    // Corner 2 is the bottom-right one, at the rect's far corner (40, 20).
    EXPECT_EQ(bottom_right.position.x, 40);
    EXPECT_EQ(bottom_right.position.y, 20);
}

TEST_F(Draw_Helpers_Test, AStatRowFillsItsCellAndAlignsTheValueRight) {
    draw_stat_row(ctx, "ab", "12");
    const Layout& layout = ctx->layout_stack.back();
    ASSERT_EQ(layout.drawn.count, 1);
    const Rect cell = layout.drawn.items[0];
    std::vector<Decoded_Primitive> p = prims();
    // One fill, two glyphs for "ab" and two glyphs for "12".
    ASSERT_EQ(p.size(), 5u);
    ASSERT_EQ(p[0].kind, Prim_Kind::Rect);  // square corners
    const auto& fill = record<tessel_renderer::Rect_Record>(p[0]);
    EXPECT_TRUE(same(fill.color, ctx->style.color(Color_Id::Widget)));
    EXPECT_EQ(fill.position.x, cell.x);
    EXPECT_EQ(fill.size.x, cell.w);
    const auto& label = record<tessel_renderer::Rect_Textured_Record>(p[1]);
    const auto& value = record<tessel_renderer::Rect_Textured_Record>(p[3]);
    EXPECT_TRUE(same(label.color, ctx->style.color(Color_Id::Text_Dim)));
    EXPECT_TRUE(same(value.color, ctx->style.color(Color_Id::Text)));
    // The value ends Padding_X before the row's right edge, whatever the label's column.
    const int32_t padding = ctx->style.size(Size_Id::Padding_X);
    // The label starts one padding in, and the 20 px value ends one padding before the right edge,
    // so the gap is w - 20 - 2 x padding.
    EXPECT_EQ(value.position.x - label.position.x, float(cell.w - 20 - 2 * padding));

    // Rows stack below each other; only the first 16 cells are kept.
    for (int i = 0; i < 16; i++) draw_stat_row(ctx, "a", "1");
    // Seventeen rows are drawn in all, but the drawn list stops at its capacity.
    EXPECT_EQ(layout.drawn.count, LAYOUT_CAPACITY);
    const Rect second = layout.drawn.items[1];
    EXPECT_EQ(second.y, cell.y + cell.h + ctx->style.size(Size_Id::Spacing_Y));
    EXPECT_EQ(second.x, cell.x);
    // The next cell lies two row pitches below item 15: one pitch for the 17th row, which is not
    // kept, and one for the cell after it.
    EXPECT_EQ(layout_next(ctx).y, layout.drawn.items[15].y + 2 * (cell.h + ctx->style.size(Size_Id::Spacing_Y)));
}

}  // namespace
}  // namespace tessel
