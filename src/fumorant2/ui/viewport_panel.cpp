/*
 * Lays out the viewport's Scene tab each frame and turns the manipulator commands into mode
 * changes. ui_viewport draws the menu bar. If the graph is missing nothing, it then draws the
 * scene, the floating windows over the view, and handles the commands. floating_columns splits the
 * view into a left column for the manipulator switcher and a right column where the settings and
 * statistics windows stack. The switcher's buttons never set the mode themselves. They perform
 * shortcut commands, which manipulator_commands reads back and accepts only when the active node
 * offers that manipulator.
 */
#include "fumorant2/ui/viewport_panel.h"

#include <array>
#include <span>
#include <string_view>

#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/ui/viewport_camera.h"
#include "fumorant2/ui/viewport_menu_bar.h"
#include "fumorant2/ui/viewport_notice.h"
#include "fumorant2/ui/viewport_scene.h"
#include "graph/walks.h"
#include "spanprof/spanprof.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/dropdown.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/options.h"
#include "tessel/layout.h"
#include "tessel/panel.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// The view shows through: each window fills its own background in Viewport_Widget.
constexpr uint64_t FLOATING_FLAGS = tessel::No_Title_Bar | tessel::No_Move | tessel::No_Close_Button |
                                    tessel::No_Shadow | tessel::No_Content_Padding | tessel::No_Background;
// The widths are pixels at scale 1. SETTINGS_ROWS must match the five rows ui_viewport_settings
// draws (render quality, view mode, projection quality, render shapes, lock camera), because the
// settings window's height is computed from it.
constexpr int32_t RIGHT_COLUMN_WIDTH = 210, CONTROL_WIDTH = 105, ROW_SPACING = 6, SETTINGS_ROWS = 5;

// Returns the first preset equal to `value`, or -1 when none matches. Callers check for a
// non-negative result before using it as an index.
template <typename T, size_t N>
int64_t matching_preset(const T& value, const std::array<T, N>& presets) {
    for (size_t i = 0; i < N; ++i)
        if (presets[i] == value) return int64_t(i);
    return -1;
}

const std::array<nodes::Projection_Controls, 4>& projection_presets() {
    using Q = nodes::Projection_Quality;
    // Built once, on the first call. Index i must follow the order of the Projection_Quality
    // display names that the dropdown shows.
    static const std::array<nodes::Projection_Controls, 4> presets = {
        nodes::projection_quality_preset(Q::Fast), nodes::projection_quality_preset(Q::Balanced),
        nodes::projection_quality_preset(Q::Accurate), nodes::projection_quality_preset(Q::Extreme)};
    return presets;
}

void manipulator_switcher(tessel::Context* ctx, const Main_Ui& ui, tessel::Rect column) {
    const int32_t s = ctx->style.size(Size_Id::Tool_Button_Size);
    // The window is one button wide and three buttons tall, at the top of the left column.
    if (!begin_floating_window(ctx, "##floating-left", {column.x, column.y, s, 3 * s})) return;
    const struct {
        std::string_view id, icon, command;
    } buttons[] = {{"##move", "viewport_move", "switch-to-manipulator-move"},
                   {"##rotate", "viewport_rotate", "switch-to-manipulator-rotate"},
                   {"##scale", "viewport_scale", "switch-to-manipulator-scale"}};
    // No button is highlighted unless the overlay currently has a manipulator, even though
    // manipulator_mode keeps its value.
    const bool has_gizmo = ui.overlay != nullptr && !ui.overlay->manips.empty();
    for (size_t i = 0; i < 3; ++i) {
        const bool current = has_gizmo && ui.manipulator_mode == int64_t(i);
        if (current) tessel::push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Accent_Background));
        // Stacks the buttons downward. Example: the rotate button (i = 1) sits at column.y + s.
        tessel::queue_rect(ctx, {column.x, column.y + int32_t(i) * s, s, s});
        // Performing the command, rather than setting the mode directly, puts a click through the
        // same checks in manipulator_commands that keyboard shortcuts go through.
        if (tessel::button(ctx, buttons[i].id, buttons[i].icon, tessel::Hand_Cursor | tessel::TEXT_CENTER) &
            tessel::Submitted)
            tessel::perform_shortcut(ctx, buttons[i].command);
        if (current) tessel::pop_color(ctx);
    }
    tessel::end_window(ctx);
}

int32_t settings_row_height(const tessel::Context* ctx) { return ctx->style.size(Size_Id::Menu_Item_Height) - 6; }

// Padding above and below, five rows, and four gaps between them. Example: with padding 8, rows 22
// and spacing 6, the height is 16 + 110 + 24 = 150.
int32_t settings_window_height(tessel::Context* ctx) {
    const int32_t spacing = tessel::resolve_unit(ctx, Unit::px(ROW_SPACING));
    return 2 * ctx->style.size(Size_Id::Padding_Y) + SETTINGS_ROWS * settings_row_height(ctx) +
           (SETTINGS_ROWS - 1) * spacing;
}

void row_label(tessel::Context* ctx, std::string_view text, Color_Id color) {
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), text, ctx->style.color(color), tessel::Font_Id::Font, 0);
}

void view_mode_buttons(tessel::Context* ctx, bool* unlit) {
    const tessel::Rect cell = tessel::layout_next(ctx);
    tessel::push_id_raw(ctx, "#view_mode");
    const std::array<std::string_view, 2> names = {"Lit", "Unlit"};
    // Example: a 105 px cell gives Lit 52 px and Unlit 53 px, so the second button takes the odd
    // pixel.
    const int32_t half = cell.w / 2;
    for (size_t i = 0; i < 2; ++i) {
        // Unlit is highlighted while `*unlit` is true; Lit is highlighted otherwise.
        const bool selected = (i == 1) == *unlit;
        if (selected) tessel::push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Widget_Selected));
        tessel::queue_rect(ctx, {cell.x + int32_t(i) * half, cell.y, i == 0 ? half : cell.w - half, cell.h});
        const uint64_t corners = i == 0 ? tessel::Left_Corners_Only : tessel::Right_Corners_Only;
        if (tessel::button(ctx, names[i], "", tessel::Hand_Cursor | tessel::TEXT_CENTER | corners) &
            tessel::Submitted)
            *unlit = i == 1;
        if (selected) tessel::pop_color(ctx);
    }
    tessel::pop_id(ctx);
}

}  // namespace

bool begin_floating_window(tessel::Context* ctx, std::string_view name, tessel::Rect rect) {
    // The rect is set before begin_window, so a window that already exists is moved to `rect`
    // every frame rather than keeping its old place.
    tessel::Window* w = tessel::get_window_by_id(ctx, tessel::get_id(ctx, name), FLOATING_FLAGS);
    w->rect = rect;
    return tessel::begin_window(ctx, name, rect, FLOATING_FLAGS);
}

Floating_Columns floating_columns(tessel::Context* ctx, tessel::Rect view, int32_t right_width) {
    tessel::queue_rect(ctx, view);
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Content_Padding_X), Unit::of(Size_Id::Content_Padding_Y));
    const Unit columns[] = {Unit::of(Size_Id::Width), Unit::fill(), Unit::px(right_width)};
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, columns, fill, true);
    Floating_Columns c;
    c.left = tessel::layout_next(ctx);
    // The middle fill cell is skipped, leaving the view clear between the two columns.
    tessel::layout_next(ctx);
    c.right = tessel::layout_next(ctx);
    tessel::pop_layout(ctx);
    return c;
}

void ui_viewport_settings(tessel::Context* ctx, Main_Ui* ui) {
    const tessel::Color_Id text = Color_Id::Text;
    Render_Quality_Settings& quality = ui->settings->viewport_render_quality;
    row_label(ctx, "Render Quality", text);
    // The value is -1 when the current settings match no preset. Only a non-negative choice is
    // written back, so custom settings stay until a preset is picked.
    int64_t preset = render_quality_preset_index(quality);
    if (tessel::dropdown_stepper(ctx, "#render_quality", &preset,
                                 tessel::enum_display_names<Render_Quality_Preset_Type>()) & tessel::Changed)
        if (preset >= 0) quality = render_quality_presets[size_t(preset)];

    row_label(ctx, "View Mode", text);
    view_mode_buttons(ctx, &ui->settings->general.unlit);

    row_label(ctx, "Projection Quality", text);
    // Without a graph, or without a unique Simulation node, the projection row shows a dim "---"
    // instead of a control.
    auto* simulation = ui->project->graph == nullptr
                           ? nullptr
                           : graph::find_unique_node_of_type<nodes::Node_Simulation>(ui->project->graph);
    if (simulation == nullptr) {
        row_label(ctx, "---", Color_Id::Text_Dim);
    } else {
        int64_t chosen = projection_quality_preset_index(simulation->projection_controls);
        if (tessel::dropdown_stepper(ctx, "#projection_quality", &chosen,
                                     tessel::enum_display_names<nodes::Projection_Quality>()) & tessel::Changed)
            if (chosen >= 0) simulation->projection_controls = projection_presets()[size_t(chosen)];
    }

    row_label(ctx, "Render Shapes", text);
    tessel::checkbox(ctx, "###render_shapes", &ui->project->show_shapes, "", {}, 0);

    nodes::Node_Camera* camera = get_current_camera(*ui->project);
    // For the default camera, or when there is no camera, the checkbox is disabled and bound to a
    // local copy, so a click cannot change `camera->locked`.
    const bool camera_node = camera != nullptr && camera != ui->project->default_camera;
    row_label(ctx, "Lock Camera", camera_node ? text : Color_Id::Text_Dim);
    bool default_locked = camera != nullptr && camera->locked;
    tessel::checkbox(ctx, "###lock_camera", camera_node ? &camera->locked : &default_locked, "", {},
                     camera_node ? 0 : uint64_t(tessel::Disabled));
}

namespace {

void settings_window(tessel::Context* ctx, Main_Ui* ui, tessel::Rect column) {
    // The height comes from settings_window_height, the same value stats_window uses to place
    // itself below this window.
    const tessel::Rect rect{column.x, column.y, column.w, settings_window_height(ctx)};
    if (!begin_floating_window(ctx, "##floating-right1", rect)) return;
    tessel::draw_rect(ctx, rect, ctx->style.color(Color_Id::Viewport_Widget));
    tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.font(tessel::Font_Id::Font_Small_Bold));
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(ROW_SPACING));
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::of(Size_Id::Divider));
    const int32_t px = ctx->style.size(Size_Id::Padding_X), py = ctx->style.size(Size_Id::Padding_Y);
    tessel::push_layout(ctx, {rect.x + px, rect.y + py, rect.w - 2 * px, rect.h - 2 * py}, {0, 0});
    const Unit columns[] = {Unit::fill(), Unit::px(CONTROL_WIDTH)};
    const Unit rows[] = {Unit::px(-settings_row_height(ctx))};
    tessel::layout_row(ctx, columns, rows, true);
    // Every settings row is a label and then a control, which fill the two columns set just above.
    ui_viewport_settings(ctx, ui);
    tessel::pop_layout(ctx);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
    tessel::pop_font(ctx);
    tessel::end_window(ctx);
}

}  // namespace

Viewport_Stats_Source viewport_stats_source(const Main_Ui& ui) {
    Viewport_Stats_Source s;
    if (ui.simulator != nullptr) {
        s.num_voxels = ui.simulator->sim_ctx.num_voxels;
        s.output_size = ui.simulator->sim_ctx.output_size;
        s.particle_count = ui.simulator->gpu_particles_ctx.compact_particle_count;
    }
    s.vram = ui.video_memory;
    const spanprof::Profiler& profiler = spanprof::global();
    // Dividing by 1e6 turns the profiler's averages into the milliseconds the stats rows print.
    s.step_ms = double(spanprof::average_delayed_gpu_query(profiler, "Simulator: Step")) / 1e6;
    s.render_ms = double(spanprof::average_delayed_gpu_query(profiler, "Simulator: Render")) / 1e6;
    return s;
}

namespace {

void stats_window(tessel::Context* ctx, Main_Ui* ui, tessel::Rect column) {
    const bool below_settings = ui->settings->viewport.show_viewport_settings;
    // When the settings window is shown, the stats window starts below it with one padding of gap.
    // Otherwise it starts at the top of the column.
    const int32_t y =
        below_settings ? column.y + settings_window_height(ctx) + ctx->style.size(Size_Id::Padding_Y) : column.y;
    // The 9 matches the number of rows viewport_stats_rows returns.
    const int32_t rows = 9 * ctx->style.size(Size_Id::Menu_Item_Height);
    const int32_t px = ctx->style.size(Size_Id::Padding_X), py = ctx->style.size(Size_Id::Padding_Y);
    const tessel::Rect rect{column.x, y, column.w, rows + 2 * py};
    if (!begin_floating_window(ctx, "##floating-right2", rect)) return;
    tessel::draw_rect(ctx, rect, ctx->style.color(Color_Id::Viewport_Widget));
    tessel::push_layout(ctx, {rect.x + px, rect.y + py, rect.w - 2 * px, rows}, {0, 0});
    // The clock is kept in tessel's state under a fixed id, so its frame intervals persist from
    // frame to frame.
    auto* clock = tessel::get_state_object_by_id<Stats_Frame_Clock>(ctx, tessel::get_id(ctx, "#stats_clock"));
    ui_viewport_stats(ctx, viewport_stats_source(*ui), clock);
    tessel::pop_layout(ctx);
    tessel::end_window(ctx);
}

void floating_windows(tessel::Context* ctx, Main_Ui* ui, tessel::Rect view) {
    // Clips the floating windows to the view. The clip is popped at the end, after the color push
    // is undone.
    tessel::push_clip_rect(ctx, view, true, 0);
    const auto [left, right] = floating_columns(ctx, view, RIGHT_COLUMN_WIDTH);

    tessel::push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Viewport_Widget));
    const Viewport_Settings& flags = ui->settings->viewport;
    if (flags.show_viewport_manipulator_switcher) manipulator_switcher(ctx, *ui, left);
    if (flags.show_viewport_settings) settings_window(ctx, ui, right);
    if (flags.show_viewport_stats) stats_window(ctx, ui, right);
    tessel::pop_color(ctx);
    tessel::pop_clip_rect(ctx);
}

// A light's target dot has no rotate gizmo.
bool target_dot_active(const overlay::Context* o) {
    if (o == nullptr || o->manips.empty()) return false;
    const overlay::Manip& first = o->manips[0];
    return (first.kind == overlay::Manip_Kind::Dir_Light || first.kind == overlay::Manip_Kind::Spot_Light) &&
           first.part == 1;
}

// At most one command a frame, in this order. Refused commands change nothing; a new mode
// starts with no handle hovered or held.
void manipulator_commands(tessel::Context* ctx, Main_Ui* ui) {
    graph::Context* graph = ui->project->graph;
    // There is no active node when there is no graph or when the active id matches no node. In
    // that case every switch request is refused.
    const graph::Node* active = graph == nullptr ? nullptr : graph::find_node_by_id(graph, graph->active_node_id);
    const auto offers = [active](int64_t mode) { return active != nullptr && node_has_manip(active->info->type, mode); };
    int64_t& mode = ui->manipulator_mode;
    const auto switch_to = [ui, &mode](int64_t next) {
        mode = next;
        if (ui->overlay != nullptr) overlay::reset_manip_interaction(*ui->overlay);
    };
    // The else-if chain handles at most one command per frame; a later command in the same frame
    // is ignored.
    if (tessel::shortcut_performed(ctx, "switch-to-manipulator-move")) {
        if (offers(MANIP_MOVE)) switch_to(MANIP_MOVE);
    } else if (tessel::shortcut_performed(ctx, "switch-to-manipulator-rotate")) {
        // Rotate is also refused while a light's target dot is the first manipulator.
        if (offers(MANIP_ROTATE) && !target_dot_active(ui->overlay)) switch_to(MANIP_ROTATE);
    } else if (tessel::shortcut_performed(ctx, "switch-to-manipulator-scale")) {
        if (offers(MANIP_SCALE)) switch_to(MANIP_SCALE);
    } else if (tessel::shortcut_performed(ctx, "toggle-viewport-manipulators")) {
        // Toggling restores the saved mode without checking whether the active node offers it.
        // Example: from move, one toggle hides the manipulators and saves move, and the next
        // toggle brings back move.
        if (mode == MANIP_HIDDEN) {
            mode = ui->saved_manip_mode;
        } else {
            ui->saved_manip_mode = mode;
            mode = MANIP_HIDDEN;
        }
    }
}

}  // namespace

int64_t render_quality_preset_index(const Render_Quality_Settings& settings) {
    return matching_preset(settings, render_quality_presets);
}

int64_t projection_quality_preset_index(const nodes::Projection_Controls& controls) {
    return matching_preset(controls, projection_presets());
}

void ui_viewport(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar) {
    spanprof::Profiler& profiler = spanprof::global();
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "UI: Viewport");
    // The menu bar takes the tab strip's rectangle, the view the cell below.
    const tessel::Rect body = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, body);
    tessel::queue_rect(ctx, toolbar);
    ui_viewport_menu_bar(ctx, ui);
    // While the notice is shown, the scene, the floating windows and the manipulator commands are
    // all skipped, so manipulator shortcuts have no effect.
    if (!ui_graph_error_notice(ctx, ui->project->graph)) {
        ui_viewport_scene(ctx, ui, "viewport");
        floating_windows(ctx, ui, ui->viewport_rect);
        manipulator_commands(ctx, ui);
    }
    // Closes the block opened at the top. The name must match the one pushed with Begin_Block.
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "UI: Viewport");
}

}  // namespace fumorant2
