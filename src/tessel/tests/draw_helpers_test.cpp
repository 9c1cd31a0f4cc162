#include <gtest/gtest.h>

#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/harness/harness.h"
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
        x100["disk_small2"] = x100["disk_small"];
        x100["disk_small2"].id = "disk_small2";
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
    EXPECT_TRUE(same(quad.color, PLACEHOLDER_TINT));
    EXPECT_EQ(quad.texture, uint32_t(Texture_Id::Icons));
    EXPECT_EQ(quad.position.x, 104);  // 100 + 10 - 6
    EXPECT_EQ(quad.size.x, 12);
    EXPECT_FLOAT_EQ(quad.uv0.x, 0.1f);
    ASSERT_FALSE(ctx->lookup.items.empty());
    EXPECT_EQ(ctx->lookup.items.back().type, Lookup_Item_Type::Icon);
    EXPECT_EQ(ctx->lookup.items.back().str, "no_such_icon");
    EXPECT_EQ(ctx->lookup.items.back().rect, (Rect{100, 100, 20, 20}));
}

TEST_F(Draw_Helpers_Test, ASecondLayerDrawsTwoQuadsInTheStateTint) {
    const uint64_t id = 77;
    struct Case {
        uint64_t hover, active, options;
        Color expected;
    };
    const Case cases[] = {
        {0, 0, 0, ctx->style.color(Color_Id::Icon_Disk)},
        {id, 0, 0, ctx->style.color(Color_Id::Icon2)},
        {id, id, 0, ctx->style.color(Color_Id::Accent)},
        {id, id, Disabled, ctx->style.color(Color_Id::Dimmer)},
    };
    for (const Case& c : cases) {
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
    ctx->last_pressed_id = id;
    ctx->active_id = 0;
    ctx->hover_id = 0;
    ctx->active_out_time = 0;  // times that are exact in binary
    struct Case {
        double since_release;
        uint8_t alpha;
    };
    for (Case c : {Case{0.1, 6}, Case{0.25, 0}, Case{1.0, 0}}) {
        tessel_renderer::reset_draw_list(h.draw_list());
        ctx->current_time = c.since_release;
        draw_control_highlight(ctx, id, {10, 10, 40, 20}, 0);
        std::vector<Decoded_Primitive> p = prims();
        ASSERT_EQ(p.size(), 1u) << c.since_release;
        EXPECT_EQ(record<tessel_renderer::Rect_Rounded_Record>(p[0]).color.a, c.alpha) << c.since_release;
        EXPECT_EQ(record<tessel_renderer::Rect_Rounded_Record>(p[0]).size.x, 80);
    }
    tessel_renderer::reset_draw_list(h.draw_list());
    draw_control_highlight(ctx, id + 1, {10, 10, 40, 20}, 0);
    EXPECT_TRUE(prims().empty());
}

TEST_F(Draw_Helpers_Test, ALinkBetweenEqualHeightsIsStraight) {
    for (double scale : {1.0, 2.0}) {
        Bezier_Controls c = bezier_link_control_points(scale, {300, 50}, {10, 50});
        EXPECT_EQ(c.c1, (std::array{300, 50}));
        EXPECT_EQ(c.c2, (std::array{10, 50}));
    }
    // Backwards and across: the tangents lengthen, never past the short-distance easing.
    Bezier_Controls bent = bezier_link_control_points(1.0, {300, 0}, {0, 200});
    EXPECT_EQ(bent.c1, (std::array{384, 0}));  // (1.8 + 1) x 1 x 30
    EXPECT_EQ(bent.c2, (std::array{-84, 200}));
}

TEST_F(Draw_Helpers_Test, BorderStripsMeetWithoutOverlap) {
    ctx->style.scale = 2;
    draw_rect_border(ctx, {5, 5, 1, 1}, {1, 2, 3, 255});
    std::vector<Decoded_Primitive> p = prims();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(record<tessel_renderer::Rect_Record>(p[1]).size.x, 1);  // right strip: width 1, not 2
    EXPECT_EQ(record<tessel_renderer::Rect_Record>(p[0]).size.y, 1);

    tessel_renderer::reset_draw_list(h.draw_list());
    draw_rect_border(ctx, {0, 0, 10, 6}, {1, 2, 3, 255});
    p = prims();
    ASSERT_EQ(p.size(), 4u);
    int64_t area = 0;
    for (const auto& prim : p) {
        const auto& r = record<tessel_renderer::Rect_Record>(prim);
        area += int64_t(r.size.x) * int64_t(r.size.y);
    }
    EXPECT_EQ(area, 10 * 6 - 6 * 2);  // the frame exactly, each pixel once
}

}  // namespace
}  // namespace tessel
