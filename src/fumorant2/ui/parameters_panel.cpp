/*
 * Draws the parameters panel: a section header with a search field, header buttons and four tabs,
 * then the selected tab's body. ui_parameters_section runs each frame and works out the active
 * node and any tab to force. It stores the tab the group returns in ui->parameters_tab and
 * dispatches on it. Node Details shows either the multi-node editor or a filtered list, depending
 * on the search text and the timeline filter. The More menu afterwards acts on the active node or
 * on the tab names the editor returned. parameters_host builds host state from Main_Ui and
 * settings for every caller, the node windows included.
 */
#include "fumorant2/ui/parameters_panel.h"

#include <algorithm>
#include <array>
#include <string>

#include "fumorant2/ui/param_tag.h"
#include "fumorant2/ui/quick_lists.h"
#include "graph/parameter.h"
#include "graph/walks.h"
#include "spanprof/spanprof.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/parameters/multiedit.h"
#include "tessel/graph/parameters/node_view.h"
#include "tessel/graph/parameters/param_row.h"
#include "tessel/graph/parameters/quick_lists.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/popup.h"
#include "tessel/search.h"
#include "tessel/section.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"

namespace fumorant2 {

namespace tgp = tessel_graph_parameters;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// Stored in ui->fullscreen_panel while this panel is fullscreen; 0 there means no panel is.
constexpr int64_t PARAMETERS_FULLSCREEN = 2;
constexpr std::string_view MORE_MENU = "#node_details_auxillary_menu";
// A name's index is the number ui->parameters_tab holds and the body switch uses: 1 Favorites, 2
// Timeline, 3 Randomized, anything else Node Details.
constexpr std::array<std::string_view, 4> TAB_NAMES = {"Node Details", "Favorites", "Timeline", "Randomized"};

enum class Header_Button { Filter, More, Fullscreen };

// The header's buttons, left to right, for the tab shown last frame.
std::vector<Header_Button> header_buttons(int64_t tab, bool active_node) {
    // Only Node Details has the timeline filter, and More appears only while a node is active.
    if (tab != 0) return {Header_Button::Fullscreen};
    if (active_node) return {Header_Button::Filter, Header_Button::More, Header_Button::Fullscreen};
    return {Header_Button::Filter, Header_Button::Fullscreen};
}

tessel::Section_Button section_button(const Main_Ui* ui, Header_Button button) {
    switch (button) {
    case Header_Button::Filter:
        return {ui->parameters_timeline_only ? "keyframe_solid" : "keyframe_outline",
                "Show timeline controlled parameters only"};
    case Header_Button::More: return {"more", "Additional Parameter Operations"};
    case Header_Button::Fullscreen: break;
    }
    return {ui->fullscreen_panel == PARAMETERS_FULLSCREEN ? "exit_fullscreen" : "enter_fullscreen",
            "Toggle panel fullscreen"};
}

void press_header_button(tessel::Context* ctx, Main_Ui* ui, Header_Button button) {
    switch (button) {
    case Header_Button::Filter: ui->parameters_timeline_only = !ui->parameters_timeline_only; break;
    case Header_Button::More: tessel::open_popup(ctx, MORE_MENU); break;
    case Header_Button::Fullscreen:
        // Toggles between this panel and 0, so a second press leaves fullscreen.
        ui->fullscreen_panel = ui->fullscreen_panel == PARAMETERS_FULLSCREEN ? 0 : PARAMETERS_FULLSCREEN;
        break;
    }
}

// The tab to bring to the front this frame, or -1.
int64_t forced_tab(tessel::Context* ctx, Main_Ui* ui, uint64_t active_id) {
    // The favorites shortcut wins. Otherwise the parameters shortcut, or a change of active node
    // to a nonzero id, brings Node Details forward. The id is stored on every call, so a change
    // forces the tab for one frame only: going from node 5 to 7 gives 0 once, then -1 while 7
    // stays active. Clearing the selection to 0 forces nothing.
    int64_t forced = -1;
    if (tessel::shortcut_performed(ctx, "switch-tab-to-favorites")) forced = 1;
    else if (tessel::shortcut_performed(ctx, "switch-tab-to-parameters") ||
             (active_id != ui->parameters_last_active_node && active_id != 0))
        forced = 0;
    ui->parameters_last_active_node = active_id;
    return forced;
}

// A tab's name and the node type's words about it, before the tab's first listed row.
void listed_tab_header(tessel::Context* ctx, graph::Node* node, std::string_view tab) {
    const Unit fill[] = {Unit::fill()};
    const Unit height[] = {Unit::px(34)};
    tessel::layout_row(ctx, fill, height, true);
    const Rect cell = tessel::layout_next(ctx);
    // The band is widened by 10000 px to each side so its background reaches past the cell's
    // padding to both edges of the panel.
    tessel::draw_rect(ctx, {cell.x - 10000, cell.y, cell.w + 20000, cell.h}, ctx->style.color(Color_Id::Background2));
    const int32_t advance =
        tessel::draw_control_text(ctx, cell, tab, ctx->style.color(Color_Id::Text), tessel::Font_Id::Font_Bold, 0);
    const auto description = node->info->tab_descriptions.find(tab);
    if (description != node->info->tab_descriptions.end()) {
        // The description starts after the bold name's advance plus the X spacing and takes the
        // rest of the cell.
        const int32_t x = cell.x + advance + ctx->style.size(Size_Id::Spacing_X);
        tessel::draw_control_text(ctx, {x, cell.y, cell.x + cell.w - x, cell.h}, description->second,
                                  ctx->style.color(Color_Id::Text_Dim), tessel::Font_Id::Font, 0);
    }
    const Unit rows[] = {Unit::of(Size_Id::Height)};
    // Later rows return to the control height for parameter rows.
    tessel::layout_row(ctx, fill, rows, true);
}

// The node's parameters whose label matches the search (and, for the filter, that the
// timeline controls), tab by tab; the number of rows drawn.
int64_t filtered_parameters(tessel::Context* ctx, tgp::Parameters_Host* host, graph::Node* node,
                            std::string_view search, bool automated_only) {
    // A node without tabs gets one unnamed tab, whose header_drawn starts true so no header is
    // drawn. A named tab's header appears only before its first matching row, so a tab with no
    // matches leaves nothing behind.
    std::vector<std::string> tabs = graph::get_node_tabs(node, false);
    const bool named = !tabs.empty();
    if (!named) tabs.emplace_back();
    const Unit fill[] = {Unit::fill()};
    const Unit rows[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, fill, rows, true);
    int64_t drawn = 0;
    for (const std::string& tab : tabs) {
        bool header_drawn = !named;
        for (const std::string& entry : tgp::tab_entries(node, tab)) {
            // Entries starting with "#" are tag rows, which this filtered list does not show.
            if (entry.starts_with("#")) continue;
            const auto found = node->info->parameter_name_map.find(entry);
            if (found == node->info->parameter_name_map.end()) continue;
            const int64_t id = found->second;
            // With the filter on, only parameters that have an automation entry pass.
            if (automated_only && !node->parameter_automation.contains(id)) continue;
            const tessel::Search_Result match = tessel::search_match(graph::get_parameter_label(node, id), search);
            if (!match.matched) continue;
            if (!header_drawn) listed_tab_header(ctx, node, tab);
            header_drawn = true;
            tessel::queue_rect(ctx, tessel::layout_next(ctx));
            tgp::param_row(ctx, host, node, id, tessel::highlight_ranges(match.ranges), 0);
            ++drawn;
        }
    }
    return drawn;
}

void filtered_node_view(tessel::Context* ctx, Main_Ui* ui, tgp::Parameters_Host* host, graph::Node* node);

// The search results and the timeline-only view of the active node.
void filtered_node_details(tessel::Context* ctx, Main_Ui* ui, tgp::Parameters_Host* host) {
    graph::Context* root = host->graph;
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, fill, true);  // the view takes the rest of the panel
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    // With no node selected, or an active id that finds no node, the view stays empty, but the
    // cell layout is still popped.
    graph::Node* node = tgp::no_node_selected(ctx, root) ? nullptr : graph::find_node_by_id(root, root->active_node_id);
    if (node != nullptr) filtered_node_view(ctx, ui, host, node);
    tessel::pop_layout(ctx);
}

void filtered_node_view(tessel::Context* ctx, Main_Ui* ui, tgp::Parameters_Host* host, graph::Node* node) {
    const std::string_view search = ui->parameter_search_text;
    const bool automated_only = ui->parameters_timeline_only;
    const bool tabs = !graph::get_node_tabs(node, false).empty();

    tessel::push_color(ctx, Color_Id::Dynamic_Accent, tgp::node_type_color(ctx, host, node));
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Content_Padding_X), Unit::of(Size_Id::Padding_Y));
    tgp::node_details_header(ctx, host, node, automated_only ? "(Timeline Parameters)" : "");
    tessel::pop_layout(ctx);
    tessel::pop_color(ctx);

    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, fill, true);
    tessel::push_color(ctx, Color_Id::Background, ctx->style.color(Color_Id::Background3));
    // Content top padding is zeroed when the timeline filter is on or the node has tabs.
    const bool flush = automated_only || tabs;
    if (flush) tessel::push_size(ctx, Size_Id::Content_Padding_Y, Unit::px(0));
    tessel::begin_panel(ctx, "#parameters", 0);
    // This view runs only with a search or with the filter on. An empty search here therefore
    // means the filter emptied the list, and the timeline message applies.
    if (filtered_parameters(ctx, host, node, search, automated_only) == 0) {
        if (!search.empty())
            tgp::no_search_results(ctx, host);
        else
            tgp::empty_list_message(ctx, "empty_keyframes",
                                    "This is a quick access list of the parameters on this node controlled by the "
                                    "timeline. This node currently has no parameters controlled by the timeline.");
    }
    tessel::end_panel(ctx, 0);
    if (flush) tessel::pop_size(ctx);
    tessel::pop_color(ctx);
}

// "Additional Parameter Operations": `tab_names` are the entries of the tab that the
// multi-node editor showed this frame (none when it did not run).
void more_menu(tessel::Context* ctx, graph::Node* active, std::span<const std::string> tab_names) {
    // Nothing runs while the menu is closed. The items are drawn even without an active node.
    // Their results are acted on after the popup ends, and only if a node is active.
    if (!tessel::begin_context_menu(ctx, MORE_MENU)) return;
    const Unit width[] = {Unit::of(Size_Id::Width)};
    const Unit height[] = {Unit::of(Size_Id::Menu_Item_Height)};
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    const auto item = [&](std::string_view label, std::string_view icon, int32_t above) {
        if (above > 0) {
            const Unit gap[] = {Unit::px(above)};
            tessel::layout_row(ctx, width, gap, true);
            tessel::layout_next(ctx);
        }
        tessel::layout_row(ctx, width, height, true);
        return (tessel::menu_item(ctx, label, "", icon, 0x8200) & tessel::Submitted) != 0;
    };
    const bool reset_node = item("Reset Node", "value_reset", 0);
    const bool randomize_node = item("Randomize Node", "value_random", 1);
    const bool reset_tab = item("Reset Tab", "value_reset", 0);
    const bool randomize_tab = item("Randomize Tab", "value_random", 0);
    tessel::pop_size(ctx);
    tessel::end_popup(ctx);
    if (active == nullptr) return;
    if (reset_node) reset_node_parameters(active, all_parameter_ids(active));
    if (randomize_node) randomize_node_parameters(active, all_parameter_ids(active));
    // The tab actions use tab_names, which is empty unless the multi-node editor ran this frame;
    // with it empty they change nothing.
    if (reset_tab) reset_node_parameters(active, parameter_ids_by_name(active, tab_names));
    if (randomize_tab) randomize_node_parameters(active, parameter_ids_by_name(active, tab_names));
}

}  // namespace

// Without a project the graph pointers are null and the time is 0. Without settings, the fields
// taken from them keep the values Parameters_Host starts with.
tgp::Parameters_Host parameters_host(Main_Ui* ui) {
    tgp::Parameters_Host host;
    Ui_Project* project = ui->project;
    host.graph = project != nullptr ? project->graph : nullptr;
    host.root_graph = project != nullptr ? &project->graph : nullptr;
    host.search_text = &ui->parameter_search_text;
    host.time = project != nullptr ? project->time : 0;
    host.focus_request = &ui->parameter_focus_request;
    host.dialog = &ui->dialog;
    host.ui_node_registry = ui->node_registry;
    host.viewport_view_id = ui->viewport_view_id;
    host.free_edit_id = ui->viewport_view_id;
    host.selection = ui->selected_node_ids;
    host.tag_row = ui_parameters_param_tag;
    host.user_data = ui;
    host.remove_requested = false;
    host.show_reorder_handles = false;
    if (App_Settings* settings = ui->settings) {
        host.dimension_presets = &settings->image_dimension_presets;
        host.color_picker = &settings->color_picker;
        const bool playing = project != nullptr && project->playing;
        const bool recording = project != nullptr && project->recording;
        // Keys are added automatically while recording, or when the autokey setting is on and
        // playback is stopped. Playing without recording turns it off even with autokey on.
        host.auto_key = (!playing && settings->general.timeline_autokey) || recording;
        host.key_on_timeline_override = settings->general.add_key_on_timeline_override;
        host.midi_enabled = settings->general.enable_midi_support;
    }
    return host;
}

std::vector<int64_t> all_parameter_ids(const graph::Node* node) {
    // Takes each parameter's id to be its index in info->parameters, so the ids run from 0 to n-1.
    std::vector<int64_t> ids(node->info->parameters.size());
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = int64_t(i);
    return ids;
}

std::vector<int64_t> parameter_ids_by_name(const graph::Node* node, std::span<const std::string> names) {
    std::vector<int64_t> ids;
    for (const std::string& name : names) {
        // Unknown names are skipped, and a name listed twice yields its id twice.
        const auto found = node->info->parameter_name_map.find(name);
        if (found != node->info->parameter_name_map.end()) ids.push_back(found->second);
    }
    return ids;
}

void reset_node_parameters(graph::Node* node, std::span<const int64_t> ids) {
    for (int64_t id : ids) graph::set_parameter_to_default(node, id);
}

void randomize_node_parameters(graph::Node* node, std::span<const int64_t> ids) {
    for (int64_t id : ids) tgp::randomize_parameter_value(node, id);
}

void ui_parameters_section(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree) {
    spanprof::Profiler& profiler = spanprof::global();
    // The Begin_Block event is paired with an End_Block on both return paths.
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "UI: Parameters Section");
    const tessel_panel_tree::Handle handle = tessel_panel_tree::queue_panel_rect(ctx, tree, "parameters");
    // When a panel tree is given but hides this panel, its layout cell is consumed empty and
    // nothing else is drawn.
    if (tree != nullptr && handle == 0) {
        tessel::layout_next(ctx, false);  // the empty rectangle of a hidden panel
        spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "UI: Parameters Section");
        return;
    }
    ctx->hooks.panel_fullscreen_toggle(ctx->hooks.app, ctx, uint64_t(PARAMETERS_FULLSCREEN));
    const Rect rect = tessel::layout_next(ctx);
    tessel::push_id_raw(ctx, "parameters");
    tessel::push_clip_rect(ctx, rect, true, tessel::Square_Corners);
    tessel::push_layout(ctx, rect, {0, 0});

    // A search while the pointer is over the panel becomes search-node-details.
    // search-node-details, however it was started, is passed on as search-section.
    if (tessel::mouse_over_rect(ctx, rect) && tessel::shortcut_performed(ctx, "search"))
        tessel::perform_shortcut(ctx, "search-node-details");
    if (tessel::shortcut_performed(ctx, "search-node-details")) tessel::perform_shortcut(ctx, "search-section");

    graph::Context* root = ui->project != nullptr ? ui->project->graph : nullptr;
    graph::Node* active = root != nullptr ? graph::find_node_by_id(root, root->active_node_id) : nullptr;
    // Called even without a project, with 0 as the id, so the stored last active node stays up to
    // date.
    const int64_t forced = forced_tab(ctx, ui, root != nullptr ? root->active_node_id : 0);

    // The buttons follow ui->parameters_tab before the tab group below updates it, so they match
    // last frame's tab. The click index refers to this same list.
    const std::vector<Header_Button> buttons = header_buttons(ui->parameters_tab, active != nullptr);
    std::vector<tessel::Section_Button> shown;
    for (Header_Button b : buttons) shown.push_back(section_button(ui, b));
    const tessel::Section_Click click =
        tessel::begin_section(ctx, "#parameters", &ui->parameter_search_text, shown);
    // In a narrow panel the tabs run past its edge, where the clip cuts them: the panel's
    // content must not grow sideways for them.
    const int32_t widest = ctx->layout_stack.back().max[0];
    const tessel::Tab_Group tabs = tessel::section_tab_group(ctx, "#parameters", TAB_NAMES, forced);
    ctx->layout_stack.back().max[0] = widest;
    ui->parameters_tab = tabs.selected;
    // Index -1 is a click on the header itself, which starts dragging the panel in the tree when
    // it has a handle.
    if (click.clicked && click.index == -1 && handle != 0) tree->dragged = handle;
    if (click.clicked && click.index >= 0 && size_t(click.index) < buttons.size())
        press_header_button(ctx, ui, buttons[size_t(click.index)]);

    tessel::push_layout(ctx, tessel::layout_next(ctx), {0, 0});
    std::vector<std::string> tab_names;
    if (root != nullptr) {
        tgp::Parameters_Host host = parameters_host(ui);
        // Tab 0 and any unknown value fall through to Node Details. Only there can tab_names be
        // filled, and only when neither the filter nor a search is active.
        switch (ui->parameters_tab) {
        case 1: ui_parameters_favorites(ctx, &host); break;
        case 2: ui_parameters_timeline(ctx, &host); break;
        case 3: ui_parameters_randomized(ctx, &host); break;
        default:
            if (!ui->parameters_timeline_only && ui->parameter_search_text.empty())
                tab_names = tgp::parameters_multiedit(ctx, &host);
            else
                filtered_node_details(ctx, ui, &host);
        }
    }
    // Runs whether or not a project exists. With none there is no active node, and the menu
    // changes nothing.
    more_menu(ctx, active, tab_names);
    tessel::pop_layout(ctx);
    tessel::end_section(ctx);
    tessel::pop_layout(ctx);
    tessel::pop_clip_rect(ctx);
    tessel::pop_id(ctx);
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "UI: Parameters Section");
}

void ui_node_parameter_windows(tessel::Context* ctx, Main_Ui* ui) {
    graph::Context* root = ui->project != nullptr ? ui->project->graph : nullptr;
    if (root == nullptr) return;
    const Rect bounds = ctx->window_bounds;
    // The first size is 80% of the app window, capped at 800 by 500: a 900 by 600 window gives 720
    // by 480.
    const Rect initial{0, 0, int32_t(std::min(800.0, 0.8 * bounds.w)), int32_t(std::min(500.0, 0.8 * bounds.h))};
    for (graph::Node* node : root->nodes) {
        const std::string title = std::string(tessel_graph_graph::node_display_label(node)) + "###parameters:" + std::to_string(node->id);
        // With No_Create only windows that already exist are found; windows that are missing or
        // closed are skipped.
        const tessel::Window* window =
            tessel::get_window_by_id(ctx, tessel::hash_label(tessel::FNV_OFFSET_BASIS, title), tessel::No_Create);
        if (window == nullptr || !window->open) continue;
        if (!tessel::begin_window(ctx, title, initial, 0)) continue;
        tgp::Parameters_Host host = parameters_host(ui);
        tgp::parameters_node(ctx, &host, node);
        // A press inside the window sends the keyboard's commands to this node's parameters.
        if (!ctx->io.mouse_pressed.empty() && tessel::mouse_over_rect(ctx, ctx->clip_stack.back()))
            ctx->io.shortcuts.active_panel = ctx->panel_stack.back();
        tessel::end_window(ctx);
    }
}

}  // namespace fumorant2
