/*
 * Draws the main menu bar each frame. ui_main_menu_bar draws each title with menu_bar_item, then
 * that title's menu body, which draws only while its popup is open. menu_bar_item also records
 * every title and the hovered one in a Menu_Bar_State made fresh for the frame. Once all titles
 * are drawn, switch_menus uses that state to move an open menu onto the hovered title. Most items
 * are shortcut items that name commands, so choosing one runs the same command as its key chord.
 * Window items only set `pending_window_name` for other code to open.
 */
#include "fumorant2/ui/menu_bar.h"

#include <algorithm>
#include <array>

#include "tessel/dropdown_button.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/renderer/font.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"

namespace fumorant2 {

using tessel::Size_Id;
using tessel::Unit;

namespace {

constexpr std::string_view MAKER_SITE = "https://fumorant.example.org/";
constexpr std::string_view DOCUMENTATION = "https://fumorant.example.org/docs/";

// Pixel width of `text` in the style's main font, clamped so a negative measurement counts as 0.
int32_t label_width(tessel::Context* ctx, std::string_view text) {
    return std::max(0, int32_t(tessel_renderer::measure_text(ctx->style.font(tessel::Font_Id::Font), text)));
}

// The part after the last '/', e.g. "a/b/c.txt" gives "c.txt". A path without '/' is returned
// whole.
std::string_view file_name(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Returns false while the popup is closed; callers then must skip both the body and end_popup.
bool begin_menu(tessel::Context* ctx, std::string_view label, int32_t width) {
    if (!tessel::begin_popup(ctx, label, Unit::px(0))) return false;
    const Unit column[] = {Unit::px(width)};
    tessel::layout_row(ctx, column, {}, true);
    return true;
}

// The label comes from the shortcut system's command label. `options` passes flags such as
// Disabled through.
void command_item(tessel::Context* ctx, std::string_view command, uint64_t options = 0) {
    tessel::shortcut_menu_item(ctx, command, tessel::get_command_label(ctx, command), "", options);
}

// A click only records the window's name; this menu opens nothing itself.
void window_item(tessel::Context* ctx, Main_Ui* ui, std::string_view label, std::string_view window) {
    if (tessel::menu_item(ctx, label, "", "", 0) & tessel::Submitted) ui->pending_window_name = window;
}

void recent_projects_menu(tessel::Context* ctx, Main_Ui* ui) {
    // The column width is the one measured in the previous frame, because names are measured while
    // they are drawn. The first frame therefore uses 0, and the width catches up one frame later.
    const Unit column[] = {Unit::px(-ui->recent_projects_menu_width)};
    tessel::layout_row(ctx, column, {}, true);
    // Reset to 90 px each frame, then widened to the widest name plus padding on both sides. E.g.
    // a 120 px name with 6 px padding gives 132.
    ui->recent_projects_menu_width = tessel::resolve_unit(ctx, Unit::px(90));
    const int32_t padding = ctx->style.size(Size_Id::Padding_X);
    for (std::string_view path : recent_menu_paths(ui->settings->recent_projects)) {
        // The id comes from the hash of the full path, so two projects whose file names match
        // still get distinct items.
        tessel::push_id_int(ctx, int64_t(tessel::hash_label(tessel::FNV_OFFSET_BASIS, path)));
        const std::string_view name = file_name(path);
        if (tessel::menu_item(ctx, name, "", "", 0) & tessel::Submitted) ui->hooks.open_project(ui, path);
        ui->recent_projects_menu_width = std::max(ui->recent_projects_menu_width, label_width(ctx, name) + 2 * padding);
        tessel::pop_id(ctx);
    }
    tessel::shortcut_menu_item(ctx, "open-project-palette", "More...", "", 0);
}

void file_menu(tessel::Context* ctx, Main_Ui* ui) {
    if (!begin_menu(ctx, "File", 190)) return;
    tessel::shortcut_menu_item(ctx, "project-new", "New Project", "", 0);
    tessel::shortcut_menu_item(ctx, "project-open", "Open Project...", "", 0);
    // The submenu appears only when there is at least one recent project.
    if (!ui->settings->recent_projects.empty() && tessel::begin_submenu(ctx, "Recent Projects...", "")) {
        recent_projects_menu(ctx, ui);
        tessel::end_popup(ctx);
    }
    tessel::menu_separator(ctx);
    tessel::shortcut_menu_item(ctx, "project-save", "Save", "", 0);
    tessel::shortcut_menu_item(ctx, "project-save-as", "Save As...", "", 0);
    tessel::shortcut_menu_item(ctx, "project-increment-and-save", "Increment and Save", "", 0);
    tessel::menu_separator(ctx);
    tessel::shortcut_menu_item(ctx, "import-file", "Import...", "", 0);
    tessel::shortcut_menu_item(ctx, "export-all", "Export...", "", 0);
    tessel::shortcut_menu_item(ctx, "open-export-variations", "Export Variations...", "", 0);
    tessel::menu_separator(ctx);
    tessel::shortcut_menu_item(ctx, "quit", "Quit", "", 0);
    tessel::end_popup(ctx);
}

void edit_menu(tessel::Context* ctx, const Ui_Project& project) {
    if (!begin_menu(ctx, "Edit", 150)) return;
    // `undo_cursor` indexes the undo states. With 3 states and cursor 2, redo is disabled; with
    // cursor 0, undo is disabled. With the default single state, both are disabled.
    const bool can_undo = project.undo_cursor > 0;
    const bool can_redo = project.undo_cursor < project.undo_state_count - 1;
    command_item(ctx, "undo", can_undo ? uint64_t(0) : uint64_t(tessel::Disabled));
    command_item(ctx, "redo", can_redo ? uint64_t(0) : uint64_t(tessel::Disabled));
    for (std::string_view command : {"delete", "cut", "copy", "paste"}) command_item(ctx, command);
    tessel::end_popup(ctx);
}

void simulation_menu(tessel::Context* ctx) {
    if (!begin_menu(ctx, "Simulation", 150)) return;
    for (std::string_view command : {"hard-reset", "reset", "step-once", "pause"}) command_item(ctx, command);
    tessel::end_popup(ctx);
}

void settings_menu(tessel::Context* ctx, Main_Ui* ui) {
    if (!begin_menu(ctx, "Settings", 150)) return;
    window_item(ctx, ui, "Project Settings...", "Project Settings");
    window_item(ctx, ui, "Preferences...", "Preferences");
    tessel::end_popup(ctx);
}

void help_menu(tessel::Context* ctx, Main_Ui* ui) {
    if (!begin_menu(ctx, "Help", 150)) return;
    tessel::menu_link_item(ctx, "fumorant.example.org...", MAKER_SITE);
    tessel::menu_link_item(ctx, "Documentation...", DOCUMENTATION);
    window_item(ctx, ui, "Release Notes...", "Release Notes");
    // `ui->project` is dereferenced here and in ui_main_menu_bar, so it must be set. The notes
    // item appears only when the project has notes.
    if (!ui->project->notes_text.empty()) window_item(ctx, ui, "Project Notes...", "Project Notes");
    window_item(ctx, ui, "3rd Party Licenses...", "3rd Party Licenses");
    window_item(ctx, ui, "About...", "About");
    tessel::end_popup(ctx);
}

tessel::Window* popup_window(tessel::Context* ctx, std::string_view title) {
    // No_Create makes this lookup return null for a menu whose popup was never made, instead of
    // creating one.
    return tessel::get_window_by_id(ctx, tessel::get_id(ctx, title), tessel::No_Create);
}

bool popup_open(tessel::Context* ctx, std::string_view title) {
    const tessel::Window* w = popup_window(ctx, title);
    return w != nullptr && w->open;
}

// Moving onto another title while a menu is open opens that menu instead.
void switch_menus(tessel::Context* ctx, const Menu_Bar_State& state) {
    // Nothing to switch when no title is hovered, or when the hovered title's menu is already
    // open.
    if (state.hovered.empty() || popup_open(ctx, state.hovered)) return;
    const bool any_open = std::any_of(state.titles.begin(), state.titles.end(),
                                      [ctx](const std::string& t) { return popup_open(ctx, t); });
    if (!any_open) return;
    // Every menu is closed first. The hovered one was found closed above, so the toggle that
    // follows acts on a closed popup.
    for (const std::string& t : state.titles)
        if (tessel::Window* w = popup_window(ctx, t)) w->open = false;
    tessel::toggle_popup(ctx, state.hovered);
}

}  // namespace

// Walks the list from its end. E.g. 15 entries kept newest last give the last 11, newest first; an
// empty list gives none. The views point into `recent`, which must outlive them.
std::vector<std::string_view> recent_menu_paths(const std::vector<std::string>& recent) {
    std::vector<std::string_view> shown;
    for (auto it = recent.rbegin(); it != recent.rend() && shown.size() < RECENT_PROJECTS_SHOWN; ++it)
        shown.push_back(*it);
    return shown;
}

void menu_bar_item(tessel::Context* ctx, Menu_Bar_State* state, std::string_view label) {
    // The title's widget colour becomes a default-constructed Color for this item only; it is
    // restored at the end.
    tessel::push_color(ctx, tessel::Color_Id::Widget, tessel::Color{});
    const int32_t width = label_width(ctx, label) + 2 * ctx->style.size(Size_Id::Padding_X);
    const Unit column[] = {Unit::px(-width)};
    tessel::layout_row(ctx, column, {}, false);
    if (tessel::dropdown_button(ctx, label, "", false, 0) & tessel::Submitted) tessel::toggle_popup(ctx, label);
    // `last_id` is the dropdown button just drawn, so this check must follow it directly.
    if (ctx->hover_id == ctx->last_id) state->hovered = label;
    state->titles.emplace_back(label);
    tessel::pop_color(ctx);
}

void ui_main_menu_bar(tessel::Context* ctx, Main_Ui* ui) {
    Menu_Bar_State state;
    // Zero horizontal spacing puts the titles side by side; it is popped at the end.
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    menu_bar_item(ctx, &state, "File");
    file_menu(ctx, ui);
    menu_bar_item(ctx, &state, "Edit");
    edit_menu(ctx, *ui->project);
    menu_bar_item(ctx, &state, "Simulation");
    simulation_menu(ctx);
    menu_bar_item(ctx, &state, "Settings");
    settings_menu(ctx, ui);
    menu_bar_item(ctx, &state, "Help");
    help_menu(ctx, ui);
    // Runs after every title is drawn, because it needs the full title list and this frame's
    // hover.
    switch_menus(ctx, state);
    tessel::pop_size(ctx);
}

}  // namespace fumorant2
