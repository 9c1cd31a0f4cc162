/*
 * Builds generated curves and the window that edits their settings. recalculate samples two
 * waveforms at evenly spaced times, perturbs them with a seeded generator and writes the result
 * into a key array. The state, kept per window id, holds the settings, the generated preview keys
 * and the apply-immediately flag. Each frame, a change in the settings table regenerates the
 * preview and, with apply-immediately on, copies it into the edited curve at once. The footer's
 * Reset restores the defaults, and Apply copies the preview and closes the window.
 */
#include "tessel/curve_editor/curve_generator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <time.h>
#include <vector>

#include "tessel/button.h"
#include "tessel/draw.h"
#include "tessel/dropdown.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/slider.h"
#include "tessel/state.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"
#include "tessel/window.h"

namespace tessel_curve_editor {

namespace {

// A permuted congruential generator; the draws are part of what a seed means, so a saved
// seed gives the same curve in every version.
struct Pcg {
    uint64_t state = 0;
    uint64_t increment = 0;

    // The increment 2 * seed + 1 is always odd. The seed enters the state between two steps, so
    // the first draw already depends on it.
    explicit Pcg(uint64_t seed) : increment(2 * seed + 1) {
        next();
        state += seed;
        next();
    }
    uint64_t next() {
        const uint64_t old = state;
        // Each output is derived from the state before this step, so a draw reflects the previous
        // state rather than the one just stored.
        state = old * 6364136223846793005ull + (increment | 1);
        // old >> 59 keeps the top five bits, so the rotation below is always 0..31.
        const uint64_t x = (((old >> 59) + 5) ^ old) * 12605985483714917081ull;
        return std::rotr(x, int(old >> 59));
    }
    // Never `hi` itself: rounding up to it gives the largest double below.
    double uniform(double lo, double hi, double below_hi) {
        // The low 53 bits scaled by 2^-53 give a fraction in [0, 1). lo + (hi - lo) * fraction can
        // still round up to hi, which the next line replaces.
        const double r = lo + (hi - lo) * (double(next() & ((uint64_t(1) << 53) - 1)) * 0x1p-53);
        return r >= hi ? below_hi : r;
    }
};

// The seed used when the settings' seed is 0: the monotonic clock in nanoseconds, so an unseeded
// curve differs from one call to the next.
uint64_t clock_seed() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000000000ull + uint64_t(t.tv_nsec);
}

// Phase is a percentage of one period added to t before scaling. For example, phase 25, frequency
// 2 and t 0 give u = 0.5 and f = 0.5, so Sine gives 0, Saw gives 0 and Pulse gives 1.
double wave(Waveform w, double phase, double frequency, double t) {
    const double u = (phase / 100 + t) * frequency;
    const double f = u - std::floor(u);
    switch (w) {
        case Waveform::Sine: return std::sin(2 * std::numbers::pi * f);
        // Falls from 1 at the start of each period towards -1 at its end; f is below 1, so -1
        // itself is never reached.
        case Waveform::Saw: return 1 - 2 * f;
        case Waveform::Pulse: return f < 0.5 ? -1 : 1;
        case Waveform::None: break;
    }
    // None, and any value outside the enum, contributes nothing to the sum.
    return 0;
}

// Also turns apply-immediately off and regenerates the preview from the defaults; the edited curve
// is left as it is.
void reset(Curve_Generator_State* state) {
    state->settings = {};
    state->apply_immediately = false;
    recalculate(state->settings, state->keys);
}

using tessel::Unit;

// Starts the layout row for one setting and fills its first cell with the dotted label; the
// caller's widgets then fill the remaining one or two cells.
void row(tessel::Context* ctx, std::string_view label, int cells) {
    // The window is 400 wide: a 150 label column, the rest whole or halved.
    const Unit one[] = {Unit::px(150), Unit::px(250)};
    const Unit two[] = {Unit::px(150), Unit::px(125), Unit::px(125)};
    if (cells == 1)
        tessel::layout_row(ctx, one, {}, true);
    else
        tessel::layout_row(ctx, two, {}, true);
    tessel::dotted_label(ctx, label, {});
}

uint32_t percent_slider(tessel::Context* ctx, std::string_view id, double* value, double min, double max) {
    return tessel::slider(ctx, id, value, min, max, 1, string_conversion::runtime_format_converter("%f", "%"), 0);
}

uint32_t settings_table(tessel::Context* ctx, Curve_Generator_Settings& s) {
    // The widgets' result flags are ORed together, so the caller tests Changed once for the whole
    // table.
    uint32_t r = 0;
    row(ctx, "Resolution", 1);
    r |= tessel::slider(ctx, "resolution", &s.resolution, 2, 128, 1,
                        string_conversion::runtime_format_converter("%.0f", "points"), 0);
    row(ctx, "Seed", 1);
    r |= tessel::slider(ctx, "seed", &s.seed, 0, 10000, 1, string_conversion::runtime_format_converter("%f", ""), 0);
    row(ctx, "Waveform", 2);
    r |= tessel::dropdown_enum(ctx, "waveform1", &s.waveform1, Unit::px(0), tessel::Hand_Cursor);
    r |= tessel::dropdown_enum(ctx, "waveform2", &s.waveform2, Unit::px(0), tessel::Hand_Cursor);
    row(ctx, "Frequency", 2);
    const tessel::Value_Format plain = string_conversion::runtime_format_converter("%f", "");
    r |= tessel::slider(ctx, "frequency_1", &s.frequency_1, 0, 100, 3, plain, 0);
    r |= tessel::slider(ctx, "frequency_2", &s.frequency_2, 0, 100, 3, plain, 0);
    row(ctx, "Phase", 2);
    r |= percent_slider(ctx, "phase_1", &s.phase_1, 0, 100);
    r |= percent_slider(ctx, "phase_2", &s.phase_2, 0, 100);
    row(ctx, "Gain", 2);
    r |= percent_slider(ctx, "gain_1", &s.gain_1, 0, 100);
    r |= percent_slider(ctx, "gain_2", &s.gain_2, 0, 100);
    row(ctx, "Jitter (X/Y)", 2);
    r |= percent_slider(ctx, "jitter_x", &s.jitter_x, 0, 100);
    r |= percent_slider(ctx, "jitter_y", &s.jitter_y, 0, 100);
    row(ctx, "Drop Chance", 1);
    r |= percent_slider(ctx, "drop_chance", &s.drop_chance, 0, 100);
    row(ctx, "Offset", 1);
    r |= percent_slider(ctx, "offset", &s.offset, -100, 100);
    row(ctx, "Attenuation", 1);
    // A negative attenuation mirrors the curve about 0.5, since recalculate multiplies the summed
    // waves by it around the middle.
    r |= percent_slider(ctx, "attenuation", &s.attenuation, -200, 200);
    return r;
}

// The footer; true when "Apply" was pressed.
bool footer(tessel::Context* ctx, Curve_Generator_State* state, curve::Key_Array& curve_keys) {
    // A 12-pixel spacer row. The area from 16 pixels below its top to the window's bottom edge is
    // filled with the second background colour, behind the buttons drawn after it.
    const Unit spacer[] = {Unit::px(400)};
    const Unit spacer_h[] = {Unit::px(12)};
    tessel::layout_row(ctx, spacer, spacer_h, true);
    const tessel::Rect gap = tessel::layout_next(ctx);
    const tessel::Rect window = ctx->window_stack.back()->rect;
    const int32_t top = gap.y + tessel::resolve_unit(ctx, Unit::px(16));
    tessel::draw_rect(ctx, {window.x, top, window.w, window.y + window.h - top},
                      ctx->style.color(tessel::Color_Id::Background2));

    const Unit cells[] = {Unit::px(400 - 2 * 86), Unit::px(86), Unit::px(86)};
    const Unit height[] = {Unit::px(30)};
    tessel::layout_row(ctx, cells, height, true);
    // The curve is copied only when the box has just been turned on; turning it off leaves the
    // curve unchanged.
    if ((tessel::checkbox(ctx, "Apply Immediately", &state->apply_immediately, "", {}, tessel::Hand_Cursor) & tessel::Changed) &&
        state->apply_immediately)
        tessel_curve_editor::apply(curve_keys, state->keys);
    tessel::tooltip(ctx,
                    "If enabled the curve is applied in place immediately without \"Apply\" having to be pressed.",
                    "", false, false);

    // Reset is drawn with a transparent fill and then outlined with the dimmer colour over
    // ctx->last_rect, which at that point is Reset's rectangle.
    tessel::push_color(ctx, tessel::Color_Id::Widget, {0, 0, 0, 0});
    const bool reset_pressed = tessel::button(ctx, "Reset", "", 0) & tessel::Submitted;
    tessel::pop_color(ctx);
    tessel::draw_rect_rounded_outline(ctx, ctx->last_rect, ctx->style.color(tessel::Color_Id::Dimmer),
                                      ctx->style.size(tessel::Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    // The settings table was already drawn this frame, so the restored defaults show from the next
    // frame.
    if (reset_pressed) reset(state);
    const bool applied = tessel::accent_button(ctx, "Apply", "", 0) & tessel::Submitted;
    if (applied) tessel_curve_editor::apply(curve_keys, state->keys);
    return applied;
}

}  // namespace

void recalculate(const Curve_Generator_Settings& s, curve::Key_Array& keys) {
    curve::clear_keys_array(keys);
    // The seed slider's value is scaled by 1000 and truncated: 3 and 3.0004 both give 3000. Zero,
    // or anything below 0.001, takes the clock instead.
    uint64_t seed = uint64_t(s.seed * 1000);
    if (seed == 0) seed = clock_seed();
    Pcg random(seed);
    // A typed resolution below 2 would put every point at t = 0 / 0.
    const int64_t n = std::max<int64_t>(int64_t(std::round(s.resolution)), 2);
    std::vector<double> produced;
    for (int64_t i = 0; i < n; ++i) {
        // For example, n = 32 gives t = 0, 1/31, …, 1, so the first and last samples sit on the
        // ends of the curve.
        const double t = double(i) / double(n - 1);
        // r0 lies in [0, 100). Drop chance 0 therefore drops nothing and 100 drops every point. A
        // dropped sample uses this one draw and not the two jitter draws below.
        const double r0 = random.uniform(0, 100, 99.99999999999997);
        if (s.drop_chance > r0) continue;
        const double w1 = wave(s.waveform1, s.phase_1, s.frequency_1, t);
        const double w2 = wave(s.waveform2, s.phase_2, s.frequency_2, t);
        const double rx = random.uniform(-1, 1, 0.9999999999999998);
        const double ry = random.uniform(-1, 1, 0.9999999999999998);
        // Jitter moves a point by up to jitter_x percent of the curve's length either way, then
        // clamps it into 0..1. For example, jitter 10 with rx = -0.5 moves t = 0.5 to 0.45.
        const double position = std::clamp(rx * s.jitter_x / 100 + t, 0.0, 1.0);
        // Clamping can put several points at 0 or 1; only the first key at any given position is
        // kept, so no two generated keys share a time.
        if (std::find(produced.begin(), produced.end(), position) != produced.end()) continue;
        produced.push_back(position);
        // Example with one sine at gain 100, attenuation 100 and frequency 1: at t = 0.25 the sine
        // is 1, so sum = 1 and value = 0.5 * (1 + 1) = 1. At t = 0.75 the value is 0.
        const double sum = ry * s.jitter_y / 100 + w1 * s.gain_1 / 100 + w2 * s.gain_2 / 100 + s.offset / 100;
        const double value = std::clamp(0.5 * (1 + (s.attenuation / 100) * sum), 0.0, 1.0);
        curve::add_key_to_array(keys, position, value, false);
    }
    // Reached when every point was dropped; the single key at position 0.5, value 0 keeps the
    // result from ever being empty.
    if (keys.empty()) curve::add_key_to_array(keys, 0.5, 0, false);
}

void apply(curve::Key_Array& curve_keys, const curve::Key_Array& generated) {
    curve::clear_keys_array(curve_keys);
    // Each generated key is copied into its own new Key, so the curve never holds the generator's
    // pointers.
    for (const std::unique_ptr<curve::Key>& k : generated) curve_keys.push_back(std::make_unique<curve::Key>(*k));
}

Curve_Generator_State* curve_generator_state(tessel::Context* ctx) {
    // The record is keyed by the window's id in the current id scope. The same window name under
    // different id scopes therefore gets separate records; the test pushes the editor's label
    // before asking for one.
    const uint64_t window_id = tessel::get_id(ctx, CURVE_GENERATOR_WINDOW);
    auto* state = tessel::get_state_object_by_id<Curve_Generator_State>(ctx, tessel::hash_label(window_id, "#state"));
    // A new record has initialised false by its default, so the first access fills in the default
    // settings and a first preview.
    if (!state->initialised) {
        state->initialised = true;
        reset(state);
    }
    return state;
}

bool curve_generator_window(tessel::Context* ctx, curve::Key_Array& curve_keys) {
    Curve_Generator_State* state = curve_generator_state(ctx);
    // The state is fetched before begin_window, so it exists, with its preview keys, even on
    // frames when the window is closed.
    if (!tessel::begin_window(ctx, CURVE_GENERATOR_WINDOW, {}, tessel::Auto_Size | tessel::No_Create)) return false;
    // Any Changed flag regenerates the preview. With a seed of 0 this draws a new clock seed, so
    // every change gives a fresh random curve.
    if (settings_table(ctx, state->settings) & tessel::Changed) {
        recalculate(state->settings, state->keys);
        if (state->apply_immediately) tessel_curve_editor::apply(curve_keys, state->keys);
    }
    const bool applied = footer(ctx, state, curve_keys);
    // Between begin_window and end_window the window on top of the stack is this one, so clearing
    // its open flag closes it.
    if (applied) ctx->window_stack.back()->open = false;
    tessel::end_window(ctx);
    // False both when Apply closed the window this frame and when the window was not open.
    return !applied;
}

}  // namespace tessel_curve_editor
