/*
 * Checks apply_preset, which replaces whatever keys an array holds with the keys of a named curve
 * shape. KeysAndHandles compares every field of each produced key against a table, with one
 * tangent mode expected on both sides of a key. EveryPresetSpansItsShape evaluates each preset at
 * 0, 0.5 and 1 without looping and checks the values within 1e-12. It then checks that the slow
 * and fast rising presets fall on opposite sides of the straight line at the middle.
 */
#include <gtest/gtest.h>

#include "curve/curve.h"

namespace {

using namespace curve;

// One expected key: position, value, handle type, the mode expected on both tangents, then the
// left and right handle offsets.
struct Expected_Key {
    double position, value;
    Tangent_Handle_Type type;
    Tangent_Mode mode;
    double left_time, left_value, right_time, right_value;
};

constexpr auto Free = Tangent_Handle_Type::Free;
constexpr auto Auto = Tangent_Handle_Type::Auto_Clamped;
constexpr auto Linear = Tangent_Mode::Linear;
constexpr auto Bezier = Tangent_Mode::Bezier;

void expect_keys(Curve_Preset preset, std::initializer_list<Expected_Key> expected) {
    Key_Array keys;
    add_key_to_array(keys, 42, 42, false);  // replaced
    apply_preset(keys, preset);
    // The size check also shows that the placeholder key at 42 was removed rather than kept beside
    // the preset's keys.
    ASSERT_EQ(keys.size(), expected.size()) << binser::enum_name(preset);
    size_t i = 0;
    for (const Expected_Key& e : expected) {
        // i is advanced here, so the trace below reports i - 1 as this key's index.
        const Key& k = *keys[i++];
        SCOPED_TRACE(std::string(binser::enum_name(preset)) + " key " + std::to_string(i - 1));
        EXPECT_EQ(k.position, e.position);
        EXPECT_EQ(k.value, e.value);
        EXPECT_EQ(k.handle_type, e.type);
        EXPECT_EQ(k.tangents[0].mode, e.mode);
        EXPECT_EQ(k.tangents[1].mode, e.mode);
        EXPECT_DOUBLE_EQ(k.tangents[0].delta_time, e.left_time);
        EXPECT_DOUBLE_EQ(k.tangents[0].delta_value, e.left_value);
        EXPECT_DOUBLE_EQ(k.tangents[1].delta_time, e.right_time);
        EXPECT_DOUBLE_EQ(k.tangents[1].delta_value, e.right_value);
    }
}

TEST(CurvePresets, KeysAndHandles) {
    // Free keys keep their other handle as the automatic update last left it.
    expect_keys(Curve_Preset::All_on, {{0, 1, Auto, Bezier, -0.5, 0, 0.5, 0}, {1, 1, Auto, Bezier, -0.5, 0, 0.5, 0}});
    expect_keys(Curve_Preset::All_halfway,
                {{0, 0.5, Auto, Bezier, -0.5, 0, 0.5, 0}, {1, 0.5, Auto, Bezier, -0.5, 0, 0.5, 0}});
    expect_keys(Curve_Preset::Ramp_up,
                {{0, 0, Free, Linear, -3, 0, 0.25, 0}, {1, 1, Free, Linear, -0.25, 0, 0.5, 0}});
    expect_keys(Curve_Preset::Ramp_down_smooth,
                {{0, 1, Free, Bezier, -3, 0, 0.25, 0}, {1, 0, Free, Bezier, -0.25, 0, 0.5, 0}});
    expect_keys(Curve_Preset::Ramp_up_down, {{0, 0, Free, Linear, -3, 0, 0.25, 0},
                                             {0.5, 1, Free, Linear, -0.25, -0.5, 0.25, 0},
                                             {1, 0, Free, Linear, -0.25, 0, 0.25, 0}});
    expect_keys(Curve_Preset::Ramp_down_up, {{0, 1, Free, Linear, -3, 0, 0.25, 0},
                                             {0.5, 0, Free, Linear, -0.25, 0, 0.25, 0},
                                             {1, 1, Free, Linear, -0.25, 0, 0.25, 0}});
    expect_keys(Curve_Preset::Ramp_up_down_smooth, {{0, 0, Free, Bezier, -3, 0, 0.25, 0},
                                                    {0.5, 1, Free, Bezier, -0.25, 0, 0.25, 0},
                                                    {1, 0, Free, Bezier, -0.25, 0, 0.25, 0}});
    expect_keys(Curve_Preset::Ramp_up_short_right,
                {{0.75, 0, Auto, Bezier, -0.125, 0, 0.125, 0}, {1, 1, Auto, Bezier, -0.125, 0, 0.125, 0}});
    expect_keys(Curve_Preset::Ramp_down_short_middle,
                {{0.375, 1, Auto, Bezier, -0.125, 0, 0.125, 0}, {0.625, 0, Auto, Bezier, -0.125, 0, 0.125, 0}});
    expect_keys(Curve_Preset::Ramp_slow_rising,
                {{0, 0, Free, Bezier, -3, 0, 0.5, 0}, {1, 1, Free, Bezier, 0, -0.5, 0.5, 0}});
    expect_keys(Curve_Preset::Ramp_fast_rising,
                {{0, 0, Free, Bezier, -3, 0, 0, 0.5}, {1, 1, Free, Bezier, -0.5, 0, 0.5, 0}});
    // Curve_Preset(19) is expected to produce no keys at all, and the placeholder is gone too.
    expect_keys(Curve_Preset(19), {});
}

TEST(CurvePresets, EveryPresetSpansItsShape) {
    struct Case {
        Curve_Preset preset;
        double at_0, at_half, at_1;
    };
    // Each preset is applied to an empty array and read at the start, middle and end.
    for (const Case& c : {
             Case{Curve_Preset::All_on, 1, 1, 1},
             Case{Curve_Preset::All_off, 0, 0, 0},
             Case{Curve_Preset::All_halfway, 0.5, 0.5, 0.5},
             Case{Curve_Preset::Ramp_up, 0, 0.5, 1},
             Case{Curve_Preset::Ramp_up_smooth, 0, 0.5, 1},
             Case{Curve_Preset::Ramp_down, 1, 0.5, 0},
             Case{Curve_Preset::Ramp_down_smooth, 1, 0.5, 0},
             Case{Curve_Preset::Ramp_up_down, 0, 1, 0},
             Case{Curve_Preset::Ramp_up_down_smooth, 0, 1, 0},
             Case{Curve_Preset::Ramp_down_up, 1, 0, 1},
             Case{Curve_Preset::Ramp_down_up_smooth, 1, 0, 1},
             Case{Curve_Preset::Ramp_up_short_left, 0, 1, 1},
             Case{Curve_Preset::Ramp_down_short_left, 1, 0, 0},
             Case{Curve_Preset::Ramp_up_short_right, 0, 0, 1},
             Case{Curve_Preset::Ramp_down_short_right, 1, 1, 0},
             Case{Curve_Preset::Ramp_up_short_middle, 0, 0.5, 1},
             Case{Curve_Preset::Ramp_down_short_middle, 1, 0.5, 0},
         }) {
        Key_Array keys;
        apply_preset(keys, c.preset);
        SCOPED_TRACE(binser::enum_name(c.preset));
        EXPECT_NEAR(evaluate_keys(keys, 0, Key_Loop_Mode::None, 0), c.at_0, 1e-12);
        EXPECT_NEAR(evaluate_keys(keys, 0.5, Key_Loop_Mode::None, 0), c.at_half, 1e-12);
        EXPECT_NEAR(evaluate_keys(keys, 1, Key_Loop_Mode::None, 0), c.at_1, 1e-12);
    }
    // The rising presets bend opposite ways.
    Key_Array slow, fast;
    apply_preset(slow, Curve_Preset::Ramp_slow_rising);
    apply_preset(fast, Curve_Preset::Ramp_fast_rising);
    // Given the vertical handles above, the slow ramp must sit under 0.5 at the middle and the
    // fast one above it.
    EXPECT_LT(evaluate_keys(slow, 0.5, Key_Loop_Mode::None, 0), 0.5);
    EXPECT_GT(evaluate_keys(fast, 0.5, Key_Loop_Mode::None, 0), 0.5);
}

}  // namespace
