#include "curve/curve.h"

namespace curve {

namespace {

// One key of a preset: where it goes, and what it sets on the key afterwards.
struct Preset_Key {
    double position;
    double value;
    bool linear = false;  // both modes Linear
    bool free = false;    // handle type Free, with the handles below where given
    bool set_left = false;
    Tangent left{};
    bool set_right = false;
    Tangent right{};
};

struct Preset {
    int count;
    Preset_Key keys[3];
};

constexpr Tangent handle(double delta_time, double delta_value) { return {Tangent_Mode::Bezier, delta_time, delta_value}; }

constexpr Preset_Key plain(double p, double v) { return {p, v}; }
// The first and last keys of a ramp: a free handle pointing into the curve.
constexpr Preset_Key start(double p, double v, bool linear, Tangent right) {
    return {p, v, linear, true, false, {}, true, right};
}
constexpr Preset_Key end(double p, double v, bool linear, Tangent left) {
    return {p, v, linear, true, true, left, false, {}};
}
constexpr Preset_Key middle(double p, double v, bool linear, Tangent left, Tangent right) {
    return {p, v, linear, true, true, left, true, right};
}

constexpr Tangent in = handle(-0.25, 0);
constexpr Tangent out = handle(0.25, 0);

// Indexed by Curve_Preset.
constexpr Preset presets[] = {
    {2, {plain(0, 1), plain(1, 1)}},                                                      // All_on
    {2, {plain(0, 0), plain(1, 0)}},                                                      // All_off
    {2, {plain(0, 0.5), plain(1, 0.5)}},                                                  // All_halfway
    {2, {start(0, 0, true, out), end(1, 1, true, in)}},                                   // Ramp_up
    {2, {start(0, 0, false, out), end(1, 1, false, in)}},                                 // Ramp_up_smooth
    {2, {start(0, 1, true, out), end(1, 0, true, in)}},                                   // Ramp_down
    {2, {start(0, 1, false, out), end(1, 0, false, in)}},                                 // Ramp_down_smooth
    {3, {start(0, 0, true, out), middle(0.5, 1, true, handle(-0.25, -0.5), out), end(1, 0, true, in)}},  // Ramp_up_down
    {3, {start(0, 0, false, out), middle(0.5, 1, false, in, out), end(1, 0, false, in)}},  // Ramp_up_down_smooth
    {3, {start(0, 1, true, out), middle(0.5, 0, true, in, out), end(1, 1, true, in)}},     // Ramp_down_up
    {3, {start(0, 1, false, out), middle(0.5, 0, false, in, out), end(1, 1, false, in)}},  // Ramp_down_up_smooth
    {2, {plain(0, 0), plain(0.25, 1)}},                                                    // Ramp_up_short_left
    {2, {plain(0, 1), plain(0.25, 0)}},                                                    // Ramp_down_short_left
    {2, {plain(0.75, 0), plain(1, 1)}},                                                    // Ramp_up_short_right
    {2, {plain(0.75, 1), plain(1, 0)}},                                                    // Ramp_down_short_right
    {2, {plain(0.375, 0), plain(0.625, 1)}},                                               // Ramp_up_short_middle
    {2, {plain(0.375, 1), plain(0.625, 0)}},                                               // Ramp_down_short_middle
    {2, {start(0, 0, false, handle(0.5, 0)), end(1, 1, false, handle(0, -0.5))}},         // Ramp_slow_rising
    {2, {start(0, 0, false, handle(0, 0.5)), end(1, 1, false, handle(-0.5, 0))}},         // Ramp_fast_rising
};
static_assert(std::size(presets) == size_t(Curve_Preset::Ramp_fast_rising) + 1);

}  // namespace

void apply_preset(Key_Array& keys, Curve_Preset preset) {
    clear_keys_array(keys);
    if (size_t(preset) >= std::size(presets)) return;
    const Preset& p = presets[size_t(preset)];
    for (int i = 0; i < p.count; ++i) {
        const Preset_Key& step = p.keys[i];
        add_key_to_array(keys, step.position, step.value, false);
        // Keys are added in position order, so the new key is the i-th.
        Key& key = *keys[size_t(i)];
        if (step.linear) key.tangents[0].mode = key.tangents[1].mode = Tangent_Mode::Linear;
        if (step.free) key.handle_type = Tangent_Handle_Type::Free;
        if (step.set_left) {
            key.tangents[0].delta_time = step.left.delta_time;
            key.tangents[0].delta_value = step.left.delta_value;
        }
        if (step.set_right) {
            key.tangents[1].delta_time = step.right.delta_time;
            key.tangents[1].delta_value = step.right.delta_value;
        }
    }
}

}  // namespace curve
