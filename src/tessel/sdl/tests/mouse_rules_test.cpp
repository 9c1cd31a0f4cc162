/*
 * Tests the mouse rules that turn platform mouse events into tessel Io state, and the window hit
 * test. A table of timed presses, releases and wheel events checks the button the first press
 * counts as, the final click count, and the scroll delta and steps. Another test checks when drag
 * protection ends. A last table checks which corner, edge, caption or client area a point falls
 * in, given maximized, button-held and title-bar flags.
 */
#include <gtest/gtest.h>

#include "tessel/sdl/mouse_rules.h"

namespace tessel_sdl {
namespace {

using tessel::Modifier_Key;
using tessel::Mouse_Button;
using Kind = Mouse_Event_Kind;

// The time, in seconds, is passed to apply_mouse_event, and the double-click rule compares it
// between presses.
struct Timed_Event {
    double time;
    Mouse_Event event;
};

struct Expected {
    Mouse_Button down_after_first;  // the button the first press counts as
    int64_t click_count;            // after the last press
    std::array<int32_t, 2> scroll_delta;
    std::array<int32_t, 2> scroll_steps;
};

struct Case {
    const char* name;
    tessel::Modifiers modifiers;
    double scale;
    std::vector<Timed_Event> events;
    Expected expected;
};

Mouse_Event press_at(int32_t x, int32_t y, Mouse_Button b = Mouse_Button::Left) { return {Kind::Press, {x, y}, b}; }
Mouse_Event release_at(int32_t x, int32_t y, Mouse_Button b = Mouse_Button::Left) { return {Kind::Release, {x, y}, b}; }
// Wheel events carry only a delta; their position and button stay default.
Mouse_Event wheel(Kind kind, int32_t delta) { return {kind, {}, {}, delta}; }

// A second press 0.40 s after the first and 2 px off on each axis counts as a double click, while
// 0.41 s or 3 px does not. With Alt alone and emulation on, the press becomes the middle button. A
// wheel delta of 120 at scale 1.5 scrolls 120 * 1.5 / 3 = 60 with one step, and -240 at scale 1
// gives -80 with two steps. Shift moves the delta to x while the steps stay in y. The tilt wheel
// gives 120 in x and no steps.
TEST(Mouse_Rules, EventsAsATable) {
    using tessel::set_of;
    const Case cases[] = {
        {"double click at 0.40 s within 2 px", {}, 1,
         {{1.0, press_at(10, 10)}, {1.1, release_at(10, 10)}, {1.4, press_at(12, 8)}},
         {Mouse_Button::Left, 2, {}, {}}},
        {"no double click at 0.41 s", {}, 1,
         {{1.0, press_at(10, 10)}, {1.1, release_at(10, 10)}, {1.41, press_at(10, 10)}},
         {Mouse_Button::Left, 1, {}, {}}},
        {"no double click 3 px away", {}, 1,
         {{1.0, press_at(10, 10)}, {1.1, release_at(10, 10)}, {1.2, press_at(13, 10)}},
         {Mouse_Button::Left, 1, {}, {}}},
        {"no double click with another button", {}, 1,
         {{1.0, press_at(10, 10)}, {1.1, release_at(10, 10)}, {1.2, press_at(10, 10, Mouse_Button::Right)}},
         {Mouse_Button::Left, 1, {}, {}}},
        {"alt alone emulates the middle button", set_of(Modifier_Key::Alt), 1,
         {{1.0, press_at(5, 5)}},
         {Mouse_Button::Middle, 1, {}, {}}},
        {"alt and ctrl stay left", set_of(Modifier_Key::Alt, Modifier_Key::Ctrl), 1,
         {{1.0, press_at(5, 5)}},
         {Mouse_Button::Left, 1, {}, {}}},
        {"wheel: scale/3 per delta, one step", {}, 1.5,
         {{1.0, wheel(Kind::Wheel, 120)}},
         {Mouse_Button::Left, 0, {0, 60}, {0, 1}}},
        {"wheel down two notches", {}, 1,
         {{1.0, wheel(Kind::Wheel, -240)}},
         {Mouse_Button::Left, 0, {0, -80}, {0, -2}}},
        {"shift makes the wheel horizontal", set_of(Modifier_Key::Shift), 1,
         {{1.0, wheel(Kind::Wheel, 120)}},
         {Mouse_Button::Left, 0, {40, 0}, {0, 1}}},
        {"tilt wheel moves three times as far", {}, 1,
         {{1.0, wheel(Kind::Tilt_Wheel, 120)}},
         {Mouse_Button::Left, 0, {120, 0}, {}}},
    };
    for (const Case& c : cases) {
        tessel::Io io;
        io.use_middle_click_emulation = true;
        io.drag_protection_delta = 4;
        io.modifiers = c.modifiers;
        bool first_press = true;
        for (const Timed_Event& te : c.events) {
            apply_mouse_event(io, te.event, te.time, c.scale);
            // The first press is checked to hold only its expected button, then released in place.
            // The button is then marked down again before the rest of the case's events.
            if (te.event.kind == Kind::Press && first_press) {
                first_press = false;
                EXPECT_TRUE(io.mouse_down.has(c.expected.down_after_first)) << c.name;
                EXPECT_EQ(io.mouse_down.bits, tessel::Mouse_Buttons::bit(c.expected.down_after_first)) << c.name;
                // The release of an emulated press lets go of the middle button too.
                apply_mouse_event(io, release_at(te.event.pos[0], te.event.pos[1]), te.time, c.scale);
                EXPECT_TRUE(io.mouse_down.empty()) << c.name;
                EXPECT_TRUE(io.mouse_released.has(c.expected.down_after_first)) << c.name;
                io.mouse_down.add(c.expected.down_after_first);
            }
        }
        EXPECT_EQ(io.click_count, c.expected.click_count) << c.name;
        EXPECT_EQ(io.scroll_delta, c.expected.scroll_delta) << c.name;
        EXPECT_EQ(io.scroll_steps, c.expected.scroll_steps) << c.name;
    }
}

// Drag protection starts with the press. (13, 7) is 3 px off on each axis and keeps it, while (10,
// 14) is 4 px down and ends it, so reaching the delta is enough.
TEST(Mouse_Rules, DragProtectionEndsAtTheDelta) {
    tessel::Io io;
    io.drag_protection_delta = 4;
    apply_mouse_event(io, press_at(10, 10), 0, 1);
    EXPECT_TRUE(io.mouse_drag_protection);
    apply_mouse_event(io, {Kind::Move, {13, 7}}, 0, 1);
    EXPECT_TRUE(io.mouse_drag_protection);
    apply_mouse_event(io, {Kind::Move, {10, 14}}, 0, 1);
    EXPECT_FALSE(io.mouse_drag_protection);
}

// When maximized, a corner point is Client, or Caption on the title bar. The same holds while a
// button is held, even at the bottom-right corner. At x 100 on the title bar, y 5 is still the Top
// edge and y 6 is Caption.
TEST(Mouse_Rules, HitTestTable) {
    struct Hit_Case {
        std::array<int32_t, 2> pos;
        bool maximized, button_down, title_bar;
        Hit_Area area;
    };
    // A 200 x 100 window with borders of 2 x 3 pixels.
    const Hit_Case cases[] = {
        {{0, 0}, false, false, false, Hit_Area::Top_Left},
        {{199, 0}, false, false, false, Hit_Area::Top_Right},
        {{100, 5}, false, false, true, Hit_Area::Top},
        {{100, 6}, false, false, true, Hit_Area::Caption},
        {{0, 99}, false, false, false, Hit_Area::Bottom_Left},
        {{199, 99}, false, false, false, Hit_Area::Bottom_Right},
        {{100, 95}, false, false, false, Hit_Area::Bottom},
        {{3, 50}, false, false, false, Hit_Area::Left},
        {{195, 50}, false, false, false, Hit_Area::Right},
        {{100, 50}, false, false, false, Hit_Area::Client},
        {{0, 0}, true, false, false, Hit_Area::Client},
        {{0, 0}, true, false, true, Hit_Area::Caption},
        {{0, 0}, false, true, false, Hit_Area::Client},
        {{199, 99}, false, true, true, Hit_Area::Caption},
    };
    for (const Hit_Case& c : cases) {
        const Hit_Test_Input in{c.pos, {200, 100}, 3, c.maximized, c.button_down, c.title_bar};
        EXPECT_EQ(hit_test(in), c.area) << c.pos[0] << "," << c.pos[1] << " max " << c.maximized << " down "
                                        << c.button_down;
    }
}

}  // namespace
}  // namespace tessel_sdl
