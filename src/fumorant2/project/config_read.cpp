/*
 * Applies a parsed configuration document to App_Settings in the file's section order.
 * Single-value sections go through the table functions of config_sections.h with a Section_Reader,
 * and list sections through config_lists. Limits then correct anything the file set out of range.
 * The dialog provider and the release-notes check are taken from General before the later sections
 * are read.
 */
#include <algorithm>
#include <cmath>

#include "fumorant2/project/config.h"
#include "fumorant2/project/config_lists.h"
#include "fumorant2/project/config_sections.h"
#include "fumorant2/project/project_files.h"
#include "vfsys/dialog_provider.h"

namespace fumorant2 {

namespace {

template <typename Settings, typename Table>
void read_section(const ini::Document& document, std::string_view name, Settings& settings, Table table) {
    // The table receives the reader first and the record second, which is why each lambda below
    // names them (v, r).
    Section_Reader reader(document.section(name));
    table(reader, settings);
}

// Not-a-number gives the lower bound.
double clamp_or_low(double value, double low, double high) { return std::isnan(value) ? low : std::clamp(value, low, high); }

void limit_general_ui_window(App_Settings& s) {
    s.general.max_undo_history = std::clamp(s.general.max_undo_history, min_undo_history, max_undo_history);
    // An out-of-range layout_index falls back to 0, and negative window coordinates are raised to
    // 0.
    if (s.ui.layout_index < 0 || s.ui.layout_index >= ui_layout_count) s.ui.layout_index = 0;
    s.window.x = std::max(s.window.x, 0);
    s.window.y = std::max(s.window.y, 0);
}

// The saved ui_scale is absolute and fits the display it was saved on: when the display's
// scale factor has changed since, the UI starts at the new factor instead.
void settle_ui_scale(General_Settings& general, const Display_Facts& display) {
    const double factor = display_scale_factor(display);
    // Exact comparison: a saved content_scale of 1.0 with ui_scale 1.25, on a display now
    // reporting 2.0, gives ui_scale 2.0; an unchanged factor keeps 1.25.
    if (general.content_scale != factor) general.ui_scale = factor;
}

void limit_camera(Camera_Settings& camera) {
    // A NaN sensitivity becomes the low bound: 1.0 for pan and 0.001 degrees for orbit.
    camera.pan_sensitivity = clamp_or_low(camera.pan_sensitivity, 1.0, 100.0);
    camera.orbit_sensitivity_degrees = clamp_or_low(camera.orbit_sensitivity_degrees, 0.001, 15.0);
}

}  // namespace

bool apply_config(const ini::Document& document, const Config_Host& host, App_Settings& s) {
    read_section(document, config_section::general, s.general, [](auto& v, auto& r) { visit_general(v, r); });
    // Set straight after General is read, before the remaining sections; an empty name leaves the
    // context's provider as it is.
    if (!s.general.dialog_provider.empty()) vfsys::set_dialog_provider(host.vfsys_ctx, s.general.dialog_provider);
    read_section(document, config_section::ui, s.ui, [](auto& v, auto& r) { visit_ui(v, r); });
    read_section(document, config_section::window, s.window, [](auto& v, auto& r) { visit_window(v, r); });
    limit_general_ui_window(s);
    settle_ui_scale(s.general, *host.display);
    // Compared right after General is read, so a file without a version key compares the record's
    // start-up version.
    const bool release_notes_due = s.general.version != program_version;

    read_section(document, config_section::viewport, s.viewport, [](auto& v, auto& r) { visit_viewport(v, r); });
    read_section(document, config_section::viewport_render_quality, s.viewport_render_quality,
                 [](auto& v, auto& r) { visit_viewport_render_quality(v, r); });
    read_section(document, config_section::timeline, s.timeline, [](auto& v, auto& r) { visit_timeline(v, r); });

    read_shortcuts(document.section(config_section::shortcuts), s.shortcuts);
    read_user_variables(document.section(config_section::user_variables), s.user_variables);
    read_image_dimension_presets(document, s.image_dimension_presets);
    read_last_directories(document.section(config_section::last_directories), s.last_directories);
    read_recent_projects(document.section(config_section::recent_projects), host.vfsys_ctx, s.recent_projects);

    read_section(document, config_section::color_picker, s.color_picker, [](auto& v, auto& r) { visit_color_picker(v, r); });
    // Saved and recent colours are appended to the lists the record already holds.
    load_colors(document.section(config_section::saved_colors), s.color_picker.saved_colors);
    load_colors(document.section(config_section::recent_colors), s.color_picker.recent_colors);
    read_color_gradients(document.section(config_section::color_gradients), s.color_picker.saved_gradients);

    read_section(document, config_section::camera, s.camera, [](auto& v, auto& r) { visit_camera(v, r); });
    limit_camera(s.camera);
    return release_notes_due;
}

}  // namespace fumorant2
