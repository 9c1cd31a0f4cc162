/*
 * Draws the docked viewport. The panel's header gets a zoom-reset button only when the stored tab
 * is Render and that tab has a camera to show. The header's middle is split into the tab group and
 * a toolbar rect. The tab shown is the one a shortcut requests this frame, else the project's
 * stored tab. The selected tab's drawer receives the toolbar and fills the panel's single body
 * cell. In sharex mode the toolbar gets size fields, and the Scene viewport draws into a body of
 * fixed size. notice_box places an icon beside a text area that it leaves queued for the caller.
 */
#include "fumorant2/ui/viewport_area.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/setup/view_setup.h"
#include "fumorant2/ui/export_preview_state.h"
#include "fumorant2/ui/docked_panel.h"
#include "fumorant2/ui/viewport_panel.h"
#include "fumorant2/ui/capture_preview.h"
#include "fumorant2/ui/export_preview.h"
#include "fumorant2/ui/volume_viewer_panel.h"
#include "graph/walks.h"
#include "tessel/draw_helpers.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/section.h"
#include "tessel/shortcuts.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

using tessel::Unit;

namespace {

// These are indices into TAB_NAMES. Debug is last, so cutting the span to three names hides only
// that tab.
constexpr int64_t SCENE = 0, RENDER = 1, EXPORT = 2, DEBUG = 3;
constexpr std::array<std::string_view, 4> TAB_NAMES = {"Scene", "Render", "Export", "Debug"};

// The camera the Render tab shows: the active node when it is a camera, else the one
// wired to the chosen Render node.
const nodes::Node_Camera* render_preview_camera(const Ui_Project& project) {
    if (project.graph == nullptr) return nullptr;
    graph::Node* active = graph::find_node_by_id(project.graph, project.graph->active_node_id);
    // An active Camera node wins even when it is not wired to the Render node.
    if (active != nullptr && active->info->type == graph::type_id_of<nodes::Node_Camera>)
        return static_cast<const nodes::Node_Camera*>(active);
    nodes::Node_Render* render = current_render_node(*project.graph, project.current_render_node_id);
    // With no current Render node, the Render tab has no camera and no zoom button.
    return render == nullptr ? nullptr : nodes::find_connected_camera_node(render);
}

// The tab a command asks for this frame, else the project's (Scene for a Debug tab that
// debug mode no longer offers).
int64_t requested_tab(tessel::Context* ctx, int64_t stored, bool debug) {
    if (tessel::shortcut_performed(ctx, "switch-tab-to-viewport")) return SCENE;
    if (tessel::shortcut_performed(ctx, "switch-tab-to-render")) return RENDER;
    if (tessel::shortcut_performed(ctx, "switch-tab-to-export")) return EXPORT;
    // Shortcuts are checked before the stored tab; none leads to Debug. Example: with stored 3 and
    // debug off, the upper bound is EXPORT (2), so the result falls back to SCENE.
    return stored >= SCENE && stored <= (debug ? DEBUG : EXPORT) ? stored : SCENE;
}

// Lays the toolbar out as gaps of 10 px at either end, a 50 px width field, 20 px for "x" and a 50
// px height field, which is 140 px in all.
void fixed_size_fields(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar) {
    tessel::push_layout(ctx, toolbar, {0, 0});
    const Unit widths[] = {Unit::px(10), Unit::px(50), Unit::px(20), Unit::px(50), Unit::px(10)};
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, widths, fill, true);
    // Skips the leading 10 px gap.
    tessel::layout_next(ctx);
    const auto field = [&](std::string_view label, int32_t* value) {
        // The field edits a double copy. Clamping before the cast keeps the int32 within 1..16384:
        // 20000 becomes 16384, 0 becomes 1, and 2.7 truncates to 2.
        double v = *value;
        tessel::number_field(ctx, label, &v, 1, 16384, {}, 0);
        *value = int32_t(std::clamp(v, 1.0, 16384.0));
    };
    field("#width", &ui->fixed_preview_width);
    tessel::label(ctx, "x", "");
    field("#height", &ui->fixed_preview_height);
    tessel::pop_layout(ctx);
}

}  // namespace

// The box is 490 x 130 times the style scale, and each side is at least 1 px. At scale 1.5 it is
// 735 x 195. In a 1000 x 400 cell the box then starts 132 px right and 102 px down.
void notice_box(tessel::Context* ctx, std::string_view icon) {
    const auto scaled = [ctx](double v) { return std::max(int32_t(std::lround(v * ctx->style.scale)), 1); };
    const int32_t w = scaled(490), h = scaled(130);
    const tessel::Rect cell = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, {cell.x + (cell.w - w) / 2, cell.y + (cell.h - h) / 2, w, h});
    // The queued box is split into a 162 px icon column and a text column.
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit columns[] = {Unit::px(162), Unit::fill()};
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, columns, fill, true);
    tessel::draw_icon(ctx, 0, tessel::layout_next(ctx), icon, 0);
    const tessel::Rect text_area = tessel::layout_next(ctx);
    tessel::pop_layout(ctx);
    // The layout is popped before this call, so the text area lands in the caller's layout as its
    // next cell.
    tessel::queue_rect(ctx, text_area);
}

void ui_viewport_area(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree) {
    Ui_Project* project = ui->project;
    const bool debug = ui->settings->general.debug;
    const tessel::Section_Button zoom[] = {{"default_zoom", "Reset render preview zoom to 100%"}};
    Docked_Header header;
    // The zoom button is offered only for the stored Render tab with a camera, so index 0 of
    // header.pressed can only mean that button.
    if (project->viewport_tab == RENDER && render_preview_camera(*project) != nullptr) header.buttons = zoom;
    if (!begin_docked_panel(ctx, ui, tree, "viewport", nullptr, &header)) return;
    // A press on the header button is turned into the same shortcut that resets the render
    // preview's zoom.
    if (header.pressed == 0) tessel::perform_shortcut(ctx, "render-preview-default-zoom");
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, fill, true);  // the body is one cell

    // A shortcut's request overrides the stored tab for this frame only; the stored value changes
    // further down.
    const int64_t requested = requested_tab(ctx, project->viewport_tab, debug);
    tessel::push_layout(ctx, header.middle, {0, 0});
    const Unit widths[] = {Unit::px(debug ? 200 : 150), Unit::fill()};
    tessel::layout_row(ctx, widths, fill, true);
    const std::span<const std::string_view> tabs(TAB_NAMES.data(), debug ? 4 : 3);
    const tessel::Tab_Group group = tessel::section_tab_group(ctx, "#viewport", tabs, requested);
    // Clicking the Export tab pauses playback.
    if ((group.flags & tessel::TAB_CLICKED) && group.selected == EXPORT) project->playing = false;
    // The rest of the header's middle, after the tab column, is handed to the selected tab as its
    // toolbar.
    const tessel::Rect toolbar = tessel::layout_next(ctx);
    tessel::pop_layout(ctx);

    if (ui->sharex_mode) {
        // A body of exactly the chosen size for screen recordings, whatever tab is chosen.
        fixed_size_fields(ctx, ui, toolbar);
        const tessel::Rect body = tessel::layout_next(ctx);
        // The body rect is forced to the chosen size at the cell's top-left corner and is not
        // clamped to the cell.
        tessel::queue_rect(ctx, {body.x, body.y, ui->fixed_preview_width, ui->fixed_preview_height});
        // The viewport's toolbar starts 170 scaled px to the right, past the size fields' 140 px
        // of columns.
        const int32_t fields = tessel::resolve_unit(ctx, Unit::px(170));
        ui_viewport(ctx, ui, {toolbar.x + fields, toolbar.y, toolbar.w - fields, toolbar.h});
    } else {
        // The export preview's state is released whenever another tab is drawn.
        Export_Preview_State* state = export_preview_state(ctx);
        if (group.selected == EXPORT) {
            ui_export_preview(ctx, ui, toolbar, state);
        } else {
            release_export_preview(state);
            if (group.selected == SCENE) ui_viewport(ctx, ui, toolbar);
            else if (group.selected == RENDER) ui_capture_preview(ctx, ui, toolbar);
            else ui_debug_volume_viewer(ctx, ui, toolbar);
        }
        // The selection is stored only outside sharex mode, so sharex mode leaves the stored tab
        // as it was.
        project->viewport_tab = group.selected;
    }
    // This follows the stored tab, so in sharex mode it reflects the tab chosen before that mode
    // began.
    ui->export_tab_shown = project->viewport_tab == EXPORT;
    end_docked_panel(ctx);
}

}  // namespace fumorant2
