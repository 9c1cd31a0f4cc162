/*
 * Draws the timeline toolbar's loop control: an icon toggle bound to the project's loop flag, a
 * mark on that toggle showing the Simulation node's own looping mode, and a dropdown button that
 * opens a popup menu. The menu toggles the project's loop and, when a Simulation node exists,
 * switches that node between loop, repeat and no looping. It can also send the user to the node's
 * Time Control tab. The toggle's rectangle is read right after the toggle is drawn, because the
 * mark and the dropdown button are placed relative to it.
 */
#include "fumorant2/ui/timeline_loop_menu.h"

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/ui/main_ui.h"
#include "graph/walks.h"
#include "tessel/button.h"
#include "tessel/draw_helpers.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using fumorant_simulator::Simulation_Looping_Mode;

namespace {

constexpr uint64_t TOOL_FLAGS = 0x8215;  // the timeline toolbar's

std::string_view tick(bool on) { return on ? "check_button" : "blank"; }

// The mark on the loop toggle while the simulation loops or repeats by itself.
void simulation_loop_mark(tessel::Context* ctx, const nodes::Node_Simulation& sim, tessel::Rect toggle) {
    tessel::Color_Id color_id;
    if (sim.looping_mode == Simulation_Looping_Mode::Repeat_Simulation) color_id = tessel::Color_Id::Attention;
    else if (sim.looping_mode == Simulation_Looping_Mode::Loop_Simulation) color_id = tessel::Color_Id::Node_Simulation;
    else return;
    const tessel::Color color = ctx->style.color(color_id);
    // A fully transparent zero colour in the style means the mark is not drawn.
    if (color.r == 0 && color.g == 0 && color.b == 0 && color.a == 0) return;
    // The pin is a 13 px square aligned to the top right corner of the toggle.
    const int32_t size = tessel::resolve_unit(ctx, tessel::Unit::px(13));
    tessel::draw_icon_image(ctx, {toggle.x + toggle.w - size, toggle.y, size, size}, "pin", color);
}

// Picking the mode that is already set turns looping off, and picking the other mode replaces it.
// The node therefore holds at most one of loop and repeat.
void flip_mode(nodes::Node_Simulation* sim, Simulation_Looping_Mode mode) {
    sim->looping_mode = sim->looping_mode == mode ? Simulation_Looping_Mode::No_Looping : mode;
}

void loop_settings_menu(Main_Ui* ui, tessel::Context* ctx, nodes::Node_Simulation* sim) {
    // Returns early unless the popup is open, so the caller can run this every frame.
    if (!tessel::begin_popup(ctx, "#loop_settings", tessel::Unit::px(120))) return;
    Ui_Project* project = ui->project;
    tessel::header_button(ctx, "Timeline", "", "", 0);
    if (tessel::menu_item(ctx, "Loop", "", tick(project->loop), 0) & tessel::Submitted) project->loop = !project->loop;
    if (sim != nullptr) {
        tessel::header_button(ctx, "Simulation", "", "", 0);
        // The mode is read once before the two items, so both ticks show the state from the start
        // of this frame even if one item flips it.
        const Simulation_Looping_Mode mode = sim->looping_mode;
        if (tessel::menu_item(ctx, "Loop##sim", "", tick(mode == Simulation_Looping_Mode::Loop_Simulation), 0) &
            tessel::Submitted)
            flip_mode(sim, Simulation_Looping_Mode::Loop_Simulation);
        if (tessel::menu_item(ctx, "Repeat", "", tick(mode == Simulation_Looping_Mode::Repeat_Simulation), 0) &
            tessel::Submitted)
            flip_mode(sim, Simulation_Looping_Mode::Repeat_Simulation);
        // Makes the simulation node the graph's active node and asks the parameter panel to focus
        // its Time Control tab.
        if (tessel::menu_item(ctx, "Time Controls", "", "timecontrol", 0) & tessel::Submitted) {
            project->graph->active_node_id = sim->id;
            ui->parameter_focus_request.tab = "Time Control";
        }
    }
    tessel::end_popup(ctx);
}

}  // namespace

void timeline_loop_button(tessel::Context* ctx, void* user_data) {
    Main_Ui* ui = static_cast<Main_Ui*>(user_data);
    Ui_Project* project = ui->project;
    tessel::icon_toggle(ctx, "##toggle_loop", &project->loop, "loop_timeline", "loop_timeline_active", TOOL_FLAGS);
    // Read right after the toggle, before any other widget replaces `last_rect`.
    const tessel::Rect toggle = ctx->last_rect;
    // The mark and the Simulation section of the menu appear only when the graph exists and holds
    // a unique Simulation node.
    auto* sim = project->graph != nullptr ? graph::find_unique_node_of_type<nodes::Node_Simulation>(project->graph)
                                          : nullptr;
    if (sim != nullptr) simulation_loop_mark(ctx, *sim, toggle);
    tessel::shortcut_tooltip(ctx, "toggle-loop", "");
    // Queues an 8 px wide rectangle right of the toggle, at its full height, before the dropdown
    // button.
    tessel::queue_rect(ctx, {toggle.x + toggle.w, toggle.y, tessel::resolve_unit(ctx, tessel::Unit::px(8)), toggle.h});
    if (tessel::button(ctx, "###loop_settings_dropdown", "scroll_down", TOOL_FLAGS) & tessel::Submitted)
        tessel::toggle_popup(ctx, "#loop_settings");
    loop_settings_menu(ui, ctx, sim);
}

}  // namespace fumorant2
