/*
 * Runs an attack-decay-sustain-release envelope one fixed step per update and turns its level into
 * a three-component modulator signal. adsr_update finds gate edges by comparing `active` with
 * `prev_active`, resets the stage on each edge, then advances the current stage; decay and release
 * share fall_step, which differs only in its endpoints and the stage it leads to. `state`, `value`
 * and `elapsed` live in the node between updates. adsr_output only reads `value`, so the signal
 * shows the level reached at the last update.
 */
#include "graph/node_adsr.h"

#include <cmath>

#include "graph/modulator_node.h"
#include "graph/registry.h"

namespace graph {

// One update is one sixtieth of a second, whatever the time or the frame rate.
static constexpr double adsr_step = 1.0 / 60;

// Exponent of the attack curve: a positive slope starts slowly.
static double attack_exponent(double slope) { return slope >= 0 ? slope + 1 : 1 / (1 - slope); }
// Exponent of the decay and release curves: a positive slope holds high longer.
static double fall_exponent(double slope) { return slope > 0 ? 1 / (1 + slope) : 1 - slope; }

// Decay and release: from `top` down to `bottom` over `duration`, then the next stage at
// `bottom`.
static void fall_step(Node_Adsr* self, double duration, double slope, double top, double bottom,
                      Node_Adsr_State next) {
    // Once the stage time has passed, the level is set exactly to `bottom` and the next stage
    // starts at zero, so the curve lands on its target even when the last step overshoots; a
    // duration of 0 moves on at the first update.
    if (self->elapsed >= duration) {
        self->state = next;
        self->value = bottom;
        self->elapsed = 0;
        return;
    }
    // Example: decay from 1 to sustain 0.5 over 0.2 s with slope 0 (exponent 1); at 0.1 s the
    // level is 0.5 + 0.5 * 0.5 = 0.75. Slope 1 gives exponent 0.5, so sqrt(0.5) ≈ 0.707 and the
    // level is ≈ 0.854, staying higher.
    self->value = bottom + (top - bottom) * std::pow(1 - self->elapsed / duration, fall_exponent(slope));
    // Time advances after the level is computed, so the first update of a stage outputs `top`.
    self->elapsed += adsr_step;
}

static void adsr_update(Node* node) {
    node->info->registry->node_default_vtable.update(node);
    auto* self = node_as<Node_Adsr>(node);
    // Rising edge: the attack always restarts from 0, even when the gate returns during a release
    // that has not finished.
    if (!self->prev_active && self->active) {
        self->state = Node_Adsr_State::Attack;
        self->value = 0;
        self->elapsed = 0;
    }
    // Falling edge: the release starts from the level reached, so a gate dropped during attack or
    // decay falls from there rather than from sustain.
    if (self->prev_active && !self->active) {
        self->state = Node_Adsr_State::Release;
        self->release_value = self->value;
        self->elapsed = 0;
    }
    // Stored after both checks, so each edge acts on one update only.
    self->prev_active = self->active;

    switch (self->state) {
        case Node_Adsr_State::Attack:
            // Checked before the division, so an attack of 0 goes straight to decay at level 1.
            if (self->elapsed >= self->attack) {
                self->state = Node_Adsr_State::Decay;
                self->value = 1;
                self->elapsed = 0;
            } else {
                // Example: attack 0.15 s, 0.05 s in; slope 0 gives 1/3, slope 2 (exponent 3) gives
                // 1/27 ≈ 0.037, slope -1 (exponent 0.5) gives ≈ 0.577.
                self->value = std::pow(self->elapsed / self->attack, attack_exponent(self->slopes[0]));
                self->elapsed += adsr_step;
            }
            break;
        case Node_Adsr_State::Decay:
            fall_step(self, self->decay, self->slopes[1], 1, self->sustain, Node_Adsr_State::Sustain);
            break;
        // Sustain keeps no time; it holds until the gate falls.
        case Node_Adsr_State::Sustain: self->value = self->sustain; break;
        case Node_Adsr_State::Release:
            // The release ends in None, whose default branch keeps the level at 0.
            fall_step(self, self->release, self->slopes[2], self->release_value, 0, Node_Adsr_State::None);
            break;
        default: self->value = 0; break;
    }
}

static std::array<double, 3> adsr_output(Node* node, double) {
    auto* self = node_as<Node_Adsr>(node);
    std::array<double, 3> signal{};
    // Percent to fraction, with the amount doubled. Example: base 0, amount 25, level 1 gives 0.5;
    // at level 0.5 it gives 0.25.
    for (size_t i = 0; i < 3; ++i) signal[i] = self->base[i] / 100 + 2 * self->value * self->amount[i] / 100;
    return signal;
}

static void adsr_get_parameters(Node*, std::string_view tab, std::vector<std::string>* res) {
    // The output tab shows only the output preview; entries starting with '#' name none of the
    // parameters listed in node_adsr_info.
    if (tab == modulator_output_tab) res->emplace_back("#modulator_output");
    if (tab != modulator_main_tab) return;
    for (std::string_view entry : {"active", "#space", "base", "amount", "#space", "#envelope_preview", "attack", "decay",
                                   "sustain", "release", "#space", "slopes"})
        res->emplace_back(entry);
}

// Stage times: never below 0 s, open above.
static Parameter_Info stage_time(std::string_view name, std::string_view label, std::string_view description,
                                 double seconds) {
    // Only the lower bound is enforced, so the 0..4 range limits nothing above 4 s.
    return {.name = name, .label = label, .description = description, .unit = "s", .bounds = {0, 4},
            .enforced = Bounds_Enforcement::Min, .exponent = 2, .default_value = default_value(kind_f64, {seconds})};
}

Node_Info node_adsr_info() {
    Node_Info info;
    info.label = "Mod: ADSR";
    info.description = "Outputs the result of an ADSR envelope";
    info.toggleable = true;
    info.tabs = modulator_tabs;
    info.vtable.update = adsr_update;
    info.vtable.get_parameters = adsr_get_parameters;
    info.vtable.modulator_output = adsr_output;
    // "slopes" keeps the order attack, decay, release that adsr_update reads from `slopes[0]`,
    // `slopes[1]` and `slopes[2]`.
    info.parameters = {
        {.name = "active", .label = "Active",
         .description = "Triggers the envelope. When enabled the envelope is triggered and enters the 'attack' phase; "
                        "when disabled the envelope enters the 'release' phase",
         .default_value = default_value(kind_bool, {0})},
        {.name = "base", .label = "Base", .description = "Center value for the parameter", .unit = "%",
         .bounds = {-100, 100}, .default_value = default_value(kind_f64x3, {0, 0, 0})},
        {.name = "amount", .label = "Amount", .description = "ADSR modifier amount for the value", .unit = "%",
         .bounds = {-100, 100}, .default_value = default_value(kind_f64x3, {25, 25, 25})},
        stage_time("attack", "Attack", "Envelope's attack value", 0.15),
        stage_time("decay", "Decay", "Envelope's decay value", 0.2),
        {.name = "sustain", .label = "Sustain", .description = "Envelope's sustain value", .bounds = {0, 1},
         .enforced = Bounds_Enforcement::Both, .default_value = default_value(kind_f64, {0.5})},
        stage_time("release", "Release", "Envelope's release value", 0.2),
        {.name = "slopes", .label = "Slope", .description = "Envelope's attack decay release slope",
         .bounds = {-5, 5}, .default_value = default_value(kind_f64x3, {0, 0, 0})},
    };
    info.output_pins = {signal_output_pin()};
    return info;
}

}  // namespace graph
