/*
 * Draws the viewport's two menu-bar dropdowns and builds the entry lists they show. The public
 * builders read the project and settings and return plain entry values. The drawers in the
 * anonymous namespace turn those entries into popup rows every frame. A row that has a command
 * goes through the shortcut system, so the setting changes wherever that command is handled. A row
 * without a command flips its own flag when it is submitted. ui_viewport_menu_bar sets up one fill
 * row with no horizontal spacing and then draws Cameras before View.
 */
#include "fumorant2/ui/viewport_menu_bar.h"

#include "fumorant2/ui/viewport_camera.h"
#include "tessel/dropdown_button.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

using tessel::Unit;

namespace {

// Index i must line up with Render_Quality_Preset_Type(i) and render_quality_presets[i], because
// view_menu takes each row's label and check mark from that same index.
constexpr std::array<std::string_view, 3> quality_commands = {
    "set-viewport-quality-low", "set-viewport-quality-medium", "set-viewport-quality-high"};

std::string_view check_icon(bool on) { return on ? "check_button" : "blank"; }

// Lays a popup's rows out in one column of a fixed pixel width; the Cameras popup uses 110 and the
// View popup uses 160.
void one_column(tessel::Context* ctx, int32_t width) {
    const Unit column[] = {Unit::px(width)};
    tessel::layout_row(ctx, column, {}, true);
}

// Each `{}` entry from the builders becomes a separator. Command rows leave `flag` alone because
// the command's handler changes the setting. Rows without a command flip `*flag` only when
// submitted and only when `flag` is set.
void view_rows(tessel::Context* ctx, const std::vector<View_Menu_Entry>& entries) {
    for (const View_Menu_Entry& e : entries) {
        if (e.label.empty()) {
            tessel::menu_separator(ctx);
        } else if (!e.command.empty()) {
            tessel::shortcut_menu_item(ctx, e.command, e.label, check_icon(e.on), 0);
        } else if ((tessel::menu_item(ctx, e.label, "", check_icon(e.on), 0) & tessel::Submitted) && e.flag) {
            *e.flag = !*e.flag;
        }
    }
}

void cameras_menu(tessel::Context* ctx, Main_Ui* ui) {
    tessel::menu_bar_button(ctx, cameras_button_label(*ui->project), "#Cameras", "viewport_camera_menu");
    // A closed popup returns here before end_popup, so begin_popup and end_popup are paired only
    // when the popup opened.
    if (!tessel::begin_popup(ctx, "#Cameras", Unit::px(0))) return;
    one_column(ctx, 110);
    for (const Camera_Menu_Entry& e : camera_menu_entries(*ui->project)) {
        // Scopes each row's widget id by its camera id, so rows keep separate ids even when two
        // labels match.
        tessel::push_id_int(ctx, int64_t(e.camera_id));
        if (tessel::menu_item(ctx, e.label, "", check_icon(e.on), 0) & tessel::Submitted)
            choose_viewport_camera(ui->project, e.camera_id);
        tessel::pop_id(ctx);
    }
    tessel::end_popup(ctx);
}

void view_menu(tessel::Context* ctx, Main_Ui* ui) {
    tessel::menu_bar_button(ctx, "View", "#View", "viewport_view_menu");
    if (!tessel::begin_popup(ctx, "#View", Unit::px(0))) return;
    one_column(ctx, 160);
    view_rows(ctx, view_menu_entries(ui));
    if (tessel::begin_submenu(ctx, "Render Quality", "blank")) {
        // Computed once per frame. When the settings match no preset, no quality row is checked.
        const std::array<bool, 3> checks = render_quality_checks(ui->settings->viewport_render_quality);
        for (size_t i = 0; i < quality_commands.size(); ++i) {
            const std::string_view name = binser::enum_name(Render_Quality_Preset_Type(i));
            tessel::shortcut_menu_item(ctx, quality_commands[i], name, check_icon(checks[i]), 0);
        }
        tessel::end_popup(ctx);
    }
    tessel::menu_separator(ctx);
    view_rows(ctx, view_menu_tail_entries(ui));
    tessel::end_popup(ctx);
}

}  // namespace

// The "Default" entry's check compares pointers. Example: when nothing is being viewed and the
// project has no default camera, both pointers are null and "Default" shows as checked, with id 0.
std::vector<Camera_Menu_Entry> camera_menu_entries(const Ui_Project& project) {
    const nodes::Node_Camera* viewing = get_current_camera(project);
    const std::vector<nodes::Node_Camera*> cameras = project_cameras(project);
    std::vector<Camera_Menu_Entry> entries;
    const graph::Node* default_camera = project.default_camera;
    entries.push_back({"Default", default_camera != nullptr ? default_camera->id : 0, viewing == default_camera});
    for (const nodes::Node_Camera* camera : cameras)
        entries.push_back({camera_menu_label(*camera, cameras), camera->id, camera == viewing});
    return entries;
}

std::string cameras_button_label(const Ui_Project& project) {
    const nodes::Node_Camera* viewing = get_current_camera(project);
    // A null viewing camera also reads "Default", the same as viewing the default camera itself.
    if (viewing == nullptr || viewing == project.default_camera) return "Default";
    return camera_menu_label(*viewing, project_cameras(project));
}

std::vector<View_Menu_Entry> view_menu_entries(Main_Ui* ui) {
    Ui_Project& p = *ui->project;
    Viewport_Settings& v = ui->settings->viewport;
    // The `on` values are copied when the list is built, so they show the state before any click
    // in this frame. The two `{}` entries become separators.
    return {
        {"Simulation", "toggle-viewport-simulation", p.show_simulation},
        {"Unlit mode", "toggle-viewport-unlit-mode", ui->settings->general.unlit},
        {"Bounding Box", "toggle-viewport-bounding-box", p.show_bbox},
        {"Shapes", "toggle-viewport-shapes", p.show_shapes},
        {"Backplates", "toggle-viewport-backplates", p.show_backplates},
        {"Masking", "", p.show_masking, &p.show_masking},
        {"Manipulators", "toggle-viewport-manipulators", ui->manipulator_mode != 3},
        {},
        {"Manipulator Switcher", "", v.show_viewport_manipulator_switcher, &v.show_viewport_manipulator_switcher},
        {"Entity Icons", "", v.show_viewport_icons, &v.show_viewport_icons},
        {"Camera Gizmo", "", v.show_viewport_camera_gizmo, &v.show_viewport_camera_gizmo},
        {},
    };
}

std::vector<View_Menu_Entry> view_menu_tail_entries(Main_Ui* ui) {
    const Viewport_Settings& v = ui->settings->viewport;
    return {
        {"Settings", "toggle-viewport-settings", v.show_viewport_settings},
        {"Stats", "toggle-viewport-stats", v.show_viewport_stats},
    };
}

std::array<bool, 3> render_quality_checks(const Render_Quality_Settings& quality) {
    std::array<bool, 3> checks{};
    for (size_t i = 0; i < checks.size(); ++i) checks[i] = quality == render_quality_presets[i];
    return checks;
}

void ui_viewport_menu_bar(tessel::Context* ctx, Main_Ui* ui) {
    // The cell layout pushed here is popped last, and the spacing pushed next is popped before it,
    // keeping the push/pop order nested.
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(2));
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, {}, true);
    tessel::push_size(ctx, tessel::Size_Id::Spacing_X, Unit::px(0));
    cameras_menu(ctx, ui);
    view_menu(ctx, ui);
    tessel::pop_size(ctx);
    tessel::pop_layout(ctx);
}

}  // namespace fumorant2
