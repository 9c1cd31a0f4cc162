/*
 * Draws one parameter row and the small controls inside it. The name cell holds the cycler column
 * and either the label or, while this row is being renamed, a textbox. Renaming starts on a
 * double-click of the label or the menu's Rename, and one process-wide Rename_State tracks it by
 * the "#rename" id under the row's node-and-parameter id scope. After the value widget, a 66-pixel
 * row split three ways holds the reset, favourite and bounds-override buttons. The bounds window
 * is drawn every frame in the same scope, so open_popup(BOUNDS_TITLE) from the menu or the button
 * reaches it.
 */
#include "tessel/graph/parameters/param_row.h"

#include <algorithm>
#include <array>
#include <string>

#include "graph/parameter.h"
#include "runtime/context.h"
#include "tessel/button.h"
#include "tessel/graph/parameters/bounds_window.h"
#include "tessel/graph/parameters/override_cycler.h"
#include "tessel/graph/parameters/param_menu.h"
#include "tessel/graph/parameters/value_widget.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/popup.h"
#include "tessel/splitter.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/tooltip.h"

namespace tessel_graph_parameters {

using tessel::Modifier_Key;
using tessel::Rect;
using tessel::Unit;

namespace {

// Process-wide: one label is renamed at a time in the whole UI.
struct Rename_State {
    // The renamed row's "#rename" id; 0 while no row is being renamed.
    uint64_t id = 0;
    // Set when a rename begins; the next textbox draw takes focus once and clears it.
    bool started = false;
};
Rename_State rename_state;

// The popup is opened and the window drawn under this one title, so the two must match.
constexpr std::string_view BOUNDS_TITLE = "Set Parameter Bounds";

// Reads the override map of ref->node at ref->index, the resolved holder, rather than of `node` by
// id.
bool has_bounds_override(graph::Node* node, int64_t id) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    return ref && ref->node->parameter_bounds_overrides.contains(ref->index);
}

void rename_label(tessel::Context* ctx, graph::Node* node, int64_t id, std::string_view label) {
    // operator[] creates an empty override on first use. Its address gives the textbox an id that
    // stays stable while the entry lives.
    std::string& entry = node->parameter_label_overrides[id];
    const uint64_t box = tessel::get_id_ptr(ctx, &entry);
    if (rename_state.started) {
        // Making the box active in its first frame lets typing go in without another click.
        ctx->active_id = box;
        rename_state.started = false;
    }
    const uint32_t result = tessel::textbox_raw(ctx, box, tessel::layout_next(ctx), &entry, label, 0);
    // Submit or release ends the rename. An emptied text is erased so no empty override remains.
    if (result & (tessel::Submitted | tessel::Released)) {
        rename_state.id = 0;
        if (entry.empty()) node->parameter_label_overrides.erase(id);
    }
}

void favourite_toggle(tessel::Context* ctx, graph::Node* node, int64_t id) {
    const auto found = node->parameter_favorites.find(id);
    // Only true entries are kept; unstarring erases the entry, and a stored false reads as not
    // favourite.
    bool favourite = found != node->parameter_favorites.end() && found->second;
    if (tessel::icon_toggle(ctx, "favourite", &favourite, "star_outlined", "star_filled", 0x8014) & tessel::Changed) {
        if (favourite) node->parameter_favorites[id] = true;
        else node->parameter_favorites.erase(id);
    }
    tessel::tooltip(ctx, "Toggles whether this parameter appears on the favorites list", "", false, false);
}

void bounds_override_button(tessel::Context* ctx, graph::Node* node, int64_t id) {
    // Without a bounds override, the third cell stays blank.
    if (!has_bounds_override(node, id)) return;
    if (tessel::button(ctx, "##bounds_override", "bounds_override", 0x8014) & tessel::Submitted)
        tessel::open_popup(ctx, BOUNDS_TITLE);
    tessel::tooltip(ctx,
                    "Opens the \"Set Parameter Bounds\" window. The parameter's bounds effect the range of the "
                    "parameter's slider, modulation and timeline controls",
                    "", false, false);
}

}  // namespace

void randomize_parameter_value(graph::Node* node, int64_t id) {
    const graph::Value_Kind* kind = get_parameter_type(node, id);
    if (kind == nullptr || kind == &graph::kind_string) return;
    // All four positions are drawn even for a scalar, and set_components_from_normalized_f64
    // receives them all.
    std::array<double, 4> u{};
    // The low 53 bits times 2^-53 give evenly spaced values in [0, 1). All ones becomes 1 - 2^-53,
    // never 1.
    for (double& x : u) x = double(runtime::random_u64() & ((uint64_t(1) << 53) - 1)) * 0x1p-53;
    // Min-max kinds get their first two positions ordered, so 0.8, 0.3 becomes 0.3, 0.8 and min
    // never exceeds max.
    if ((kind == &graph::kind_min_max_float || kind == &graph::kind_min_max_int) && u[0] > u[1]) std::swap(u[0], u[1]);
    graph::set_components_from_normalized_f64(node, id, u);
}

uint32_t param_reset_button(tessel::Context* ctx, graph::Node* node, int64_t id) {
    const Rect cell = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, cell);
    const tessel::Modifiers held = ctx->io.modifiers;
    // Exactly Ctrl+Shift with the pointer over the cell turns the button into randomize;
    // Ctrl+Shift+Alt does not. The cell is queued first so the hover test and the button share one
    // rect.
    if (held == tessel::set_of(Modifier_Key::Ctrl, Modifier_Key::Shift) && tessel::mouse_over_rect(ctx, cell)) {
        const uint32_t r = tessel::button(ctx, "##reset", "random", 0x8011);
        // String parameters still show the randomize button, but a click leaves them unchanged.
        if ((r & tessel::Submitted) && get_parameter_type(node, id) != &graph::kind_string)
            randomize_parameter_value(node, id);
        return r;
    }
    const bool shift_alone = held == tessel::set_of(Modifier_Key::Shift);
    // A value at its default still counts as resettable when Shift alone is held and a bounds
    // override exists, since Shift+Click then clears that override.
    const bool nothing_to_reset =
        graph::is_parameter_default(node, id) && !(has_bounds_override(node, id) && shift_alone);
    const bool driven = graph::get_parameter_override(node, id) != graph::Parameter_Override::None;
    // The alternate flags mark the button when there is nothing to reset or an override drives the
    // value; a click resets either way.
    const uint32_t r = tessel::button(ctx, "##reset", "reset", nothing_to_reset || driven ? 0x8019 : 0x8011);
    if (r & tessel::Submitted) {
        graph::set_parameter_to_default(node, id);
        if (shift_alone) graph::set_parameter_bounds(node, id, std::nullopt, false);
    }
    tessel::tooltip(ctx,
                    "Reverts the parameter to its default value. Shift+Click to also reset parameter's bounds "
                    "override if it is active",
                    "", false, false);
    return r;
}

bool param_row_cycler_and_label(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id,
                                std::span<const std::array<int32_t, 2>> highlights, int32_t label_width_addend,
                                uint64_t row_flags) {
    const Unit widths[] = {Unit::px(22), Unit::px(184 + label_width_addend)};
    tessel::layout_row(ctx, widths, {}, true);
    // Horizontal spacing is zeroed only while the cycler column is drawn.
    tessel::push_size(ctx, tessel::Size_Id::Spacing_X, Unit::px(0));
    cycler_column(ctx, host, node, id, row_flags);
    tessel::pop_size(ctx);

    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    const std::string label(graph::get_parameter_label(node, id));
    const uint64_t rename_id = tessel::get_id(ctx, "#rename");
    // The id depends on the node pointer and parameter id pushed by param_row, so only the row
    // being renamed draws the textbox.
    if (rename_state.id != 0 && rename_state.id == rename_id) {
        rename_label(ctx, node, id, label);
    } else {
        tessel::dotted_label(ctx, label, highlights);
        // Turns the drawn label's rect into a control so it can receive right-clicks and
        // double-clicks.
        const uint32_t r = tessel::update_control(ctx, tessel::get_id(ctx, "#label"), ctx->last_rect, 0);
        if (r & tessel::Right_Clicked) tessel::open_popup(ctx, "#context_menu");
        if ((r & tessel::Clicked) && ctx->io.click_count == 2) {
            rename_state.id = rename_id;
            rename_state.started = true;
        }
    }
    if (ref && !ref->info->description.empty()) tessel::tooltip(ctx, ref->info->description, "", false, false);
    // Called every frame; it returns all-false unless the menu is open and an item is chosen.
    const Param_Menu_Result menu = param_context_menu(ctx, host, node, id);
    if (menu.rename) {
        rename_state.id = rename_id;
        rename_state.started = true;
    }
    if (menu.set_bounds) tessel::open_popup(ctx, BOUNDS_TITLE);
    return menu.remove;
}

bool param_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id,
               std::span<const std::array<int32_t, 2>> highlights, uint64_t row_flags) {
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    // The node pointer and then the parameter id scope every widget id in the row, so rows of
    // different nodes or parameters never collide. The two pop_id calls below undo both.
    tessel::push_id_ptr(ctx, node);
    tessel::push_id_int(ctx, id);
    const bool remove = param_row_cycler_and_label(ctx, host, node, id, highlights, 0, row_flags);
    param_widget(ctx, host, node, id, row_flags);
    const Unit buttons[] = {Unit::px(66)};
    tessel::layout_row(ctx, buttons, {}, false);
    tessel::layout_split(ctx, 3);
    param_reset_button(ctx, node, id);
    favourite_toggle(ctx, node, id);
    bounds_override_button(ctx, node, id);
    // Ends the three-way split opened by layout_split above.
    tessel::pop_clip_rect(ctx);
    parameter_bounds_window(ctx, BOUNDS_TITLE, node, id);
    tessel::pop_id(ctx);
    tessel::pop_id(ctx);
    tessel::pop_layout(ctx);
    return remove;
}

}  // namespace tessel_graph_parameters
