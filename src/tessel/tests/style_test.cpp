/*
 * Checks the style machinery of a Context: how pushed sizes resolve to pixels under the style
 * scale, and that each pop undoes its matching push across the separate size, colour and font
 * stacks. It also pins values and enum names of the initial style and the fallback value format.
 * It checks clip rects that intersect their parent and drop the rounded corners of cut sides, and
 * the defaults create_context fills in. Most tests work on a bare Context; the clip tests use a
 * harness whose draw list records each clip push.
 */
#include <gtest/gtest.h>

#include "tessel/context.h"
#include "tessel/harness/harness.h"
#include "tessel/options.h"
#include "tessel/string_conversion/value_format.h"
#include "tessel/style_stack.h"

namespace tessel {
namespace {

// A non-negative px value is multiplied by the scale, e.g. 10 at 1.5 gives 15. Small fractional
// results come out up, so 0.4 gives 1 and 2 at 1.25 gives 3. A negative px value gives its
// magnitude at any scale. Unit::of copies the named size, here 33 and unscaled by 2.0, and fill()
// resolves to 0.
TEST(Style, UnitsResolveToPixels) {
    Context ctx;
    struct Case {
        double scale;
        Unit unit;
        int32_t pixels;
    };
    ctx.style.size(Size_Id::Height) = 33;
    const Case cases[] = {
        {1.5, Unit::px(10), 15}, {1.5, Unit::px(-10), 10}, {3.0, Unit::px(-10), 10}, {0.4, Unit::px(1), 1},
        {1.25, Unit::px(2), 3},  {1.5, Unit::px(0), 0},    {2.0, Unit::of(Size_Id::Height), 33},
        {2.0, Unit::fill(), 0},
    };
    for (const Case& c : cases) {
        ctx.style.scale = c.scale;
        EXPECT_EQ(push_size(&ctx, Size_Id::Padding_X, c.unit), c.pixels) << c.scale << " " << c.unit.pixels;
        EXPECT_EQ(ctx.style.size(Size_Id::Padding_X), c.pixels);
        // Popping after each case returns Padding_X to what it was, so every case starts from the
        // same style.
        pop_size(&ctx);
    }
}

TEST(Style, PopsRestoreWhatPushesReplaced) {
    Context ctx;
    ctx.style = initial_style();
    const Style before = ctx.style;
    push_size(&ctx, Size_Id::Spacing_X, Unit::px(-3));
    push_color(&ctx, Color_Id::Text, {1, 2, 3, 4});
    push_font(&ctx, Font_Id::Font, reinterpret_cast<tessel_renderer::Font*>(0x10));
    // A second push on the same size stacks on the first; popping it brings back the 3 from the -3
    // pushed earlier, not the initial value.
    push_size(&ctx, Size_Id::Spacing_X, Unit::px(-7));
    pop_size(&ctx);
    EXPECT_EQ(ctx.style.size(Size_Id::Spacing_X), 3);
    pop_font(&ctx);
    pop_color(&ctx);
    pop_size(&ctx);
    // Pops run in reverse push order across three separate stacks, and all of them must end empty.
    EXPECT_EQ(ctx.style.sizes, before.sizes);
    EXPECT_EQ(ctx.style.color(Color_Id::Text).a, before.color(Color_Id::Text).a);
    EXPECT_EQ(ctx.style.font(Font_Id::Font), nullptr);
    EXPECT_TRUE(ctx.size_stack.empty() && ctx.color_stack.empty() && ctx.font_stack.empty());
}

TEST(Style, InitialStyleAndNames) {
    const Style s = initial_style();
    EXPECT_EQ(s.size(Size_Id::Content_Padding_X), 24);
    EXPECT_EQ(s.size(Size_Id::Tool_Button_Size), 36);
    EXPECT_EQ(s.size(Size_Id::Param_Width2), 0);
    EXPECT_EQ(s.font_sizes[size_t(Font_Id::Font_Huge_Bold)], 24);
    EXPECT_EQ(s.color(Color_Id::Accent).b, 215);
    EXPECT_EQ(s.color(Color_Id::Almost_White).a, 0);
    EXPECT_EQ(s.color(Color_Id::Node_Export).r, 142);
    EXPECT_EQ(binser::enum_name(Color_Id::Node_Particles), "Node_Particles");
    EXPECT_EQ(binser::enum_from_name<Color_Id>("Node_Camera"), Color_Id::Node_Camera);
    // enum_from_name matches names case-sensitively: the lowercase spelling yields an empty
    // result.
    EXPECT_FALSE(binser::enum_from_name<Color_Id>("node_camera"));
    EXPECT_EQ(binser::enum_name(Key::Kp_Decimal), "Kp_Decimal");
    // Pins the integer value of F1, so a reordering of Key shows up here.
    EXPECT_EQ(int(Key::F1), 84);
}

TEST(Style, ValueFormatDefaultsOnlyWhenEmpty) {
    const Value_Format fallback = value_format_or_default({});
    ASSERT_NE(fallback.format, nullptr);
    EXPECT_EQ(fallback.format(fallback.data, 1.5), string_conversion::format_value("%f", 1.5));
    // The default parser evaluates the arithmetic and ignores the trailing unit text: 2*3 px gives
    // 6.
    EXPECT_DOUBLE_EQ(fallback.parse(fallback.data, "2*3 px").value, 6.0);
    int marker = 0;
    const Value_Format own{nullptr, nullptr, &marker};
    // A format with null callbacks but its own data pointer comes back with that same data, so it
    // is not treated as empty.
    EXPECT_EQ(value_format_or_default(own).data, &marker);
}

class Clip : public ::testing::Test {
protected:
    tessel_harness::Harness h;
    Context* ctx = h.ctx();
    // Latest clip record of the harness draw list, which each push_clip_rect adds to.
    const tessel_renderer::Clip_Rect_Info& draw_list_top() { return h.draw_list()->clip_rect_stack.back(); }
};

TEST_F(Clip, ACutSideLosesItsRoundedCorners) {
    tessel_renderer::reset_draw_list(h.draw_list());
    // The base clip is pushed without intersecting and without corner options, giving the full
    // corner mask 15 that the cases below drop bits from.
    push_clip_rect(ctx, {100, 100, 200, 200}, false, 0);
    EXPECT_EQ(draw_list_top().corners, 15);

    struct Case {
        Rect rect;
        uint64_t options;
        Rect clipped;
        uint8_t corners;
    };
    // Each case intersects with the 200x200 base at 100,100. For example {50,120,100,50} keeps x
    // from 100 to 150 and becomes {100,120,50,50}. A disjoint rect keeps its position with zero
    // size.
    const Case cases[] = {
        {{50, 120, 100, 50}, 0, {100, 120, 50, 50}, 6},       // beyond the left
        {{150, 50, 50, 100}, 0, {150, 100, 50, 50}, 12},      // beyond the top
        {{250, 120, 100, 50}, 0, {250, 120, 50, 50}, 9},      // beyond the right
        {{150, 250, 50, 100}, 0, {150, 250, 50, 50}, 3},      // beyond the bottom
        {{120, 120, 50, 50}, Top_Corners_Only, {120, 120, 50, 50}, 3},
        {{120, 120, 50, 50}, Top_Corners_Only | Left_Corners_Only, {120, 120, 50, 50}, 1},
        {{120, 120, 50, 50}, Square_Corners, {120, 120, 50, 50}, 0},
        {{400, 400, 10, 10}, 0, {400, 400, 0, 0}, 0},          // disjoint: empty
    };
    for (const Case& c : cases) {
        push_clip_rect(ctx, c.rect, true, c.options);
        EXPECT_EQ(ctx->clip_stack.back(), c.clipped);
        // The corner mask is compared only for rounded, non-empty clips.
        if (!(c.options & Square_Corners) && c.clipped.w > 0) {
            EXPECT_EQ(draw_list_top().corners, c.corners);
        }
        pop_clip_rect(ctx);
    }
    // Nothing is inside an empty clip.
    push_clip_rect(ctx, {400, 400, 10, 10}, true, 0);
    const Rect empty = ctx->clip_stack.back();
    EXPECT_FALSE(rect_contains(empty, empty.x, empty.y));
    pop_clip_rect(ctx);
    // This second pop removes the base clip pushed before the cases, leaving the stack empty.
    pop_clip_rect(ctx);
    EXPECT_TRUE(ctx->clip_stack.empty());
}

TEST(Context, CreationGivesUsableDefaults) {
    const tessel_session::Backend* sessions[] = {&tessel_session::null_backend};
    Context_Options options;
    options.session = "null";
    options.session_backends = sessions;
    // Style values given in the options become both the live style and default_style.
    options.style.size(Size_Id::Height) = 30;
    auto ctx = create_context(options);
    EXPECT_EQ(ctx->style.sizes, ctx->default_style.sizes);
    EXPECT_EQ(ctx->style.size(Size_Id::Height), 30);
    // Layout stack storage is reserved ahead, at least 64 entries.
    EXPECT_GE(ctx->layout_stack.capacity(), 64u);
    EXPECT_EQ(ctx->text_edit_state.ctx, ctx.get());
    EXPECT_EQ(ctx->io.drag_protection_delta, 5);
    // The default clipboard callbacks keep nothing: a set is dropped and a get returns an empty
    // string.
    ctx->io.set_clipboard(ctx->io.udata, "ignored");
    EXPECT_EQ(ctx->io.get_clipboard(ctx->io.udata), "");
    EXPECT_EQ(ctx->session_ctx.backend, &tessel_session::null_backend);
    EXPECT_GT(now(ctx.get()), 0);
    // fini_context runs while ctx still owns the Context; the session is finished separately
    // afterwards, and the unique_ptr frees the Context at scope end.
    fini_context(ctx.get());
    tessel_session::fini(&ctx->session_ctx);
}

}  // namespace
}  // namespace tessel
