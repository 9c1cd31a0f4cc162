/*
 * Curve rows of the inspector. curve_data_tag_row is the dispatch's curve-data hook, and the table
 * holds the oscillator's custom waveform and five particle life curves. Curve data and the
 * waveform go through curve_editor_row: a label, a fill-width editor row of the given height with
 * the X spacing pushed to zero, then the extras below it. The extras draw percent axes on the
 * editor's rect, the pop-out toggle and window, pop that spacing, then add a gap and the preset
 * buttons. Life curves draw a small value curve over the particle node's position, value and
 * interpolation members, which are picked by template parameters.
 */
#include "fumorant2/ui/param_tag_curves.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/ui/curve_popout.h"
#include "fumorant2/ui/param_rows.h"
#include "graph/node_oscillator.h"
#include "tessel/curve_editor/curve_editor.h"
#include "tessel/graph/parameters/node_view.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/plots.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"
#include "tessel/value_curve/value_curve.h"

namespace fumorant2 {

using tessel::Unit;
using tessel_graph_parameters::Parameters_Host;

namespace {

// Both axes run from 0 to 100 and print whole percents, for example "50 %".
const tessel::Graph_Axis PERCENT_AXIS{0, 100, "%.0f %%"};

// Everything under the editor: axes around it, the pop-out toggle and window, a gap and
// the preset buttons.
void curve_editor_extras(tessel::Context* ctx, std::string_view id_text, std::string_view label,
                         curve::Key_Array& keys, tessel::Color color, dialog_box::Dialog_Box* dialog) {
    // last_rect must still be the editor's rect, so this has to run straight after curve_editor
    // with nothing drawn in between.
    const tessel::Rect editor = ctx->last_rect;
    tessel::draw_graph_axes(ctx, editor, {}, PERCENT_AXIS, PERCENT_AXIS);
    const Unit toggle_column[] = {Unit::px(24)};
    const Unit height[] = {Unit::of(tessel::Size_Id::Height)};
    tessel::layout_row(ctx, toggle_column, height, true);
    // The toggle and the window get the same text, which ties the toggle to its window.
    const std::string window_text = curve_popout_window_text(label);
    curve_popout_toggle(ctx, window_text);
    tessel::tooltip(ctx, "Pop-out curve editor", "", false, false);
    curve_popout_window(ctx, window_text, keys, color, dialog);
    // Undoes curve_editor_row's zero X spacing, which stayed in force for the editor and the
    // toggle row.
    tessel::pop_size(ctx);

    const Unit fill[] = {Unit::fill()};
    const Unit gap[] = {Unit::px(6)};
    tessel::layout_row(ctx, fill, gap, true);
    // The 6 px gap row is consumed at once.
    tessel::layout_next(ctx);
    const Unit buttons_row[] = {Unit::px(218), Unit::fill()};
    tessel::layout_row(ctx, buttons_row, height, true);
    // The 218 px first cell is skipped, so the preset buttons start in the fill cell.
    tessel::layout_next(ctx);
    curve_preset_buttons(ctx, id_text, keys);
}

// A failed save from either editor is shown in the inspector's dialog.
void curve_editor_row(tessel::Context* ctx, const Parameters_Host* host, std::string_view id_text,
                      std::string_view label, int32_t height, curve::Key_Array& keys, tessel::Color color) {
    param_row_label(ctx, label);
    tessel::push_size(ctx, tessel::Size_Id::Spacing_X, Unit::px(0));
    const Unit fill[] = {Unit::fill()};
    const Unit row_height[] = {Unit::px(height)};
    tessel::layout_row(ctx, fill, row_height, true);
    // id_text identifies the editor. For curve data it includes k, so each curve keeps its own
    // editor state.
    tessel_curve_editor::curve_editor(ctx, id_text, keys, color, false, nullptr, true, host->dialog);
    curve_editor_extras(ctx, id_text, label, keys, color, host->dialog);
}

// The waveform editor is 150 px tall and uses the same text as its id and label.
void custom_waveform_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    auto* oscillator = static_cast<graph::Node_Oscillator*>(node);
    curve_editor_row(ctx, host, "Custom waveform", "Custom waveform", 150, oscillator->custom_waveform_keys,
                     ctx->style.color(tessel::Color_Id::Node_Primitive2));
}

// Member pointers let one function serve all five life curves. The interpolation is passed as
// uint8_t.
template <std::vector<double> nodes::Node_Shape_Particles::*positions,
          std::vector<double> nodes::Node_Shape_Particles::*values,
          graph::Curve_Interpolation nodes::Node_Shape_Particles::*interpolation>
void life_curve_row(tessel::Context* ctx, std::string_view label, std::string_view id, graph::Node* node) {
    auto* particles = static_cast<nodes::Node_Shape_Particles*>(node);
    param_row_label(ctx, label);
    value_curve::value_curve(ctx, id, particles->*positions, particles->*values,
                             uint8_t(particles->*interpolation));
}

// A captureless lambda, so it converts to a Tag_Row pointer. For group `size` it pastes
// size_scale_life_key_positions, _values and _interpolation, and the id
// "size_scale_life_particles".
#define FUMO_LIFE_CURVE_ROW(group, label)                                                                            \
    [](tessel::Context* ctx, Parameters_Host*, graph::Node* node) {                                                  \
        using P = nodes::Node_Shape_Particles;                                                                       \
        life_curve_row<&P::group##_scale_life_key_positions, &P::group##_scale_life_key_values,                      \
                       &P::group##_scale_life_interpolation>(ctx, label, #group "_scale_life_particles", node);      \
    }

constexpr graph::Type_Id PARTICLES = graph::type_id_of<nodes::Node_Shape_Particles>;

const Node_Tag_Row rows[] = {
    {graph::type_id_of<graph::Node_Oscillator>, "#custom_waveform", custom_waveform_row},
    {PARTICLES, "#size_scale_life", FUMO_LIFE_CURVE_ROW(size, "Size scale by life")},
    {PARTICLES, "#advection_scale_life", FUMO_LIFE_CURVE_ROW(advection, "Advection scale by life")},
    {PARTICLES, "#tightness_scale_life", FUMO_LIFE_CURVE_ROW(tightness, "Tightness scale by life")},
    {PARTICLES, "#drag_scale_life", FUMO_LIFE_CURVE_ROW(drag, "Drag scale by life")},
    {PARTICLES, "#chaos_scale_life", FUMO_LIFE_CURVE_ROW(chaos, "Chaos scale by life")},
};

#undef FUMO_LIFE_CURVE_ROW

}  // namespace

// k must be a valid index into curve_datas; the dispatch only passes indices it found in that
// list.
void curve_data_tag_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t k) {
    graph::Curve_Data& data = node->curve_datas[size_t(k)];
    // Ids are scoped by the curve data's address for the whole row and popped after it.
    tessel::push_id_ptr(ctx, &data);
    curve_editor_row(ctx, host, fmt::format("#curve_data{}", k), data.label, 130, data.keys,
                     tessel_graph_parameters::node_type_color(ctx, host, node));
    tessel::pop_id(ctx);
}

std::span<const Node_Tag_Row> curve_tag_rows() { return rows; }

}  // namespace fumorant2
