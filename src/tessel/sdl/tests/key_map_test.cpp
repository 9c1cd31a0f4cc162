/*
 * Tests the table that maps SDL keycodes to tessel keys, and the SDL-to-tessel mouse button
 * mapping. Each keycode appears once, and every key except Apostrophe and Invalid is reachable.
 * Keypad period and keypad decimal both give Kp_Decimal. Keycodes without an entry, such as
 * SDLK_QUOTE, SDLK_PRINTSCREEN or an upper-case 'A', give nullopt.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_mouse.h>

#include <set>

#include "tessel/sdl/key_map.h"

namespace tessel_sdl {
namespace {

using tessel::Key;

TEST(Key_Map, EveryKeyButApostropheAndInvalidHasOneEntry) {
    const auto entries = key_map_entries();
    EXPECT_EQ(entries.size(), 99u);  // 98, and keypad period beside keypad decimal
    std::set<int32_t> keycodes;
    std::set<Key> keys;
    for (const Key_Map_Entry& e : entries) {
        keycodes.insert(e.keycode);
        keys.insert(e.key);
    }
    EXPECT_EQ(keycodes.size(), entries.size());
    // 99 distinct keycodes land on KEY_COUNT - 2 distinct keys, so exactly one key has two
    // keycodes.
    EXPECT_EQ(keys.size(), size_t(tessel::KEY_COUNT - 2));
    EXPECT_FALSE(keys.contains(Key::Apostrophe));
    EXPECT_FALSE(keys.contains(Key::Invalid));
}

TEST(Key_Map, Lookups) {
    struct Case {
        int32_t keycode;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {SDLK_a, Key::A},  // Shift+A arrives as the lower-case keycode
        {SDLK_z, Key::Z},
        {SDLK_0, Key::Key_0},
        {SDLK_9, Key::Key_9},
        {SDLK_F12, Key::F12},
        {SDLK_KP_ENTER, Key::Kp_Enter},
        {SDLK_RETURN, Key::Return},
        {SDLK_KP_0, Key::Kp_0},
        {SDLK_KP_9, Key::Kp_9},
        {SDLK_KP_DECIMAL, Key::Kp_Decimal},
        {SDLK_KP_PERIOD, Key::Kp_Decimal},
        {SDLK_INSERT, Key::Insert},
        {SDLK_RGUI, Key::Right_Super},
        {SDLK_DOWN, Key::Down},
        {SDLK_QUOTE, std::nullopt},
        {SDLK_PRINTSCREEN, std::nullopt},
        {SDLK_NUMLOCKCLEAR, std::nullopt},
        {'A', std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(keycode_to_key(c.keycode), c.key) << c.keycode;
}

TEST(Key_Map, MouseButtons) {
    EXPECT_EQ(sdl_button_to_mouse_button(SDL_BUTTON_LEFT), tessel::Mouse_Button::Left);
    EXPECT_EQ(sdl_button_to_mouse_button(SDL_BUTTON_MIDDLE), tessel::Mouse_Button::Middle);
    EXPECT_EQ(sdl_button_to_mouse_button(SDL_BUTTON_RIGHT), tessel::Mouse_Button::Right);
    // SDL_BUTTON_X1 has no tessel button and gives nullopt.
    EXPECT_EQ(sdl_button_to_mouse_button(SDL_BUTTON_X1), std::nullopt);
}

}  // namespace
}  // namespace tessel_sdl
