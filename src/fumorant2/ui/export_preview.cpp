/*
 * Draws the export preview of a Render node. The node is the active node if that is a Render node,
 * else the graph's unique Render node; without either, a list of Render nodes to pick from is
 * shown. ui_export_preview draws the menu bar first, then asks export_missing_steps whether
 * anything must be done before a preview can exist. When nothing is missing, it advances playback
 * with export_playback_step and draws the image panel and the transport bar. Playback state
 * (frame, playing, loop, fps, timing) lives in Export_Preview_State and is changed by the
 * transport controls, by the shortcut commands in export_preview_commands and by the per-frame
 * step.
 */
#include "fumorant2/ui/export_preview.h"

#include <algorithm>
#include <array>
#include <span>

#include "fumorant2/export/export_paths.h"
#include "fumorant2/export/export_widgets.h"
#include "fumorant2/nodes/output_names.h"
#include "fumorant2/ui/export_preview_image.h"
#include "fumorant2/ui/export_preview_ruler.h"
#include "fumorant2/ui/preview_menu_bar.h"
#include "fumorant2/ui/viewport_area.h"
#include "fumorant2/ui/viewport_notice.h"
#include "graph/walks.h"
#include "tessel/button.h"
#include "tessel/choice.h"
#include "tessel/control_text.h"
#include "tessel/dropdown.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/panel.h"
#include "tessel/shortcuts.h"
#include "tessel/splitter.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"
#include "tessel/window.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

using nodes::Node_Render;
using tessel::Color_Id;
using tessel::Font_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

constexpr uint64_t TRANSPORT_BUTTON = tessel::Square_Corners | tessel::Hand_Cursor | tessel::TEXT_CENTER;

Node_Render* preview_node(graph::Context* graph) {
    if (graph == nullptr) return nullptr;
    graph::Node* active = graph::find_node_by_id(graph, graph->active_node_id);
    // The active node wins when it is a Render node; otherwise the result of
    // find_unique_node_of_type is used.
    if (active != nullptr && active->info->type == graph::type_id_of<Node_Render>) return static_cast<Node_Render*>(active);
    return graph::find_unique_node_of_type<Node_Render>(graph);
}

Export_Host preview_export_host(tessel::Context* ctx, Main_Ui* ui) {
    Export_Host host;
    host.vfsys = ctx->vfsys_ctx;
    host.app = ui;
    // The lambda is captureless so it fits the host's callback. It dereferences the app pointer,
    // so the host needs a non-null Main_Ui.
    host.path_variables = [](void* u) { return static_cast<Main_Ui*>(u)->hooks.path_variables(static_cast<Main_Ui*>(u)); };
    return host;
}

// Shown when no Render node is chosen: instructions when the graph has none, else one button per
// Render node that makes it the active node.
void node_list(tessel::Context* ctx, const Main_Ui& ui, graph::Context* graph) {
    std::vector<graph::Node*> renders;
    if (graph != nullptr)
        for (graph::Node* node : graph->nodes)
            if (node->info->type == graph::type_id_of<Node_Render>) renders.push_back(node);
    notice_box(ctx, "empty_export_view");
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    if (renders.empty()) {
        const std::string_view item = "Create a \"Render\" node and attach a Camera and Scene";
        ui_action_list(ctx, "To enable the export preview please do the following on the node graph:", {&item, 1});
    } else {
        const Unit fill[] = {Unit::fill()};
        tessel::layout_row(ctx, fill, {}, true);
        tessel::label_colored(ctx, "Select an Render node to show the preview of:", Color_Id::Text_Dim, 0);
        tessel::begin_panel(ctx, "#export_nodes", 0);
        for (graph::Node* node : renders) {
            // The node pointer scopes the ids, so nodes with the same display name still get
            // separate buttons.
            tessel::push_id_ptr(ctx, node);
            const std::string icon = tessel_graph_graph::type_icon_name(ui.node_registry, node->info->type);
            if (tessel::button(ctx, nodes::node_display_name(node) + "###node", icon,
                               tessel::No_Background | tessel::Hand_Cursor) &
                tessel::Submitted) {
                graph->active_node_id = node->id;
                // Brings the picked node to the front; top_z_index grows only when the node is not
                // already on top.
                if (node->z_index != graph->top_z_index) node->z_index = ++graph->top_z_index;
            }
            tessel::pop_id(ctx);
        }
        tessel::end_panel(ctx, 0);
    }
    tessel::pop_layout(ctx);
}

void menu_bar(tessel::Context* ctx, Node_Render* node, Export_Preview_State* state, tessel::Rect toolbar) {
    // Controls are cut from the right edge in this order: the Scale to Fit checkbox (90 px), the
    // scale stepper (95 px, only without Scale to Fit), the row dropdown (110 px), then the
    // channel toggles (90 px).
    const Unit gap = begin_preview_menu_bar(ctx, toolbar);
    tessel::layout_cut(ctx, tessel::CUT_RIGHT, Unit::px(90), gap);
    tessel::checkbox(ctx, "Scale to Fit", &node->scale_to_fit, "", {}, tessel::Hand_Cursor);
    tessel::tooltip(ctx, "Scales up the preview to fit the available space", "", false, false);
    if (!node->scale_to_fit) {
        tessel::layout_cut(ctx, tessel::CUT_RIGHT, Unit::px(95), gap);
        tessel::scale_stepper(ctx, "##display_scale_multiplier", &node->display_scale_multiplier, 0.001, 500);
    }
    tessel::layout_cut(ctx, tessel::CUT_RIGHT, Unit::px(110), gap);
    // With no rows the cell is still consumed, so the channel toggles keep their place.
    if (node->rows.empty()) {
        tessel::layout_next(ctx);
    } else {
        // Clamped before the dropdown so the index names an existing row; 5 with three rows
        // becomes 2. probe_file_exists and export_missing_steps, which run after the menu bar, see
        // the clamped value.
        node->export_preview_idx = std::clamp<int64_t>(node->export_preview_idx, 0, int64_t(node->rows.size()) - 1);
        std::vector<std::string_view> names;
        for (const auto& row : node->rows) names.push_back(row->dst.name);
        tessel::dropdown(ctx, "#row_selector", &node->export_preview_idx, names, Unit::px(0), tessel::Hand_Cursor);
    }
    tessel::layout_cut(ctx, tessel::CUT_RIGHT, Unit::px(90), gap);
    const tessel::Rect channels = tessel::layout_next(ctx);
    const std::array<std::string_view, 4> letters = {"R", "G", "B", "A"};
    // Each channel gets a quarter of the width and the last one takes the remainder, so 90 px
    // gives 22, 22, 22 and 24. Channel i toggles bit 1<<i of channel_mask: R=1, G=2, B=4, A=8.
    const int32_t quarter = channels.w / 4;
    // A letter fits a quarter of the column only without the usual text padding.
    tessel::push_size(ctx, Size_Id::Padding_X, Unit::px(0));
    for (int32_t i = 0; i < 4; ++i) {
        tessel::queue_rect(ctx, {channels.x + i * quarter, channels.y, i == 3 ? channels.w - 3 * quarter : quarter,
                                 channels.h});
        flag_toggle_button(ctx, &state->channel_mask, letters[size_t(i)], 1u << i);
    }
    tessel::pop_size(ctx);
    end_preview_menu_bar(ctx);
}

bool probe_file_exists(tessel::Context* ctx, Main_Ui* ui, Node_Render* node) {
    if (ctx->vfsys_ctx == nullptr) return false;
    // Probes the first exported file for the row selected in the menu bar: frame first_frame when
    // frames are absolute, else frame 0.
    const int64_t frame = node->absolute_frames ? nodes::round_integer(node->first_frame) : 0;
    const std::string path =
        get_export_node_filename(preview_export_host(ctx, ui), node, frame, node->export_preview_idx);
    // True only when the path resolves and the virtual file system finds an entry there.
    return !path.empty() && vfsys::query(ctx->vfsys_ctx, path).has_value();
}

void transport_button(tessel::Context* ctx, std::string_view id, std::string_view icon, std::string_view tooltip,
                      std::string_view command) {
    if (tessel::button(ctx, id, icon, TRANSPORT_BUTTON) & tessel::Submitted) tessel::perform_shortcut(ctx, command);
    tessel::tooltip(ctx, tooltip, "", false, false);
}

void transport_bar(tessel::Context* ctx, Export_Preview_State* state, int64_t n) {
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Content_Padding_X), Unit::of(Size_Id::Padding_Y));
    // Columns for the five transport buttons, the two toggles, the current-frame field, the ruler
    // filling the rest, and the fps field.
    const Unit columns[] = {Unit::px(126), Unit::px(51), Unit::px(46), Unit::fill(), Unit::px(56)};
    const Unit line[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, columns, line, true);

    const tessel::Rect buttons = tessel::layout_next(ctx);
    // The 126 px cell splits into fifths of 25 px, with the last one 26 px. The five rectangles
    // are queued from the rightmost slot down before the buttons are drawn.
    const int32_t fifth = buttons.w / 5;
    for (int32_t i = 4; i >= 0; --i)
        tessel::queue_rect(ctx, {buttons.x + i * fifth, buttons.y, i == 4 ? buttons.w - 4 * fifth : fifth, buttons.h});
    transport_button(ctx, "##start", "timeline_start", "Go To Start", "first-export-frame");
    transport_button(ctx, "##backward", "timeline_backward", "Previous Frame", "previous-export-frame");
    // Play/pause flips the state directly rather than through a command, and its tooltip shows the
    // "pause" shortcut.
    if (tessel::button(ctx, "##play/pause", state->playing ? "pause_timeline" : "play_timeline",
                       tessel::Square_Corners | tessel::Hand_Cursor) &
        tessel::Submitted)
        state->playing = !state->playing;
    tessel::shortcut_tooltip(ctx, "pause", "");
    transport_button(ctx, "##forward", "timeline_forward", "Next Frame", "next-export-frame");
    transport_button(ctx, "##end", "timeline_end", "Go To End", "last-export-frame");

    const tessel::Rect toggles = tessel::layout_next(ctx);
    // A 51 px cell gives halves of 25 and 26 px; the right half is queued first.
    const int32_t half = toggles.w / 2;
    tessel::queue_rect(ctx, {toggles.x + half, toggles.y, toggles.w - half, toggles.h});
    tessel::queue_rect(ctx, {toggles.x, toggles.y, half, toggles.h});
    tessel::icon_toggle(ctx, "##toggle_loop", &state->loop, "loop_timeline", "loop_timeline_active", tessel::Hand_Cursor);
    tessel::tooltip(ctx, "Toggle Loop", "", false, false);
    tessel::icon_toggle(ctx, "##toggle_skip_frames", &state->skip_frames, "timeline_skip_frames",
                        "timeline_skip_frames_active", tessel::Hand_Cursor);
    tessel::tooltip(ctx, "Frames will be skipped if they can't be loaded fast enough to maintain realtime playback", "",
                    false, false);

    // The field shows the frame clamped into 0 to n-1; with no frames its cell is consumed empty.
    if (n > 0) {
        double frame = double(std::clamp<int64_t>(state->frame, 0, n - 1));
        if (tessel::number_field(ctx, "#current_frame", &frame, 0, double(n - 1),
                                 string_conversion::runtime_format_converter("%.0f", "f"), 0) &
            tessel::Changed)
            state->frame = int64_t(frame);
    } else {
        tessel::layout_next(ctx);
    }
    export_time_ruler(ctx, state, n);
    tessel::number_field(ctx, "#fps", &state->fps, 1, 999, string_conversion::runtime_format_converter("%.0f", "fps"),
                         0);
    tessel::pop_layout(ctx);
}

void preview_area(tessel::Context* ctx, Main_Ui* ui, Node_Render* node, Export_Preview_State* state, int64_t n) {
    // cached_sizes with every field zero is taken as never set, and the current sizes are copied
    // into it.
    if (node->cached_sizes.flipbook_col_row == std::array<graph::Integer, 2>{} &&
        node->cached_sizes.sprite_size.width == 0 && node->cached_sizes.sprite_size.height == 0 &&
        node->cached_sizes.flipbook_size.width == 0 && node->cached_sizes.flipbook_size.height == 0)
        node->cached_sizes = node->sizes;
    tessel::push_color(ctx, Color_Id::Divider, tessel::Color{0, 0, 0, 0});
    // The splitter has a transparent divider and splits the space into the image area and the
    // transport area.
    tessel::splitter(ctx, "#main_line_timeline_split", 50, true, nullptr, true);
    tessel::pop_color(ctx);
    const tessel::Rect image_area = tessel::layout_next(ctx);
    const tessel::Rect transport = tessel::layout_next(ctx);
    // Zooms only when the top-most window is the hovered one, the mouse is over the picture and
    // the wheel moved.
    if (!ctx->window_stack.empty() && ctx->hover_window == ctx->window_stack.back() && tessel::mouse_over_rect(ctx, image_area) &&
        ctx->io.scroll_delta[1] != 0)
        node->display_scale_multiplier = wheel_zoom(node->display_scale_multiplier, ctx->io.scroll_delta[1]);

    // The shown frame is clamped to the existing frames without changing state->frame.
    const int64_t shown = n > 0 ? std::clamp<int64_t>(state->frame, 0, n - 1) : 0;
    tessel::queue_rect(ctx, image_area);
    // Inside the picture panel the content paddings shrink to the control paddings and the font
    // becomes the small font; all three are popped after the panel.
    tessel::push_size(ctx, Size_Id::Content_Padding_X, Unit::of(Size_Id::Padding_X));
    tessel::push_size(ctx, Size_Id::Content_Padding_Y, Unit::of(Size_Id::Padding_Y));
    tessel::push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Small));
    tessel::begin_panel(ctx, "#export_preview_panel", 0);
    const Unit fill[] = {Unit::fill()};
    if (ui->export_running) {
        const Unit line[] = {Unit::of(Size_Id::Height)};
        tessel::layout_row(ctx, fill, line, true);
        tessel::label(ctx, "Waiting for export to finish...", "attention_small");
    } else {
        tessel::layout_row(ctx, fill, fill, true);  // the picture's cell is the whole panel
        export_preview_image(ctx, ui, preview_export_host(ctx, ui), node, state, shown, n);
    }
    // Shortcut commands are handled inside the preview panel, also while an export runs.
    export_preview_commands(ctx, state, n);
    tessel::end_panel(ctx, 0);
    tessel::pop_font(ctx);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);

    tessel::queue_rect(ctx, transport);
    transport_bar(ctx, state, n);
}

}  // namespace

// Steps are listed in order. A directory step comes first if the directory is empty; if the
// exported file was found, nothing else is added. Otherwise the selected row is checked: no rows
// asks for a render pass, a row without links on any channel asks for links, and else the user is
// asked to export. For example, an empty directory and a linked selected row with nothing exported
// give "Set a directory..." and "Click the Export Now button...".
std::vector<std::string> export_missing_steps(const Node_Render& node, bool probe_exists) {
    std::vector<std::string> steps;
    if (node.directory.empty()) steps.push_back("Set a directory on the Render node");
    if (probe_exists) return steps;
    if (node.rows.empty()) {
        steps.push_back("Add render pass on Render node");
        return steps;
    }
    const int64_t index = std::clamp<int64_t>(node.export_preview_idx, 0, int64_t(node.rows.size()) - 1);
    const nodes::Node_Render_Destination& dst = node.rows[size_t(index)]->dst;
    size_t links = 0;
    for (const nodes::Node_Render_Channel& channel : dst.channels) links += channel.links.size();
    if (links == 0)
        steps.push_back("Link source outputs to " + dst.name + " inputs on Render node's render passes");
    else
        steps.push_back("Click the Export Now button on the Render node");
    return steps;
}

bool export_playback_step(Export_Preview_State* state, int64_t n, double now, bool export_running) {
    const bool advancing = !export_running && state->playing;
    if (advancing) {
        // The time since the last call is taken off time_left. The first call, with last_time
        // still 0, subtracts nothing.
        state->time_left -= state->last_time > 0 ? now - state->last_time : 0;
        // An fps below 1 counts as 1, so one period is at most one second.
        const double period = 1 / std::max(state->fps, 1.0);
        // Each pass advances one frame while time is owed. Past the last frame the frame wraps to
        // 0, and playback stops unless it loops.
        while (state->time_left < 0 && state->playing) {
            if (++state->frame >= n) {
                state->frame = 0;
                if (!state->loop) state->playing = false;
            }
            // Without frame skipping, at most one frame advances per call, and any debt beyond one
            // period is dropped. With skipping, every owed period advances a frame: at 24 fps (a
            // period of about 0.0417 s), a 0.1 s gap from time_left 0 advances three frames and
            // leaves about 0.025 s.
            if (!state->skip_frames) {
                state->time_left = std::max(state->time_left + period, 0.0);
                break;
            }
            state->time_left += period;
        }
        // Stopping clears the leftover time, so a restart begins without debt.
        if (!state->playing) state->time_left = 0;
    }
    // Recorded even while paused, so paused time is not counted after resuming.
    state->last_time = now;
    return advancing;
}

void export_preview_commands(tessel::Context* ctx, Export_Preview_State* state, int64_t n) {
    const auto performed = [ctx](std::string_view c) { return tessel::shortcut_performed(ctx, c); };
    // At most one command is handled per frame, checked in this order. The frame commands stop
    // playback; "pause" flips it and "reset" leaves it as is.
    if (performed("pause")) {
        state->playing = !state->playing;
    } else if (performed("previous-export-frame")) {
        if (n <= 0) return;
        state->playing = false;
        state->frame = std::max<int64_t>(state->frame - 1, 0);
    } else if (performed("next-export-frame")) {
        // With no frames m is negative and the command does nothing; at the last frame the frame
        // stays there.
        const int64_t m = std::min(state->frame + 1, n - 1);
        if (m < 0) return;
        state->playing = false;
        state->frame = m;
    } else if (performed("reset")) {
        if (n > 0) state->frame = 0;
    } else if (performed("first-export-frame")) {
        if (n <= 0) return;
        state->playing = false;
        state->frame = 0;
    } else if (performed("last-export-frame")) {
        if (n <= 0) return;
        state->playing = false;
        state->frame = n - 1;
    }
}

// Each scroll unit changes the zoom by 0.5% of its value: 100 with scroll 20 gives 110, and with
// scroll -20 gives 90. The result stays within 0.1 to 500.
double wheel_zoom(double percent, int32_t scroll) { return std::clamp((scroll * 0.005 + 1) * percent, 0.1, 500.0); }

void ui_export_preview(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar, Export_Preview_State* state) {
    tessel::push_id_raw(ctx, "#export_preview");
    graph::Context* graph = ui->project->graph;
    Node_Render* node = preview_node(graph);
    if (node == nullptr) {
        node_list(ctx, *ui, graph);
        // Early returns still record the time, so a later playback step does not count the time
        // spent on this screen.
        state->last_time = ctx->current_time;
        tessel::pop_id(ctx);
        return;
    }
    // The menu bar comes first because it clamps export_preview_idx, which the file probe and
    // export_missing_steps then read.
    menu_bar(ctx, node, state, toolbar);
    const std::vector<std::string> missing = export_missing_steps(*node, probe_file_exists(ctx, ui, node));
    if (!missing.empty()) {
        notice_box(ctx, "empty_export_view");
        tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
        const std::vector<std::string_view> items(missing.begin(), missing.end());
        ui_action_list(ctx, "To enable the export preview please do the following actions:", items);
        tessel::pop_layout(ctx);
        state->last_time = ctx->current_time;
        tessel::pop_id(ctx);
        return;
    }
    // The frame count is rounded to an integer and shared by the playback step and the preview
    // area.
    const int64_t n = nodes::round_integer(nodes::node_render_get_num_frames(node, true));
    if (export_playback_step(state, n, ctx->current_time, ui->export_running)) ui->export_preview_animating = true;
    preview_area(ctx, ui, node, state, n);
    tessel::pop_id(ctx);
}

}  // namespace fumorant2
