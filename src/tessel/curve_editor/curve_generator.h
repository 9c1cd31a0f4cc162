#pragma once
// Curves built from numbers: two summed waveforms sampled at evenly spaced points, with
// random jitter and dropped points, an offset and an attenuation. The window "Curve
// Generator" edits the settings and shows what they give; the curve editor previews the
// generated keys while it is open and "Apply" copies them into the edited curve.

#include <cstdint>

#include "binser/names.h"
#include "curve/curve.h"
#include "tessel/context.h"

namespace tessel_curve_editor {

enum class Waveform : int64_t { None, Sine, Saw, Pulse };
FUMO_ENUM_NAMES(Waveform, None, Sine, Saw, Pulse)

inline constexpr std::string_view CURVE_GENERATOR_WINDOW = "Curve Generator";

// Percentages are 0..100 unless noted; the defaults are one full sine period.
struct Curve_Generator_Settings {
    double seed = 0;  // 0: a new curve every time
    double resolution = 32;
    Waveform waveform1 = Waveform::Sine;
    Waveform waveform2 = Waveform::Sine;
    double phase_1 = 0;
    double phase_2 = 0;
    double frequency_1 = 1;  // periods over the curve
    double frequency_2 = 1;
    double gain_1 = 100;
    double gain_2 = 0;
    double jitter_x = 0;
    double jitter_y = 0;
    double drop_chance = 0;
    double offset = 0;        // -100 .. 100
    double attenuation = 100; // -200 .. 200
};

// The window's record, one per curve editor.
struct Curve_Generator_State {
    Curve_Generator_Settings settings;
    curve::Key_Array keys;  // the generated keys
    bool apply_immediately = false;
    bool initialised = false;
};

// Replaces `keys` by the curve the settings describe. There is always at least one key.
void recalculate(const Curve_Generator_Settings& settings, curve::Key_Array& keys);

// The curve's keys become copies of the generated ones.
void apply(curve::Key_Array& curve_keys, const curve::Key_Array& generated);

// The generator's record of the window opened in the current id scope (made with the
// defaults and a first curve on first use).
Curve_Generator_State* curve_generator_state(tessel::Context* ctx);

// The window, while it is open (the caller opened it with open_popup); may replace
// `curve_keys`. True while it is open.
bool curve_generator_window(tessel::Context* ctx, curve::Key_Array& curve_keys);

}  // namespace tessel_curve_editor
