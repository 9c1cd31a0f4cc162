/*
 * Feeds hand-made SDL events through the event processor without a window and checks the input
 * record. It covers modifier taps, unmapped and repeated keys, text, file drops, resizes, focus
 * loss, quit, cheat codes, and mouse presses and wheels under the mouse rules. Each test starts
 * from a flushed queue.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "tessel/context.h"
#include "tessel/input.h"
#include "tessel/sdl/events.h"
#include "tessel/shortcuts.h"

namespace tessel_sdl {
namespace {

using tessel::Key;
using tessel::Modifier_Key;

// SDL's event queue without a window: events are pushed as the window system would send them.
struct Events : ::testing::Test {
    tessel::Context ctx;
    Platform_State state;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Drops events left over from earlier tests.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        state.ctx = &ctx;
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // SDL_PushEvent returns 1 when the event was queued.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void key(Uint32 type, SDL_Keycode keycode, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = keycode;
        e.key.repeat = repeat;
        push(e);
    }
    void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        push(e);
    }
    void window(Uint8 kind, Sint32 a = 0, Sint32 b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        e.window.data1 = a;
        e.window.data2 = b;
        push(e);
    }
};

// The presses and releases of both keys arrive in one batch, yet Ctrl still shows as a modifier
// and the stroke is Ctrl+S until reset_input clears it. A second call with an empty queue reports
// no input.
TEST_F(Events, ModifierTapIsSeenWithinItsFrame) {
    key(SDL_KEYDOWN, SDLK_LCTRL);
    key(SDL_KEYDOWN, SDLK_s);
    key(SDL_KEYUP, SDLK_s);
    key(SDL_KEYUP, SDLK_LCTRL);
    EXPECT_TRUE(process_events(&state));
    EXPECT_TRUE(ctx.io.modifiers.has(Modifier_Key::Ctrl));
    EXPECT_EQ(ctx.io.pressed_key_stroke, (tessel::Key_Stroke{tessel::set_of(Modifier_Key::Ctrl), Key::S}));
    EXPECT_TRUE(ctx.io.key_released.has(Key::S));
    tessel::reset_input(&ctx, false);
    EXPECT_TRUE(ctx.io.modifiers.empty());
    EXPECT_FALSE(process_events(&state));
}

TEST_F(Events, UnmappedKeysAndRepeats) {
    // The quote key has no entry and gives no Apostrophe. Keypad Enter stays distinct from Return.
    key(SDL_KEYDOWN, SDLK_QUOTE);
    key(SDL_KEYDOWN, SDLK_KP_ENTER);
    key(SDL_KEYDOWN, SDLK_a, 1);
    process_events(&state);
    EXPECT_FALSE(ctx.io.key_pressed.has(Key::Apostrophe));
    EXPECT_TRUE(ctx.io.key_pressed.has(Key::Kp_Enter));
    EXPECT_FALSE(ctx.io.key_pressed.has(Key::Return));
    EXPECT_TRUE(ctx.io.key_pressed.has(Key::A));  // a repeat is a press too
    EXPECT_TRUE(ctx.io.key_repeat.has(Key::A));
    EXPECT_FALSE(ctx.io.key_repeat.has(Key::Kp_Enter));
}

TEST_F(Events, TextDropsFocusSizeAndQuit) {
    // The valid sequence becomes its one code point, and the lone invalid byte becomes the
    // replacement character.
    text("\xC3\xA9");
    text("\xFF");
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup("/tmp/one.fumo");
    push(drop);
    drop.drop.file = SDL_strdup("/tmp/two.fumo");
    push(drop);
    window(SDL_WINDOWEVENT_RESIZED, 640, 480);
    // Only the first resize sticks: the second, 100 high, leaves the size at 640 × 480.
    window(SDL_WINDOWEVENT_RESIZED, 640, 100);
    process_events(&state);
    EXPECT_EQ(std::u32string(ctx.io.text.begin(), ctx.io.text.end()), U"\u00E9\uFFFD");
    EXPECT_EQ(ctx.io.dropped_files, (std::vector<std::string>{"/tmp/one.fumo", "/tmp/two.fumo"}));
    EXPECT_EQ(ctx.io.window_size, (std::array<int32_t, 2>{640, 480}));

    key(SDL_KEYDOWN, SDLK_x);
    process_events(&state);
    EXPECT_TRUE(ctx.io.key_down.has(Key::X));
    // Losing focus releases every held key.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    process_events(&state);
    EXPECT_TRUE(ctx.io.key_down.empty());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    process_events(&state);
    EXPECT_TRUE(tessel::shortcut_performed(&ctx, "quit"));
}

// The callback is a lambda without captures, so its counter lives at namespace scope and is reset
// at the start of the test.
int fired = 0;

TEST_F(Events, CheatCodeTypedTwiceFiresTwice) {
    fired = 0;
    const Key code[] = {Key::F, Key::U, Key::M, Key::O, Key::Key_2};
    // Matching starts over after each completion, so the two rounds fire twice.
    tessel::register_cheat_code(&ctx, code, [] { ++fired; });
    for (int round = 0; round < 2; ++round)
        for (SDL_Keycode k : {SDLK_f, SDLK_u, SDLK_m, SDLK_o, SDLK_2}) {
            key(SDL_KEYDOWN, k);
            key(SDL_KEYUP, k);
        }
    process_events(&state);
    EXPECT_EQ(fired, 2);
}

TEST_F(Events, MouseEventsFollowTheMouseRules) {
    ctx.io.use_middle_click_emulation = true;
    ctx.style.scale = 1;
    // Alt alone with emulation on turns the left press into Middle. One notch at scale 1 adds 40
    // pixels on the vertical axis, because only Shift alone redirects it.
    key(SDL_KEYDOWN, SDLK_LALT);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 40;
    push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(e);
    process_events(&state);
    EXPECT_TRUE(ctx.io.mouse_down.has(tessel::Mouse_Button::Middle));
    EXPECT_EQ(ctx.io.mouse_pos, (std::array<int32_t, 2>{30, 40}));
    EXPECT_EQ(ctx.io.scroll_delta, (std::array<int32_t, 2>{0, 40}));
}

}  // namespace
}  // namespace tessel_sdl
