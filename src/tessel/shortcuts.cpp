/*
 * Parses key-stroke text made of modifier words and a key name joined by '+', keeps a registry
 * mapping strokes to command strings, and turns this frame's key strokes into performed commands.
 * init_shortcuts runs per frame. It drops performed commands older than three frames and, when no
 * widget is active and no key repeats, marks each registered command whose stroke was pressed.
 * Callers then ask shortcut_performed, which consumes the command so it answers true once. Labels
 * come from the label map, or else from the command's enum display name.
 */
#include "tessel/shortcuts.h"

#include <algorithm>

#include "tessel/context.h"
#include "tessel/dropdown.h"

namespace tessel {

// Indexed by Key's value, since parsing casts a table index to Key, so the order must match the
// enumeration; entry 0 is also the fallback name for out-of-range keys.
const std::array<std::string_view, KEY_COUNT> key_names = {
    "invalid", "lctrl", "lshift", "lalt", "lsuper", "rctrl", "rshift", "ralt", "rsuper", "escape", "return",
    "tab", "backspace", "space", "delete", "insert", "'", ",", "-", ".", "/", ";", "=", "\\", "[", "]", "`",
    "home", "end", "pageup", "pagedown", "capslock",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
    "v", "w", "x", "y", "z",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "keypad_0", "keypad_1", "keypad_2", "keypad_3", "keypad_4", "keypad_5", "keypad_6", "keypad_7",
    "keypad_8", "keypad_9", "keypad_divide", "keypad_multiply", "keypad_subtract", "keypad_add",
    "keypad_enter", "keypad_decimal",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "right", "up", "left", "down",
};

namespace {

// Commands unread this many frames after their performing are dropped.
constexpr int64_t PERFORMED_LIFETIME_FRAMES = 3;

// Only ASCII letters are lowered; other bytes pass through unchanged.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::optional<Modifier_Key> modifier_word(std::string_view word) {
    if (word == "ctrl") return Modifier_Key::Ctrl;
    if (word == "shift") return Modifier_Key::Shift;
    if (word == "alt") return Modifier_Key::Alt;
    if (word == "super") return Modifier_Key::Super;
    return std::nullopt;
}

}  // namespace

std::optional<Key_Stroke> parse_key_stroke(std::string_view text) {
    Modifiers modifiers;
    size_t start = 0;
    // The `<=` lets the loop visit the empty part after a trailing '+'. For "Ctrl+Shift+s", ctrl
    // and shift add modifiers and s matches a key name and returns at once. Unknown words are
    // skipped, anything after the key is ignored, and text with no key name gives nullopt.
    while (start <= text.size()) {
        size_t end = std::min(text.find('+', start), text.size());
        const std::string part = lower(text.substr(start, end - start));
        if (auto modifier = modifier_word(part)) {
            modifiers.add(*modifier);
        } else if (auto it = std::find(key_names.begin(), key_names.end(), part); it != key_names.end()) {
            return Key_Stroke{modifiers, Key(it - key_names.begin())};
        }
        start = end + 1;
    }
    return std::nullopt;
}

void add_shortcut(Shortcuts* shortcuts, std::string_view text, std::string_view command) {
    const std::optional<Key_Stroke> stroke = parse_key_stroke(text);
    if (!stroke) return;
    // A stroke already registered has its command replaced, so each stroke maps to one command;
    // unparsable text is dropped without notice.
    for (Shortcut_Item& item : shortcuts->registered) {
        if (item.key_stroke == *stroke) {
            item.command = command;
            return;
        }
    }
    shortcuts->registered.push_back({*stroke, std::string(command)});
}

void add_shortcut(Context* ctx, std::string_view text, std::string_view command) {
    add_shortcut(&ctx->io.shortcuts, text, command);
}

std::string key_stroke_to_string(Key_Stroke key_stroke) {
    std::string out;
    const Modifiers m = key_stroke.modifiers;
    // Modifiers print in a fixed Ctrl, Alt, Super, Shift order, whatever order they were parsed
    // in.
    if (m.has(Modifier_Key::Ctrl)) out += "Ctrl+";
    if (m.has(Modifier_Key::Alt)) out += "Alt+";
    if (m.has(Modifier_Key::Super)) out += "Super+";
    if (m.has(Modifier_Key::Shift)) out += "Shift+";
    const size_t k = uint16_t(key_stroke.key);
    std::string name(k < key_names.size() ? key_names[k] : key_names[0]);
    // Only the first letter is capitalised: "pageup" gives "Pageup", "f1" gives "F1", and a key
    // outside the table prints as "Invalid".
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
    return out + name;
}

void perform_shortcut(Context* ctx, std::string_view command) {
    // Stores the frame of the latest performing, so performing again in a later frame restarts its
    // lifetime.
    ctx->io.shortcuts.performed[std::string(command)] = ctx->current_frame;
}

bool shortcut_performed(Context* ctx, std::string_view command) {
    auto& performed = ctx->io.shortcuts.performed;
    const auto it = performed.find(command);
    if (it == performed.end()) return false;
    // Erasing makes the answer one-shot: the first caller to ask consumes it.
    performed.erase(it);
    return true;
}

std::string get_command_label(const Context* ctx, std::string_view command) {
    const auto& labels = ctx->io.shortcuts.labels;
    if (auto it = labels.find(std::string(command)); it != labels.end()) return it->second;
    return enum_display_name(command);
}

void init_shortcuts(Context* ctx) {
    // Modal windows hold their commands: a dialog's answer must still be there when it closes.
    if (ctx->modal_window_active) return;
    Io& io = ctx->io;
    std::erase_if(io.shortcuts.performed, [&](const auto& entry) {
        // With a lifetime of 3, a command performed in frame 10 survives frames 11 and 12 and is
        // dropped at frame 13, where 10 <= 13 - 3.
        return entry.second <= ctx->current_frame - PERFORMED_LIFETIME_FRAMES;
    });
    // Pruning comes before this check, so commands still age out while a widget is active or a key
    // repeats; only new performing is held back.
    if (ctx->active_id != 0 || !io.key_repeat.empty()) return;
    // Each stroke with the modifiers held as its key went down, not those held at the frame's
    // end: a Ctrl let go (or pressed) in the same frame must not change which command fires.
    for (const Shortcut_Item& item : io.shortcuts.registered) {
        // Each registered item is checked on its own, so several commands can fire in one frame.
        if (std::find(io.key_strokes.begin(), io.key_strokes.end(), item.key_stroke) != io.key_strokes.end())
            perform_shortcut(ctx, item.command);
    }
}

}  // namespace tessel
