/*
 * A table-driven check of update_control. Each Case is a run of frames. Each frame gives harness
 * input, updates controls in order with the flags each must return, may push a clip around them,
 * and names the hover id expected once the frame ends. The cases show the Frame_Input fields in
 * this order: mouse position, buttons down, pressed, released, keys, then modifiers. Smaller tests
 * cover disabled controls, the hand cursor with Escape, and the debug trap flag.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tessel/harness/harness.h"
#include "tessel/interaction.h"
#include "tessel/options.h"
#include "tessel/style_stack.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using MB = Mouse_Button;

// Nonzero, since an id of 0 is the id-less area of the last case.
constexpr uint64_t A = 101, B = 202;
// RECT_A spans x 10 to 110, RECT_B x 200 to 300, and OVER_A x 50 to 150, so (60, 15) lies in both
// A and OVER_A.
constexpr Rect RECT_A{10, 10, 100, 20}, RECT_B{200, 10, 100, 20}, OVER_A{50, 10, 100, 20};
constexpr std::array<int32_t, 2> AT_A{20, 15}, AT_B{250, 15}, AWAY{500, 500};

struct Control {
    uint64_t id;
    Rect rect;
    uint32_t options;
    uint32_t expected;
};

struct Frame {
    Frame_Input input;
    std::vector<Control> controls;
    uint64_t hover_after = 0;  // the hover id once the frame has ended
    std::optional<Rect> clip = std::nullopt;
};

struct Case {
    const char* name;
    std::vector<Frame> frames;
};

const uint32_t KA = Keep_Active;

// Release away from A gives Released without Clicked. While a button is held, hover stays 0 even
// over B, and B is hovered only once the button is released. With Keep_Active, Tab releases A and
// presses B in the same frame. The wrapping Tab releases B, and A gets Pressed a frame later
// because it is updated before B. The clip of width 15 ends before AT_A's x of 20. An id-less rect
// updated after A takes the hover away, so hover ends at 0.
const Case CASES[] = {
    {"press, move off, release: Released without Clicked",
     {{{AT_A}, {{A, RECT_A, 0, Hovered}}, A},
      {{AT_A, {}, {MB::Left}}, {{A, RECT_A, 0, Pressed}}, A},
      {{AWAY, {MB::Left}}, {{A, RECT_A, 0, Held | Unhovered}}, 0},
      {{AWAY, {}, {}, {MB::Left}}, {{A, RECT_A, 0, Released}}, 0}}},
    {"press and release in one frame: Pressed and Clicked",
     {{{AT_A}, {{A, RECT_A, 0, Hovered}}, A},
      {{AT_A, {}, {MB::Left}, {MB::Left}}, {{A, RECT_A, 0, Pressed | Clicked}}, A},
      {{AT_A}, {{A, RECT_A, 0, Released}}, A}}},
    {"right click",
     {{{AT_A}, {{A, RECT_A, 0, Hovered}}, A},
      {{AT_A, {}, {MB::Right}}, {{A, RECT_A, 0, Pressed}}, A},
      {{AT_A, {}, {}, {MB::Right}}, {{A, RECT_A, 0, Released | Right_Clicked}}, A}}},
    {"the later of two overlapping controls takes the hover",
     {{{{60, 15}}, {{A, RECT_A, 0, Hovered}, {B, OVER_A, 0, Hovered}}, B},
      {{{60, 15}}, {{A, RECT_A, 0, 0}, {B, OVER_A, 0, 0}}, B}}},
    {"High_Priority wins though updated first",
     {{{{60, 15}}, {{A, RECT_A, High_Priority, Hovered}, {B, OVER_A, 0, 0}}, A},
      {{{60, 15}}, {{A, RECT_A, High_Priority, 0}, {B, OVER_A, 0, 0}}, A}}},
    {"a held button keeps B from taking the hover",
     {{{AT_A}, {{A, RECT_A, 0, Hovered}, {B, RECT_B, 0, 0}}, A},
      {{AT_A, {}, {MB::Left}}, {{A, RECT_A, 0, Pressed}, {B, RECT_B, 0, 0}}, A},
      {{AT_B, {MB::Left}}, {{A, RECT_A, 0, Held | Unhovered}, {B, RECT_B, 0, 0}}, 0},
      {{AT_B, {MB::Left}}, {{A, RECT_A, 0, Held}, {B, RECT_B, 0, 0}}, 0},
      {{AT_B, {}, {}, {MB::Left}}, {{A, RECT_A, 0, Released}, {B, RECT_B, 0, Hovered}}, B}}},
    {"Tab moves the focus and wraps past the last control",
     {{{AT_A}, {{A, RECT_A, KA, Hovered}, {B, RECT_B, KA, 0}}, A},
      {{AT_A, {}, {MB::Left}, {MB::Left}}, {{A, RECT_A, KA, Pressed | Clicked}, {B, RECT_B, KA, 0}}, A},
      {{AWAY, {}, {}, {}, {Key::Tab}}, {{A, RECT_A, KA, Unhovered | Released}, {B, RECT_B, KA, Pressed}}, 0},
      {{AWAY, {}, {}, {}, {Key::Tab}}, {{A, RECT_A, KA, 0}, {B, RECT_B, KA, Released}}, 0},
      {{AWAY}, {{A, RECT_A, KA, Pressed}, {B, RECT_B, KA, 0}}, 0}}},
    {"Shift+Tab from the first control goes to the last",
     {{{AT_A, {}, {MB::Left}, {MB::Left}}, {{A, RECT_A, KA, Hovered | Pressed | Clicked}, {B, RECT_B, KA, 0}}, A},
      {{AWAY, {}, {}, {}, {Key::Tab}, {Modifier_Key::Shift}}, {{A, RECT_A, KA, Unhovered | Released}, {B, RECT_B, KA, 0}}, 0},
      {{AWAY}, {{A, RECT_A, KA, 0}, {B, RECT_B, KA, Pressed}}, 0}}},
    {"a widget outside the clip is never hovered",
     {{{AT_A}, {{A, RECT_A, 0, 0}}, 0, Rect{0, 0, 15, 600}},
      {{AT_A, {}, {MB::Left}, {MB::Left}}, {{A, RECT_A, 0, 0}}, 0, Rect{0, 0, 15, 600}}}},
    {"an id-less area shields what lies below",
     {{{AT_A}, {{A, RECT_A, 0, Hovered}, {0, RECT_A, 0, Hovered}}, 0}}},
};

TEST(Interaction, Table) {
    for (const Case& c : CASES) {
        // A fresh harness per case, so no hover or active id leaks between cases.
        tessel_harness::Harness h;
        Context* ctx = h.ctx();
        for (size_t f = 0; f < c.frames.size(); ++f) {
            const Frame& frame = c.frames[f];
            h.begin_frame(frame.input);
            // The clip is pushed before the updates and popped before end_frame, so it applies to
            // exactly this frame's controls.
            if (frame.clip) push_clip_rect(ctx, *frame.clip, true, Square_Corners);
            for (const Control& control : frame.controls)
                EXPECT_EQ(update_control(ctx, control.id, control.rect, control.options), control.expected)
                    << c.name << ", frame " << f << ", control " << control.id;
            if (frame.clip) pop_clip_rect(ctx);
            h.end_frame();
            EXPECT_EQ(ctx->hover_id, frame.hover_after) << c.name << ", frame " << f;
        }
    }
}

TEST(Interaction, DisabledControlsNeitherAnswerNorCount) {
    tessel_harness::Harness h;
    Context* ctx = h.ctx();
    h.begin_frame({AT_A, {}, {MB::Left}});
    // Disabled beats High_Priority: no flags, no hover and no activation despite a press over the
    // rect.
    EXPECT_EQ(update_control(ctx, A, RECT_A, Disabled | High_Priority), 0u);
    // Stays at -1, so the disabled control was not counted.
    EXPECT_EQ(ctx->widget_counter, -1);
    EXPECT_EQ(ctx->hover_id, 0u);
    EXPECT_EQ(ctx->active_id, 0u);
    h.end_frame();
}

TEST(Interaction, HandCursorAndEscape) {
    tessel_harness::Harness h;
    Context* ctx = h.ctx();
    const uint32_t options = Keep_Active | Escape_Deactivates | Hand_Cursor;
    // Press and release come in one frame; Keep_Active keeps A active after the release.
    h.begin_frame({AT_A, {}, {MB::Left}, {MB::Left}});
    update_control(ctx, A, RECT_A, options);
    EXPECT_EQ(ctx->io.mouse_cursor, Mouse_Cursor::Hand);
    h.end_frame();
    EXPECT_EQ(ctx->active_id, A);  // kept after the release

    // Escape_Deactivates lets the next frame's Escape clear the active id.
    h.begin_frame({AT_A, {}, {}, {}, {Key::Escape}});
    update_control(ctx, A, RECT_A, options);
    h.end_frame();
    EXPECT_EQ(ctx->active_id, 0u);
}

TEST(Interaction, TheDebugTrapWithoutADebuggerOnlyClearsItsFlag) {
    tessel_harness::Harness h;
    Context* ctx = h.ctx();
    // A press on the control must clear the flag even with no debugger attached.
    ctx->debug_trap_next_pressed = true;
    h.begin_frame({AT_A, {}, {MB::Left}});
    update_control(ctx, A, RECT_A, 0);
    h.end_frame();
    EXPECT_FALSE(ctx->debug_trap_next_pressed);
}

}  // namespace
}  // namespace tessel
