/*
 * Builds, at compile time, a 99-entry table from SDL keycodes to toolkit keys and exposes it as a
 * span in insertion order. Single lookups go through a hash map filled from that table on the
 * first call. Mouse buttons map by a plain switch. An unmapped keycode or button gives an empty
 * optional, so callers drop it.
 */
#include "tessel/sdl/key_map.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_mouse.h>

#include <array>
#include <unordered_map>

namespace tessel_sdl {

namespace {

using tessel::Key;

// Relies on the Key enum holding each run (letters, digits 1 to 9, F1 to F12, keypad 1 to 9) at
// consecutive values, as SDL's keycodes for those runs are. For example, i = 2 pairs SDLK_a + 2
// with A + 2.
constexpr Key key_after(Key first, int offset) { return Key(uint16_t(first) + offset); }

constexpr std::array<Key_Map_Entry, 99> build_entries() {
    std::array<Key_Map_Entry, 99> e{};
    size_t n = 0;
    for (int i = 0; i < 26; ++i) e[n++] = {SDLK_a + i, key_after(Key::A, i)};
    for (int i = 0; i < 9; ++i) e[n++] = {SDLK_1 + i, key_after(Key::Key_1, i)};
    // Zero is its own entry because its keycode comes before SDLK_1, so it cannot join the 1 to 9
    // run by offset.
    e[n++] = {SDLK_0, Key::Key_0};
    for (int i = 0; i < 12; ++i) e[n++] = {SDLK_F1 + i, key_after(Key::F1, i)};
    const Key_Map_Entry named[] = {
        {SDLK_BACKQUOTE, Key::Grave_Accent}, {SDLK_COMMA, Key::Comma}, {SDLK_MINUS, Key::Minus},
        {SDLK_PERIOD, Key::Period}, {SDLK_SLASH, Key::Slash}, {SDLK_SEMICOLON, Key::Semicolon},
        {SDLK_EQUALS, Key::Equal}, {SDLK_BACKSLASH, Key::Backslash}, {SDLK_LEFTBRACKET, Key::Left_Bracket},
        {SDLK_RIGHTBRACKET, Key::Right_Bracket}, {SDLK_HOME, Key::Home}, {SDLK_END, Key::End},
        {SDLK_PAGEUP, Key::Page_Up}, {SDLK_PAGEDOWN, Key::Page_Down}, {SDLK_CAPSLOCK, Key::Capslock},
        {SDLK_KP_0, Key::Kp_0},
    };
    for (const Key_Map_Entry& entry : named) e[n++] = entry;
    for (int i = 0; i < 9; ++i) e[n++] = {SDLK_KP_1 + i, key_after(Key::Kp_1, i)};
    const Key_Map_Entry rest[] = {
        {SDLK_KP_DIVIDE, Key::Kp_Divide}, {SDLK_KP_MULTIPLY, Key::Kp_Multiply},
        {SDLK_KP_MINUS, Key::Kp_Subtract}, {SDLK_KP_PLUS, Key::Kp_Add}, {SDLK_KP_ENTER, Key::Kp_Enter},
        {SDLK_KP_DECIMAL, Key::Kp_Decimal},
        // Most keyboards report the keypad's decimal key as keypad period: without this
        // entry the key would produce nothing.
        {SDLK_KP_PERIOD, Key::Kp_Decimal},
        {SDLK_ESCAPE, Key::Escape}, {SDLK_SPACE, Key::Space}, {SDLK_TAB, Key::Tab}, {SDLK_RETURN, Key::Return},
        {SDLK_BACKSPACE, Key::Backspace}, {SDLK_DELETE, Key::Delete}, {SDLK_INSERT, Key::Insert},
        {SDLK_LCTRL, Key::Left_Ctrl}, {SDLK_LSHIFT, Key::Left_Shift}, {SDLK_LALT, Key::Left_Alt},
        {SDLK_LGUI, Key::Left_Super}, {SDLK_RCTRL, Key::Right_Ctrl}, {SDLK_RSHIFT, Key::Right_Shift},
        {SDLK_RALT, Key::Right_Alt}, {SDLK_RGUI, Key::Right_Super}, {SDLK_RIGHT, Key::Right}, {SDLK_UP, Key::Up},
        {SDLK_LEFT, Key::Left}, {SDLK_DOWN, Key::Down},
    };
    for (const Key_Map_Entry& entry : rest) e[n++] = entry;
    return e;
}

constexpr std::array<Key_Map_Entry, 99> ENTRIES = build_entries();
// The runs give 48 entries, the named list 16, the keypad digits 9 and the rest 26, which makes
// 99. The assert checks that the last slot holds the final entry, Down, which a shorter list would
// leave value-initialised.
static_assert(ENTRIES.back().key == Key::Down, "every entry filled");

}  // namespace

std::span<const Key_Map_Entry> key_map_entries() { return ENTRIES; }

std::optional<tessel::Key> keycode_to_key(int32_t keycode) {
    // Built once, on the first call, from the same table. Both keypad decimal keycodes land on
    // Kp_Decimal.
    static const std::unordered_map<int32_t, Key> map = [] {
        std::unordered_map<int32_t, Key> m;
        for (const Key_Map_Entry& entry : ENTRIES) m[entry.keycode] = entry.key;
        return m;
    }();
    const auto it = map.find(keycode);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

// Only left, middle and right map. Any other button number, such as the extra side buttons, gives
// nullopt.
std::optional<tessel::Mouse_Button> sdl_button_to_mouse_button(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return tessel::Mouse_Button::Left;
    case SDL_BUTTON_MIDDLE: return tessel::Mouse_Button::Middle;
    case SDL_BUTTON_RIGHT: return tessel::Mouse_Button::Right;
    default: return std::nullopt;
    }
}

}  // namespace tessel_sdl
