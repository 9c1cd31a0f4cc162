#pragma once
// The input vocabulary between SDL and the toolkit: SDL keycodes to keys, SDL mouse
// buttons to the toolkit's buttons. Keys without an entry produce no key input at all.

#include <cstdint>
#include <optional>
#include <span>

#include "tessel/io.h"

namespace tessel_sdl {

struct Key_Map_Entry {
    int32_t keycode;  // SDL_Keycode
    tessel::Key key;
};

// Every mapped keycode, in insertion order.
std::span<const Key_Map_Entry> key_map_entries();

std::optional<tessel::Key> keycode_to_key(int32_t keycode);
// SDL_BUTTON_LEFT, _MIDDLE, _RIGHT; the extra buttons have no entry.
std::optional<tessel::Mouse_Button> sdl_button_to_mouse_button(uint8_t button);

}  // namespace tessel_sdl
