#pragma once
// The input record: what the user did this frame, filled by the platform layer before the
// frame's widgets run and cleared after them, plus the callbacks that reach the system
// (clipboard, pointer warp, screen-wide click capture) and the shortcut registry.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "binser/names.h"

namespace tessel {

struct Panel;

enum class Mouse_Button : uint32_t { Left, Right, Middle };
FUMO_ENUM_NAMES(Mouse_Button, Left, Right, Middle)

enum class Modifier_Key : uint32_t { Ctrl, Shift, Alt, Super };
FUMO_ENUM_NAMES(Modifier_Key, Ctrl, Shift, Alt, Super)

enum class Mouse_Cursor : int32_t {
    Default, None, I_Beam, Crosshair, Hand, Horizontal_Resize, Vertical_Resize, Nwse_Resize, Nesw_Resize,
};
FUMO_ENUM_NAMES(Mouse_Cursor, Default, None, I_Beam, Crosshair, Hand, Horizontal_Resize, Vertical_Resize,
                Nwse_Resize, Nesw_Resize)
inline constexpr int MOUSE_CURSOR_COUNT = 9;

FUMO_ENUM(Key, uint16_t,
    Invalid, Left_Ctrl, Left_Shift, Left_Alt, Left_Super, Right_Ctrl, Right_Shift, Right_Alt,
    Right_Super, Escape, Return, Tab, Backspace, Space, Delete, Insert, Apostrophe, Comma,
    Minus, Period, Slash, Semicolon, Equal, Backslash, Left_Bracket, Right_Bracket,
    Grave_Accent, Home, End, Page_Up, Page_Down, Capslock, A, B, C, D, E, F, G, H, I, J, K, L,
    M, N, O, P, Q, R,
    S, T, U, V, W, X, Y, Z, Key_1, Key_2, Key_3, Key_4, Key_5, Key_6, Key_7, Key_8, Key_9,
    Key_0, Kp_0, Kp_1, Kp_2, Kp_3, Kp_4, Kp_5, Kp_6, Kp_7, Kp_8, Kp_9, Kp_Divide, Kp_Multiply,
    Kp_Subtract, Kp_Add, Kp_Enter, Kp_Decimal, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11,
    F12, Right, Up, Left, Down)
inline constexpr int KEY_COUNT = 100;
static_assert(binser::enum_members<Key>.size() == KEY_COUNT && int(Key::Down) == 99);

// Small bit sets over the enumerations above: bit k stands for member k.
template <typename E>
struct Bit_Set {
    uint32_t bits = 0;
    static constexpr uint32_t bit(E e) { return uint32_t(1) << uint32_t(e); }
    constexpr bool has(E e) const { return (bits & bit(e)) != 0; }
    constexpr void add(E e) { bits |= bit(e); }
    constexpr void remove(E e) { bits &= ~bit(e); }
    constexpr bool empty() const { return bits == 0; }
    constexpr void clear() { bits = 0; }
    friend constexpr bool operator==(Bit_Set, Bit_Set) = default;
};
using Mouse_Buttons = Bit_Set<Mouse_Button>;
using Modifiers = Bit_Set<Modifier_Key>;

template <typename E, typename... Es>
constexpr Bit_Set<E> set_of(E first, Es... rest) {
    Bit_Set<E> s;
    s.add(first);
    (s.add(rest), ...);
    return s;
}

// Key k sits in word k / 64, bit k % 64.
struct Key_Set {
    std::array<uint64_t, 2> words{};
    bool has(Key k) const { return (words[uint16_t(k) >> 6] >> (uint16_t(k) & 63)) & 1; }
    void add(Key k) { words[uint16_t(k) >> 6] |= uint64_t(1) << (uint16_t(k) & 63); }
    void remove(Key k) { words[uint16_t(k) >> 6] &= ~(uint64_t(1) << (uint16_t(k) & 63)); }
    bool empty() const { return words[0] == 0 && words[1] == 0; }
    void clear() { words = {}; }
    friend bool operator==(const Key_Set&, const Key_Set&) = default;
};

// Equal when all 8 bytes are: the two after `key` stay zero.
struct Key_Stroke {
    Modifiers modifiers;
    Key key = Key::Invalid;
    uint16_t padding = 0;
    friend bool operator==(const Key_Stroke&, const Key_Stroke&) = default;
};
static_assert(sizeof(Key_Stroke) == 8);

struct Shortcut_Item {
    Key_Stroke key_stroke;
    std::string command;
};

// Lets the performed commands be looked up by a string_view: the UI asks about dozens of
// commands every frame, and a std::string per question would allocate for most names.
struct Command_Hash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// Commands by name: bound key strokes, what was performed in which frame, and labels.
struct Shortcuts {
    std::vector<Shortcut_Item> registered;
    std::unordered_map<std::string, int64_t, Command_Hash, std::equal_to<>> performed;
    std::unordered_map<std::string, std::string> labels;
    Panel* active_panel = nullptr;
};

struct Cheat_Code_Sequence {
    std::vector<Key> keys;
    void (*fn)() = nullptr;
};

// The last 32 keys pressed, matched against registered typed sequences.
struct Cheat_Code {
    std::vector<Key> key_buffer;
    std::vector<Cheat_Code_Sequence> sequences;
};

// One click anywhere on the screen: `complete` for one frame once captured.
struct Global_Mouse_Click {
    int64_t id = 0;
    std::array<int32_t, 2> pressed_pos{};
    std::array<int32_t, 2> released_pos{};
    bool complete = false;
    bool _ready = false;
};

struct Io {
    void* udata = nullptr;  // the platform state, handed to the callbacks
    void (*set_clipboard)(void* udata, std::string_view text) = nullptr;
    std::string (*get_clipboard)(void* udata) = nullptr;
    bool (*set_mouse_pos)(void* udata, std::array<int32_t, 2> position) = nullptr;
    void (*capture_global_click)(void* udata) = nullptr;
    std::array<int32_t, 2> window_size{};
    std::array<int32_t, 2> mouse_pos{}, last_mouse_pos{}, mouse_pressed_pos{}, mouse_delta{};
    Mouse_Buttons mouse_down, mouse_pressed, mouse_released;
    Mouse_Cursor mouse_cursor = Mouse_Cursor::Default;
    Key_Set key_down, key_pressed, key_released, key_repeat;
    std::vector<std::string> dropped_files;
    bool mouse_drag_protection = false;
    Modifiers modifiers, modifiers_released;
    std::array<int32_t, 2> scroll_steps{}, scroll_delta{};
    std::vector<char32_t> text;
    Key_Stroke pressed_key_stroke;
    // Every key pressed this frame with the modifiers held as it went down: a fast typist
    // presses and lets go of several keys and modifiers between two frames.
    std::vector<Key_Stroke> key_strokes;
    int64_t click_count = 0;
    Mouse_Button last_mouse_button = Mouse_Button::Left;
    double last_mouse_press_time = 0, last_mouse_move_time = 0, last_key_press_time = 0, last_input_time = 0;
    bool active_alt_press = false;
    Shortcuts shortcuts;
    Cheat_Code cheat_code;
    Panel* pressed_panel = nullptr;
    bool use_middle_click_emulation = false, use_scroll_wheel_emulation = false,
         use_mouse_compatibility_mode = false;
    int32_t drag_protection_delta = 0;
    std::array<double, 2> active_in_value{};
    Global_Mouse_Click global_mouse_click;
};

}  // namespace tessel
