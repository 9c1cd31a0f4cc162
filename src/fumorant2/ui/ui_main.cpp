/*
 * Builds the whole main-window UI for one frame. ui_main sizes a root window to the full screen
 * and keeps it beneath the others, and fills it with the title row and then either the home screen
 * or the docked panels over the status bar, with an optional debug pane split off. After that come
 * the floating windows, the commands and the frame-end checks. The dialog box is drawn last. The
 * background colour pushed at the start is popped only at the end, so every window in the frame is
 * drawn with it, and the return value comes from ui_main_commands.
 */
#include "fumorant2/ui/ui_main.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "fumorant2/ui/debug_window.h"
#include "fumorant2/ui/frame_end_checks.h"
#include "fumorant2/ui/graph_panel.h"
#include "fumorant2/ui/home_screen_host.h"
#include "fumorant2/ui/info_windows.h"
#include "fumorant2/ui/input_overlays.h"
#include "fumorant2/ui/main_commands.h"
#include "fumorant2/ui/panel_docking.h"
#include "fumorant2/ui/panel_layout.h"
#include "fumorant2/ui/palettes.h"
#include "fumorant2/ui/parameters_panel.h"
#include "fumorant2/ui/docked_panel.h"
#include "fumorant2/ui/preferences.h"
#include "fumorant2/ui/project_settings.h"
#include "fumorant2/ui/profiler_window.h"
#include "fumorant2/ui/status_bar_row.h"
#include "fumorant2/ui/timeline_panel.h"
#include "fumorant2/ui/variation_window.h"
#include "fumorant2/ui/title_bar_row.h"
#include "fumorant2/ui/viewport_area.h"
#include "spanprof/spanprof.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/panel.h"
#include "tessel/splitter.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"
#include "tessel/window_open.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Unit;

namespace {

// Without a title, moving, closing, shadow or padding, the root window serves only as the backdrop
// that holds the main layout.
constexpr uint64_t ROOT_WINDOW_FLAGS = tessel::No_Title_Bar | tessel::No_Move | tessel::No_Close_Button |
                                       tessel::No_Shadow | tessel::No_Content_Padding;

// Only files ending in ".fumo" are opened, each in drop order; every other dropped file is
// ignored.
void open_dropped_projects(tessel::Context* ctx, Main_Ui* ui) {
    for (const std::string& path : ctx->io.dropped_files)
        if (path.ends_with(".fumo")) ui->hooks.open_project(ui, path);
}

// fullscreen_panel picks one panel to draw alone with no panel tree: 1 graph, 2 parameters, 3
// viewport, 4 timeline. Any other value lays out the docked tree.
void docked_panels(tessel::Context* ctx, Main_Ui* ui) {
    if (ui->fullscreen_panel == 3) {
        ui_viewport_area(ctx, ui, nullptr);
        return;
    }
    if (ui->fullscreen_panel == 1) {
        ui_graph_panel(ctx, ui, nullptr);
        return;
    }
    if (ui->fullscreen_panel == 2) {
        ui_parameters_section(ctx, ui, nullptr);
        return;
    }
    if (ui->fullscreen_panel == 4) {
        ui_timeline(ctx, ui, nullptr);
        return;
    }
    layout_panel_tree(ctx, &ui->panel_tree);
    // Panels are drawn in panel_names order into the places layout_panel_tree gave them; the drag
    // handling runs only after all of them are drawn.
    for (std::string_view name : panel_names) {
        if (name == "viewport") ui_viewport_area(ctx, ui, &ui->panel_tree);
        else if (name == "graph") ui_graph_panel(ctx, ui, &ui->panel_tree);
        else if (name == "parameters") ui_parameters_section(ctx, ui, &ui->panel_tree);
        else if (name == "timeline") ui_timeline(ctx, ui, &ui->panel_tree);
    }
    handle_panel_drag(ctx, &ui->panel_tree);
}

void root_window_contents(tessel::Context* ctx, Main_Ui* ui, const tessel::Window* root) {
    // On the home screen the divider colour is replaced by a default-constructed colour, and only
    // for this splitter.
    if (ui->home_screen_open) tessel::push_color(ctx, Color_Id::Divider, tessel::Color{});
    tessel::splitter(ctx, "#menu_bar", MENU_BAR_HEIGHT, false, nullptr, true);
    if (ui->home_screen_open) tessel::pop_color(ctx);
    ui_title_bar_row(ctx, ui, root);

    // The debug pane takes the other side of this split; ui_debug fills it at the end of this
    // function.
    if (ui->debug_window_open) tessel::splitter(ctx, "#debug_split", 0.8, false, nullptr, false);
    if (ui->home_screen_open) {
        ui_home_screen(ctx, ui);
    } else {
        // The status bar is split off first, and the docked panels fill the rest through a pushed
        // layout with one fill cell.
        tessel::splitter(ctx, "#status_bar", STATUS_BAR_HEIGHT, true, nullptr, true);
        tessel::push_layout(ctx, tessel::layout_next(ctx), {0, 0});
        const Unit fill[] = {Unit::fill()};
        tessel::layout_row(ctx, fill, fill, true);
        docked_panels(ctx, ui);
        tessel::pop_layout(ctx);
        ui_status_bar(ctx, &ui->status_items);
    }
    if (ui->debug_window_open) ui_debug(ctx, ui);  // the splitter's right pane
}

// The setting acts as the window's open flag: it marks the window open each frame, and after
// drawing, the window's own flag is copied back, so closing the window clears the setting. It is
// drawn only while a panel other than the viewport is fullscreen; in the other cases the function
// returns early and the setting is left unchanged.
void floating_viewport(tessel::Context* ctx, Main_Ui* ui) {
    bool& shown = ui->settings->general.show_floating_viewport;
    if (!shown) return;
    tessel::Window* w = tessel::get_window_by_id(ctx, tessel::hash_label(tessel::FNV_OFFSET_BASIS, "Viewport"), 0);
    w->open = true;
    if (ui->fullscreen_panel == 0 || ui->fullscreen_panel == 3) return;
    const int32_t width = tessel::resolve_unit(ctx, Unit::px(400));
    // The window starts 400 wide and 300 high, 84 from the top, with its right edge
    // Content_Padding_X inside the window's right edge.
    const tessel::Rect initial{
        ctx->io.window_size[0] - (width + ctx->style.size(tessel::Size_Id::Content_Padding_X)),
        tessel::resolve_unit(ctx, Unit::px(84)), width, tessel::resolve_unit(ctx, Unit::px(300))};
    if (tessel::begin_window(ctx, "Viewport", initial, 0)) {
        viewport_contents(ctx, ui);
        tessel::end_window(ctx);
    }
    shown = w->open;
}

// Opens the window a menu, button or command asked for, centred and on top.
void open_pending_window(tessel::Context* ctx, Main_Ui* ui) {
    if (ui->pending_window_name.empty()) return;
    // The window is found by the hash of its name, so the name must match the title that window is
    // begun with. Clearing the name makes each request open the window once.
    tessel::open_window_centred(ctx, tessel::hash_label(tessel::FNV_OFFSET_BASIS, ui->pending_window_name));
    ui->pending_window_name.clear();
}

}  // namespace

bool ui_main(tessel::Context* ctx, Main_Ui* ui) {
    spanprof::Profiler& profiler = spanprof::global();
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "UI: Main");
    open_dropped_projects(ctx, ui);
    ui_home_screen_frame_start(ctx, ui);
    ui->viewport_view_id = 0;
    const tessel::Style& style = ctx->style;
    tessel::push_color(ctx, Color_Id::Background,
                       style.color(ui->home_screen_open ? Color_Id::Background2 : Color_Id::Background));

    // The rectangle and z_index are set before begin_window on every frame, so the root follows
    // the window size and stays below every floating window.
    tessel::Window* root = tessel::get_window_by_id(ctx, tessel::get_id(ctx, "#root_window"), 0);
    root->z_index = -1000;
    root->rect = {0, 0, ctx->io.window_size[0], ctx->io.window_size[1]};
    if (tessel::begin_window(ctx, "#root_window", root->rect, ROOT_WINDOW_FLAGS)) {
        root_window_contents(ctx, ui, root);
        // The input overlays are drawn inside the root window, after its contents.
        ui_input_overlays(ctx, ui, root, &input_shake_state());
        tessel::end_window(ctx);
    }
    floating_viewport(ctx, ui);
    open_pending_window(ctx, ui);
    ui_node_parameter_windows(ctx, ui);
    profiler_window(ctx, ui, &profiler_window_state());
    ui_palettes(ctx, ui);
    ui_preferences(ctx, ui);
    ui_info_windows(ctx, ui);
    exporter_window(ctx, ui);
    ui_project_settings(ctx, ui);

    // Commands run after every window is drawn, just before the frame-end checks.
    const bool playing = ui_main_commands(ctx, ui);
    ui_frame_end_checks(ctx, ui);
    // Last, so that a dialog asked for anywhere in the frame shows in it.
    dialog_box::dialog_box(ctx, &ui->dialog);
    tessel::pop_color(ctx);
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "UI: Main");
    return playing;
}

}  // namespace fumorant2
