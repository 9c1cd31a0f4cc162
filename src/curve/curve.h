#pragma once
// One-dimensional keyframe curves: a value as a function of a position (seconds on the
// timeline, or 0..1 for the curves that nodes carry). A curve is an array of keys sorted
// by position; each key's right tangent mode decides how the segment to the next key is
// interpolated: cubic Bezier in (position, value) space, a smooth cubic through the
// neighbouring values, linear, or constant.
//
//   curve::Key_Array keys;
//   curve::apply_preset(keys, curve::Curve_Preset::Ramp_up_smooth);
//   double v = curve::evaluate_keys(keys, 0.3, curve::Key_Loop_Mode::None, 0);

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "binser/names.h"

namespace curve {

enum class Tangent_Mode : int32_t { Bezier, Smooth, Linear, Constant };
FUMO_ENUM_NAMES(Tangent_Mode, Bezier, Smooth, Linear, Constant)

enum class Tangent_Handle_Type : int32_t { Aligned, Free, Auto_Clamped, Auto_Vectored };
FUMO_ENUM_NAMES(Tangent_Handle_Type, Aligned, Free, Auto_Clamped, Auto_Vectored)

// What a curve does after its last key.
enum class Key_Loop_Mode : uint8_t { None, Loop, Ping_Pong };
FUMO_ENUM_NAMES(Key_Loop_Mode, None, Loop, Ping_Pong)

struct Tangent {
    Tangent_Mode mode = Tangent_Mode::Bezier;
    double delta_time = 0;   // the handle's offset along the position axis
    double delta_value = 0;  // and along the value axis
};

struct Key {
    // 0: left (incoming) handle, normally with a negative delta_time; 1: right (outgoing).
    std::array<Tangent, 2> tangents;
    Tangent_Handle_Type handle_type = Tangent_Handle_Type::Aligned;
    double value = 0;
    double position = 0;
};

// Sorted by position after every insertion; keys of equal position keep no set order.
// Keys are allocated one by one so that a key's address stays its identity (the editors
// select keys by pointer).
using Key_Array = std::vector<std::unique_ptr<Key>>;

enum class Curve_Preset : uint8_t {
    All_on,
    All_off,
    All_halfway,
    Ramp_up,
    Ramp_up_smooth,
    Ramp_down,
    Ramp_down_smooth,
    Ramp_up_down,
    Ramp_up_down_smooth,
    Ramp_down_up,
    Ramp_down_up_smooth,
    Ramp_up_short_left,
    Ramp_down_short_left,
    Ramp_up_short_right,
    Ramp_down_short_right,
    Ramp_up_short_middle,
    Ramp_down_short_middle,
    Ramp_slow_rising,
    Ramp_fast_rising,
};
FUMO_ENUM_NAMES(Curve_Preset, All_on, All_off, All_halfway, Ramp_up, Ramp_up_smooth, Ramp_down, Ramp_down_smooth,
                Ramp_up_down, Ramp_up_down_smooth, Ramp_down_up, Ramp_down_up_smooth, Ramp_up_short_left,
                Ramp_down_short_left, Ramp_up_short_right, Ramp_down_short_right, Ramp_up_short_middle,
                Ramp_down_short_middle, Ramp_slow_rising, Ramp_fast_rising)

// A new Auto_Clamped key (Constant modes when `constant`; otherwise modes taken crosswise
// from the key before it); the array is sorted again and the automatic handles updated.
Key* add_key_to_array(Key_Array& keys, double position, double value, bool constant);

// New Auto_Clamped keys at the pairs of positions and values (as many as the shorter
// holds), both tangents in `mode`, with one sort and one handle update for them all.
void add_keys_to_array(Key_Array& keys, std::span<const double> positions, std::span<const double> values,
                       Tangent_Mode mode);

// Removes the key (which must be in the array), keeping the order of the rest, and frees it.
void remove_key_from_array(Key_Array& keys, const Key* key);

// Frees every key; the array keeps its storage.
void clear_keys_array(Key_Array& keys);

// Frees every key and the array's storage.
void delete_keys_array(Key_Array& keys);

// Recomputes the handles of every Auto_Clamped and Auto_Vectored key (arrays of two keys
// or more).
void update_auto_tangents(Key_Array& keys);

// The value between key i and key i + 1 at the fraction x (0 at key i, 1 at key i + 1).
double evaluate_segment(const Key_Array& keys, size_t i, double x);

// The curve's value at a position. Before the first key: the first value. After the
// last: the last value (None), or the curve repeated (Loop) or mirrored (Ping_Pong).
// Within `tolerance` before a key, that key's exact value. An empty array gives 0.
double evaluate_keys(const Key_Array& keys, double position, Key_Loop_Mode loop_mode, double tolerance);

// Replaces the keys by the preset's shape; a value beyond the presets leaves no keys.
void apply_preset(Key_Array& keys, Curve_Preset preset);

}  // namespace curve
