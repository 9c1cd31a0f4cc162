/*
 * Prepares the application settings for saving and turns them into INI text. settings_to_save
 * copies the settings and overwrites the fields taken from the live display, window and
 * file-dialog state. config_text then writes each section in a fixed order, all appending to one
 * string. Sections of plain fields go through write_section, and list-like ones through their own
 * writers.
 */
#include "fumorant2/project/config.h"
#include "fumorant2/project/config_lists.h"
#include "fumorant2/project/config_sections.h"
#include "fumorant2/project/project_files.h"
#include "taskpool/sync.h"
#include "vfsys/dialog_provider.h"

namespace fumorant2 {

namespace {

// The table, a lambda over one visit_* function, walks the settings' fields through a
// Section_Writer that appends below the header just written.
template <typename Settings, typename Table>
void write_section(std::string& text, std::string_view name, const Settings& settings, Table table) {
    begin_config_section(text, name);
    Section_Writer writer(text);
    table(writer, settings);
}

// The name of the provider in use; empty when there is none.
std::string current_dialog_provider(vfsys::Context* vfsys_ctx) {
    // mount_mutex is held so the index and the provider list are read together; a negative or
    // out-of-range index yields the empty name.
    taskpool::Lock_Guard<taskpool::Recursive_Mutex> guard(vfsys_ctx->mount_mutex);
    const int64_t index = vfsys_ctx->dialog_provider;
    if (index < 0 || size_t(index) >= vfsys_ctx->dialog_providers.size()) return {};
    return std::string(vfsys_ctx->dialog_providers[size_t(index)].provider->name);
}

}  // namespace

App_Settings settings_to_save(const Config_Host& host, const App_Settings& settings) {
    App_Settings s = settings;
    s.general.content_scale = display_scale_factor(*host.display);
    s.general.version = program_version;
    // Without a current provider, the name already in the settings is kept.
    if (std::string provider = current_dialog_provider(host.vfsys_ctx); !provider.empty())
        s.general.dialog_provider = std::move(provider);
    // When there is no window, every window field keeps its incoming value. display_config is set
    // only together with a new placement, so the stored rectangle stays paired with the display
    // arrangement it was read on.
    if (std::optional<Window_Placement> placement = host.display->window_placement(host.display->user)) {
        s.window.display_config = display_config_hash(*host.display);
        s.window.maximized = placement->maximized;
        s.window.x = placement->x;
        s.window.y = placement->y;
        s.window.width = placement->width;
        s.window.height = placement->height;
    }
    return s;
}

std::string config_text(const App_Settings& s) {
    std::string text;
    write_section(text, config_section::general, s.general, [](auto& v, auto& r) { visit_general(v, r); });
    write_section(text, config_section::ui, s.ui, [](auto& v, auto& r) { visit_ui(v, r); });
    write_section(text, config_section::window, s.window, [](auto& v, auto& r) { visit_window(v, r); });
    write_section(text, config_section::viewport, s.viewport, [](auto& v, auto& r) { visit_viewport(v, r); });
    write_section(text, config_section::viewport_render_quality, s.viewport_render_quality,
                  [](auto& v, auto& r) { visit_viewport_render_quality(v, r); });
    write_section(text, config_section::timeline, s.timeline, [](auto& v, auto& r) { visit_timeline(v, r); });
    write_shortcuts(text, s.shortcuts);
    write_user_variables(text, s.user_variables);
    write_image_dimension_presets(text, s.image_dimension_presets);
    write_last_directories(text, s.last_directories);
    write_recent_projects(text, s.recent_projects);
    write_section(text, config_section::color_picker, s.color_picker, [](auto& v, auto& r) { visit_color_picker(v, r); });
    write_config_colors(text, config_section::saved_colors, s.color_picker.saved_colors);
    write_config_colors(text, config_section::recent_colors, s.color_picker.recent_colors);
    write_color_gradients(text, s.color_picker.saved_gradients);
    write_section(text, config_section::camera, s.camera, [](auto& v, auto& r) { visit_camera(v, r); });
    return text;
}

}  // namespace fumorant2
