#pragma once
// Commands by name. A key stroke bound to a command performs it; code that offers an action
// asks once per frame whether its command was performed, so keys, menus, palettes and code
// all trigger actions the same way.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "tessel/io.h"

namespace tessel {

struct Context;

// Lower-case key names, indexed by Key: the text form of key strokes.
extern const std::array<std::string_view, KEY_COUNT> key_names;

// "ctrl+shift+s": parts split at "+", any case; modifier words gather, the first key name
// ends the parse, unknown parts are skipped. Nothing when no part names a key.
std::optional<Key_Stroke> parse_key_stroke(std::string_view text);

// Binds the key stroke of `text` to `command`, replacing the command of an equal key
// stroke; a text without a key binds nothing.
void add_shortcut(Shortcuts* shortcuts, std::string_view text, std::string_view command);
void add_shortcut(Context* ctx, std::string_view text, std::string_view command);

// Display form: "Ctrl+Alt+Super+Shift+" then the key name with its first letter in upper case.
std::string key_stroke_to_string(Key_Stroke key_stroke);

void perform_shortcut(Context* ctx, std::string_view command);
// True once per performing: the first reader consumes it.
bool shortcut_performed(Context* ctx, std::string_view command);

// The application's label, else the command in words: "project-save" gives "Project Save".
std::string get_command_label(const Context* ctx, std::string_view command);

// The frame-begin step: expires unread commands (not while a modal window is open), then
// performs the commands whose key stroke was pressed with exactly its modifiers.
void init_shortcuts(Context* ctx);

}  // namespace tessel
