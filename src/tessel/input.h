#pragma once
// The keyboard half of the input record's rules: key presses and releases with their
// modifiers, typed text, dropped files, the typed-key-sequence matcher, and the end-of-frame
// reset. The platform layer calls these while it drains the window system's events.

#include <optional>
#include <span>
#include <string_view>

#include "tessel/io.h"

namespace tessel {

struct Context;
struct Style;

// The modifier a modifier key (values 1 to 8) stands for; none for every other key.
std::optional<Modifier_Key> key_modifier(Key key);

// A mapped key went down (auto-repeats too: they count as presses).
void input_key_down(Context* ctx, Key key, bool repeat);
void input_key_up(Context* ctx, Key key);

// Appends the code points of UTF-8 text; each invalid sequence gives U+FFFD.
void input_text(Context* ctx, std::string_view utf8);
void input_dropped_file(Context* ctx, std::string_view path);

// Copies `keys`; `fn` runs whenever they are the last keys pressed.
void register_cheat_code(Context* ctx, std::span<const Key> keys, void (*fn)());
void input_cheat_code_key(Context* ctx, Key key);

// Clears the per-frame input; `full` also lets go of every held key, button and modifier.
void reset_input(Context* ctx, bool full);

// The style's sizes and font sizes from the unscaled style at a content scale: a size
// never drops below one pixel. The fonts follow at the next frame begin.
void apply_content_scale(Style* style, const Style& default_style, double scale);

}  // namespace tessel
