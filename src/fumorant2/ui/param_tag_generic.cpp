/*
 * Draws the inspector rows of the ADSR, MIDI, colour selector and colour gradient nodes, and works
 * out the envelope preview and playhead those rows show. Each row function has the signature of a
 * `Node_Tag_Row` callback and is registered in `rows`, keyed by node type and tag, so
 * `generic_tag_rows()` can hand the table to the dispatcher. The envelope row samples
 * `adsr_envelope_preview`, overlays the playhead from `adsr_playhead`, and draws a seconds axis
 * with the same seconds-to-pixels scale. The colour selector rows go through `pack_swatch_color`
 * and `linked_gradient`.
 */
#include "fumorant2/ui/param_tag_generic.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "fumorant2/ui/color_gradient_file_row.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/param_rows.h"
#include "graph/node_color_gradient.h"
#include "graph/node_color_selector.h"
#include "graph/node_midi.h"
#include "tessel/button.h"
#include "tessel/color_gradient/texture_cache.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/plots.h"
#include "tessel/shortcuts.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Rect;
using tessel::Unit;
using tessel_graph_parameters::Parameters_Host;
using State = graph::Node_Adsr_State;

namespace {

constexpr uint64_t BUTTON_FLAGS = 0x8001;

// The slope exponents: attack bends one way, decay and release the other.
double attack_exponent(double s) { return s < 0 ? -1 / (s - 1) : s + 1; }
// Both exponents stay positive and are 1 (a straight line) at slope 0. Attack: s = 1 gives 2, s =
// -1 gives 1/2. Falling: s = 1 gives 1/(1+1) = 1/2, s = -1 gives 1-(-1) = 2. So the same slope
// value bends attack and the falling phases in opposite directions.
double falling_exponent(double s) { return s > 0 ? -1 / (-1 - s) : 1 - s; }

// Draws one tick and a label per whole second, from 0 until the tick would pass the right edge. It
// uses the preview's width/span scale, so ticks line up with the curve and the playhead. Example:
// w = 300, span = 3 gives ticks at +0, +100, +200, +300, labelled 0 s to 3 s.
void envelope_time_axis(tessel::Context* ctx, Rect graph_rect, double span) {
    const tessel::Color dim = ctx->style.color(Color_Id::Dimmer);
    const int32_t one = tessel::resolve_unit(ctx, Unit::px(1));
    const int32_t tick = tessel::resolve_unit(ctx, Unit::px(6));
    const int32_t label_h = tessel::resolve_unit(ctx, Unit::px(20));
    const int32_t bottom = graph_rect.y + graph_rect.h;
    for (int s = 0;; ++s) {
        const int32_t x = graph_rect.x + int32_t(graph_rect.w / span * s);
        if (x > graph_rect.x + graph_rect.w) break;
        tessel::draw_rect(ctx, {x, bottom - tick, one, tick}, dim);
        // The label box is 1000 px wide and starts 500 px left of the tick, so centred text sits
        // under the tick without being cut.
        tessel::draw_control_text(ctx, {x - 500, bottom, 1000, label_h}, fmt::format("{} s", s), dim,
                                  tessel::Font_Id::Font_Small, tessel::TEXT_CENTER | tessel::TEXT_NO_ELLIPSIS);
    }
}

// The node is cast without a check; only the `Node_Adsr` row in `rows` routes here.
void envelope_row(tessel::Context* ctx, Parameters_Host*, graph::Node* node) {
    const auto* adsr = static_cast<const graph::Node_Adsr*>(node);
    param_row_label(ctx, "Envelope preview");
    const Envelope_Preview preview = adsr_envelope_preview(*adsr);
    std::vector<std::array<double, 2>> points(ENVELOPE_SAMPLES);
    for (size_t i = 0; i < ENVELOPE_SAMPLES; ++i)
        points[i] = {double(i) / (ENVELOPE_SAMPLES - 1) * 2 - 1, preview.samples[i]};
    const Unit graph_height[] = {Unit::px(64)};
    tessel::layout_row(ctx, {}, graph_height, false);
    const Rect graph_rect = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, graph_rect);
    tessel::line_graph_2d(ctx, points, {0, 0});
    if (const std::optional<double> at = adsr_playhead(*adsr)) {
        const int32_t x = graph_rect.x + int32_t(graph_rect.w / preview.span * *at);
        // The playhead time can lie past `span`, so the line is clipped to the graph.
        tessel::push_clip_rect(ctx, graph_rect, true, 0);
        tessel::draw_rect(ctx, {x, graph_rect.y, ctx->style.size(tessel::Size_Id::Divider), graph_rect.h},
                          ctx->style.color(Color_Id::Accent));
        tessel::pop_clip_rect(ctx);
    }
    envelope_time_axis(ctx, graph_rect, preview.span);
    // A 10 px filler row is taken and left empty, making room under the graph for the axis labels.
    const Unit fill[] = {Unit::fill()};
    const Unit label_room[] = {Unit::px(10)};
    tessel::layout_row(ctx, fill, label_room, true);
    tessel::layout_next(ctx);
    // Restores the standard row height for the rows that follow.
    const Unit height[] = {Unit::of(tessel::Size_Id::Height)};
    tessel::layout_row(ctx, {}, height, true);
}

void no_midi_warning_row(tessel::Context* ctx, Parameters_Host* host, graph::Node*) {
    // The row takes no space at all while MIDI is enabled.
    if (host->midi_enabled) return;
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    param_row_label(ctx, "");
    const Unit widths[] = {Unit::px(250), Unit::px(110)};
    tessel::layout_row(ctx, widths, {}, false);
    tessel::label(ctx, " MIDI needs to be enabled in preferences", "attention_color");
    tessel::push_color(ctx, Color_Id::Widget, {});
    const uint32_t result = tessel::button(ctx, "Open Preferences", "", BUTTON_FLAGS);
    // Outlines the button just drawn, using `last_rect`, in the dim colour. The pushed widget
    // colour is popped only afterwards.
    tessel::draw_rect_rounded_outline(ctx, ctx->last_rect, ctx->style.color(Color_Id::Dimmer),
                                      ctx->style.size(tessel::Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    tessel::pop_color(ctx);
    if (result & tessel::Submitted) tessel::perform_shortcut(ctx, "open-preferences");
    tessel::pop_layout(ctx);
}

// The waiting button pulses; pressing it again stops waiting.
void learn_button(tessel::Context* ctx, graph::Node_Midi* midi, std::string_view label, int64_t lane, bool waiting) {
    const Unit width[] = {Unit::px(118)};
    tessel::layout_row(ctx, width, {}, false);
    if (waiting) {
        // Pressing the pulsing button sets the index back to -1, which means no lane is waiting.
        if (pulse_button(ctx, "Waiting For MIDI...") & tessel::Submitted) midi->pending_midi_learn_idx = -1;
    } else if (tessel::button(ctx, label, "", BUTTON_FLAGS) & tessel::Submitted) {
        midi->pending_midi_learn_idx = lane;
    }
}

void midi_learn_row(tessel::Context* ctx, Parameters_Host*, graph::Node* node) {
    auto* midi = static_cast<graph::Node_Midi*>(node);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    param_row_label(ctx, "MIDI learn");
    // Multi-channel nodes get three buttons for lanes 0..2. Button k pulses only while the pending
    // index is k-1, and the pushed id keeps each button's widget state apart.
    if (midi->node_width != graph::Midi_Control_Width::Single_Channel) {
        for (int64_t k = 1; k <= 3; ++k) {
            tessel::push_id_int(ctx, k);
            learn_button(ctx, midi, fmt::format("MIDI Learn {}", k), k - 1, midi->pending_midi_learn_idx + 1 == k);
            tessel::pop_id(ctx);
        }
    } else {
        // The single-channel button sets lane 1. It shows as waiting for any non-negative pending
        // index.
        learn_button(ctx, midi, "MIDI Learn", 1, midi->pending_midi_learn_idx >= 0);
    }
    tessel::pop_layout(ctx);
}

// The first input link that leads to a node, when that node is a gradient.
graph::Node_Color_Gradient* linked_gradient(graph::Node* node) {
    if (node->inputs.empty()) return nullptr;
    // Only the first input pin is checked. The first link whose resolved source has a parent node
    // decides the result. If that node is not a gradient, the function returns null without
    // looking at later links.
    for (graph::Pin* link : node->inputs[0]->raw_links) {
        graph::Pin* source = graph::resolve_passthrough_pin(link, false);
        if (source == nullptr || source->parent == nullptr) continue;
        if (source->parent->info->type != graph::type_id_of<graph::Node_Color_Gradient>) return nullptr;
        return static_cast<graph::Node_Color_Gradient*>(source->parent);
    }
    return nullptr;
}

void color_preview_row(tessel::Context* ctx, Parameters_Host*, graph::Node* node) {
    param_row_label(ctx, "Output color");
    const uint32_t packed = pack_swatch_color(graph::selected_color(static_cast<graph::Node_Color_Selector*>(node)));
    const Rect cell = tessel::layout_next(ctx);
    // Unpacks the bytes in the same red-low order `pack_swatch_color` uses. The swatch is a square
    // of the cell's height at its left edge.
    const tessel::Color color{uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24)};
    tessel::draw_rect_rounded(ctx, {cell.x, cell.y, cell.h, cell.h}, color,
                              ctx->style.size(tessel::Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
}

void gradient_preview_row(tessel::Context* ctx, Parameters_Host*, graph::Node* node) {
    param_row_label(ctx, "Input gradient");
    graph::Node_Color_Gradient* gradient = linked_gradient(node);
    if (gradient == nullptr) {
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), "No color gradient connected",
                                  ctx->style.color(Color_Id::Text_Dim), tessel::Font_Id::Font, 0);
        return;
    }
    // The gradient strip is drawn 272 px wide.
    const Unit width[] = {Unit::px(272)};
    tessel::layout_row(ctx, width, {}, false);
    tessel_color_gradient::draw_gradient(ctx, tessel::layout_next(ctx), gradient->color_gradient);
}

void color_gradient_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    param_row_label(ctx, "Color gradient");
    // `user_data` is cast to `Main_Ui` for the file row.
    color_gradient_file_row(ctx, static_cast<Main_Ui*>(host->user_data),
                            &static_cast<graph::Node_Color_Gradient*>(node)->color_gradient);
}

const Node_Tag_Row rows[] = {
    {graph::type_id_of<graph::Node_Adsr>, "#envelope_preview", envelope_row},
    {graph::type_id_of<graph::Node_Midi>, "#no_midi_warning", no_midi_warning_row},
    {graph::type_id_of<graph::Node_Midi>, "#midi_learn_buttons", midi_learn_row},
    {graph::type_id_of<graph::Node_Color_Selector>, "#color_preview", color_preview_row},
    {graph::type_id_of<graph::Node_Color_Selector>, "#gradient_preview", gradient_preview_row},
    {graph::type_id_of<graph::Node_Color_Gradient>, "#color_gradient", color_gradient_row, true},
};

}  // namespace

// The span views the static `rows` array, so it stays valid for the whole program.
std::span<const Node_Tag_Row> generic_tag_rows() { return rows; }

Envelope_Preview adsr_envelope_preview(const graph::Node_Adsr& adsr) {
    Envelope_Preview preview;
    // The span is at least 3 s, so short envelopes do not fill the whole width. Example: A = 0.2,
    // D = 0.3, R = 0.5 gives 1.5 s, so span = 3 s and step = 3/512 ≈ 0.0059 s.
    preview.span = std::max(adsr.attack + adsr.decay + ENVELOPE_SUSTAIN_HOLD + adsr.release, 3.0);
    const double step = preview.span / ENVELOPE_SAMPLES;
    // `t` counts seconds inside the current phase and is reset at each phase change. `hold` counts
    // down the sustain.
    State state = State::Attack;
    double t = 0, hold = ENVELOPE_SUSTAIN_HOLD;
    preview.samples.reserve(ENVELOPE_SAMPLES);
    for (size_t i = 0; i < ENVELOPE_SAMPLES; ++i) {
        double value = 0;
        if (state == State::Attack) {
            // The sample that ends the attack is exactly 1 and resets `t`, so the first decay
            // sample also evaluates to 1. With a zero attack this happens at t = 0, before the
            // division could run.
            if (adsr.attack <= t) {
                state = State::Decay;
                value = 1;
                t = 0;
            } else {
                value = std::pow(t / adsr.attack, attack_exponent(adsr.slopes[0]));
                t += step;
            }
        } else if (state == State::Decay) {
            if (adsr.decay <= t) {
                t = 0;
                // The next `if` starts a new chain, so the sample where decay ends is already
                // filled by the sustain branch.
                state = State::Sustain;  // this sample is the first sustain sample
            } else {
                value = std::pow(1 - t / adsr.decay, falling_exponent(adsr.slopes[1])) * (1 - adsr.sustain) +
                        adsr.sustain;
                t += step;
            }
        }
        if (state == State::Sustain) {
            hold -= step;
            // The sample that moves to Release still shows the sustain level. Because release is
            // an `else if`, release starts on the next sample with `t` still 0 from the end of
            // decay.
            if (hold < 0) state = State::Release;
            value = adsr.sustain;
        } else if (state == State::Release) {
            if (adsr.release <= t) {
                // Once the state is None, no branch runs, so every remaining sample is level 0
                // (plotted as -1).
                state = State::None;
                value = 0;
                t = 0;
            } else {
                value = std::pow(1 - t / adsr.release, falling_exponent(adsr.slopes[2])) * adsr.sustain;
                t += step;
            }
        }
        // Maps level 0..1 to -1..1 for the line graph. Example: a sustain of 0.6 is stored as 0.2.
        preview.samples.push_back(2 * value - 1);
    }
    return preview;
}

std::optional<double> adsr_playhead(const graph::Node_Adsr& adsr) {
    if (adsr.state == State::None) return std::nullopt;
    double at = adsr.elapsed;
    // Relies on the phase order Attack < Decay < Sustain < Release. Each finished phase adds its
    // length to `elapsed`, which is taken as time within the current phase. Example: Release,
    // elapsed 0.1, A 0.2, D 0.3 gives 0.1 + 0.2 + 0.3 + 0.5 = 1.1 s.
    if (adsr.state > State::Attack) at += adsr.attack;
    if (adsr.state > State::Decay) at += adsr.decay;
    if (adsr.state == State::Release) at += ENVELOPE_SUSTAIN_HOLD;
    return at;
}

uint32_t pack_swatch_color(const std::array<double, 4>& color) {
    uint32_t packed = 0;
    for (size_t c = 0; c < 4; ++c)
        packed |= uint32_t(std::clamp(color[c] * 255, 0.0, 255.0)) << (8 * c);
    return packed;
}

}  // namespace fumorant2
