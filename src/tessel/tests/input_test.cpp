/*
 * Checks the input layer on a bare Context. It covers cheat codes matching the latest keys, the
 * split between per-frame clearing and a full reset in reset_input, UTF-8 decoding of typed text,
 * and rounding in apply_content_scale.
 */
#include <gtest/gtest.h>

#include "tessel/context.h"
#include "tessel/input.h"

namespace tessel {
namespace {

int fired = 0;

TEST(Input, CheatCodesFireOnTheirLastKeys) {
    Context ctx;
    fired = 0;
    const Key code[] = {Key::Up, Key::Up, Key::Down, Key::A, Key::B};
    register_cheat_code(&ctx, code, [] { ++fired; });
    // After Z, Up and then the code's own Up, Up, Down, A, B, the last five keys form the code, so
    // the extra Up before it does not block the match.
    for (Key k : {Key::Z, Key::Up}) input_key_down(&ctx, k, false);
    for (int round = 0; round < 2; ++round)
        for (Key k : code) input_key_down(&ctx, k, false);
    // Two runs back to back fire twice, once on each final B.
    EXPECT_EQ(fired, 2);
    // The buffer stays at 32 entries although only twelve keys were pressed, so it is
    // fixed-length.
    EXPECT_EQ(ctx.io.cheat_code.key_buffer.size(), 32u);
}

TEST(Input, ResetClearsTheFrameAndFullResetLetsGo) {
    Context ctx;
    input_key_down(&ctx, Key::Left_Ctrl, false);
    input_key_down(&ctx, Key::S, false);
    EXPECT_EQ(ctx.io.pressed_key_stroke, (Key_Stroke{set_of(Modifier_Key::Ctrl), Key::S}));
    input_key_up(&ctx, Key::Left_Ctrl);
    input_text(&ctx, "s");
    input_dropped_file(&ctx, "/tmp/a.fumo");
    ctx.io.global_mouse_click._ready = true;
    // Ctrl was released in this frame, yet its tap still counts until the frame is reset.
    EXPECT_TRUE(ctx.io.modifiers.has(Modifier_Key::Ctrl));  // a tap is seen in its frame

    ctx.current_time = 4;
    // A partial reset drops per-frame input (presses, text, dropped files, the stroke, released
    // modifiers) but keeps keys still held, so S stays down.
    reset_input(&ctx, false);
    EXPECT_FALSE(ctx.io.modifiers.has(Modifier_Key::Ctrl));
    EXPECT_TRUE(ctx.io.key_pressed.empty());
    EXPECT_TRUE(ctx.io.key_down.has(Key::S));
    EXPECT_TRUE(ctx.io.text.empty() && ctx.io.dropped_files.empty());
    EXPECT_EQ(ctx.io.pressed_key_stroke, Key_Stroke{});
    // Because S is held, the reset stamps last_input_time with current_time.
    EXPECT_EQ(ctx.io.last_input_time, 4);  // S is still held
    EXPECT_TRUE(ctx.io.global_mouse_click.complete);
    reset_input(&ctx, false);
    // A ready global click becomes complete on one reset and is cleared on the next.
    EXPECT_FALSE(ctx.io.global_mouse_click.complete);  // complete for exactly one frame

    reset_input(&ctx, true);
    // A full reset also lets go of held keys.
    EXPECT_TRUE(ctx.io.key_down.empty());
}

TEST(Input, TextDecodesUtf8WithReplacement) {
    Context ctx;
    // The expected string fixes how many replacement characters each malformed sequence yields, so
    // a change in how decoding resumes after bad bytes shows up here.
    input_text(&ctx, "a\xC3\xA9\xFF\xE2\x82\xAC\xF0\x9F\x98\x80\xC0\x80\xED\xA0\x80\xE2\x82");
    const std::u32string expected = U"a\u00E9\uFFFD\u20AC\U0001F600\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD";
    EXPECT_EQ(std::u32string(ctx.io.text.begin(), ctx.io.text.end()), expected);
}

TEST(Input, ContentScaleRoundsUpAndKeepsOnePixel) {
    Style base;
    base.sizes.fill(0);
    base.sizes[0] = 1;
    base.sizes[1] = 10;
    base.font_sizes.fill(15);
    Style style = base;
    // Sizes 1 and 10 and font size 15 scaled by 1.5 give 1.5, 15 and 22.5, expected as 2, 15 and
    // 23. A size of 0 comes out as 1.
    apply_content_scale(&style, base, 1.5);
    EXPECT_EQ(style.sizes[0], 2);
    EXPECT_EQ(style.sizes[1], 15);
    EXPECT_EQ(style.sizes[2], 1);
    EXPECT_EQ(style.font_sizes[0], 23);
    EXPECT_EQ(style.scale, 1.5);
}

}  // namespace
}  // namespace tessel
