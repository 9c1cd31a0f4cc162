/*
 * Defines the configuration file's section names and the key tables of its single-value sections.
 * Each visit_ function walks one settings record and passes every key with its field to a visitor.
 * Section_Reader replaces fields from an ini section through the config_ value helpers, and
 * Section_Writer appends one line per key to a text buffer. The same function serves both
 * directions, so the written key order follows the call order in the table, and a key added or
 * renamed here changes reading and writing together.
 */
#pragma once
// The keys of the configuration's single-value sections, one table per section in the
// order the file holds them. Each table is a function that hands every key with its
// field to a visitor: Section_Reader fills the fields from a section of the file,
// Section_Writer appends the lines. So each key is named once for both directions.
//
// Limits and the steps that do more than store a value (UI scale, release notes, dialog
// provider, window placement) are applied around the tables by config_read.cpp and
// config_write.cpp.

#include <fmt/format.h>

#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/config_values.h"

namespace fumorant2 {

// Section names as the file writes them; reading finds them in any letter case.
namespace config_section {
// Reading matches these in any letter case, so a change that only alters case still finds the
// section in existing files.
inline constexpr std::string_view general = "General";
inline constexpr std::string_view ui = "UI";
inline constexpr std::string_view window = "Window";
inline constexpr std::string_view viewport = "Viewport";
inline constexpr std::string_view viewport_render_quality = "Viewport Render Quality";
inline constexpr std::string_view timeline = "Timeline";
inline constexpr std::string_view shortcuts = "Shortcuts";
inline constexpr std::string_view user_variables = "User Variables";
inline constexpr std::string_view image_dimension_presets = "Image Dimension Presets";
inline constexpr std::string_view last_directories = "Last Directories";
inline constexpr std::string_view recent_projects = "Recent Projects";
inline constexpr std::string_view color_picker = "Color Picker";
inline constexpr std::string_view saved_colors = "Saved Colors";
inline constexpr std::string_view recent_colors = "Recent Colors";
inline constexpr std::string_view color_gradients = "Color Gradients";
inline constexpr std::string_view camera = "Camera";
}  // namespace config_section

// A value that is missing or does not parse keeps the field's current value.
class Section_Reader {
public:
    // Keeps a reference to the section, so the ini document must outlive the reader.
    explicit Section_Reader(const ini::Section& section) : section_(section) {}

    // Each overload hands the field's current value to the config_ helper as its default and
    // assigns the result back.
    void value(std::string_view key, bool& field) { field = config_bool(section_, key, field); }
    void value(std::string_view key, int64_t& field) { field = config_int(section_, key, field); }
    // The low 32 bits of the integer.
    void value(std::string_view key, int32_t& field) { field = int32_t(config_int(section_, key, field)); }
    // Narrowed by the cast as well, so an int64 of -1 becomes 4294967295.
    void value(std::string_view key, uint32_t& field) { field = uint32_t(config_int(section_, key, field)); }
    void value(std::string_view key, double& field) { field = config_float(section_, key, field); }
    void value(std::string_view key, std::string& field) { field = config_string(section_, key, field); }
    // Chosen for enumerations that satisfy binser::Named_Enum, ahead of the fixed overloads.
    template <binser::Named_Enum E>
    void value(std::string_view key, E& field) {
        field = config_enum(section_, key, field);
    }
    // Reading treats value_when_set like value, so a key the writer left out keeps the field's
    // current value.
    template <typename T>
    void value_when_set(std::string_view key, T& field) {
        value(key, field);
    }

private:
    const ini::Section& section_;
};

// Appends to the caller's string, which must outlive the writer; fields are taken by value or
// const reference, so a const record can be visited.
class Section_Writer {
public:
    explicit Section_Writer(std::string& text) : text_(text) {}

    void value(std::string_view key, bool field) { write_config_bool(text_, key, field); }
    void value(std::string_view key, int64_t field) { write_config_int(text_, key, field); }
    void value(std::string_view key, int32_t field) { write_config_int(text_, key, field); }
    void value(std::string_view key, uint32_t field) { write_config_int(text_, key, field); }
    void value(std::string_view key, double field) { write_config_float(text_, key, field); }
    void value(std::string_view key, const std::string& field) { write_config_string(text_, key, field); }
    template <binser::Named_Enum E>
    void value(std::string_view key, E field) {
        write_config_enum(text_, key, field);
    }
    // Only a set value is written: true, above 0, not empty.
    void value_when_set(std::string_view key, bool field) {
        // A false flag is not written, so after a save the next load keeps the start-up value for
        // it.
        if (field) value(key, field);
    }
    // Zero, negative values and NaN all fail this test and are not written.
    void value_when_set(std::string_view key, double field) {
        if (field > 0) value(key, field);
    }
    void value_when_set(std::string_view key, const std::string& field) {
        // An empty string is left out, so on reading the field keeps its start-up value instead of
        // becoming empty.
        if (!field.empty()) value(key, field);
    }

private:
    std::string& text_;
};

// `Settings` is the record, const for writing.
template <typename Visitor, typename Settings>
void visit_general(Visitor& v, Settings& s) {
    v.value("show_startup", s.show_startup);
    v.value("ui_scale", s.ui_scale);
    v.value("vsync", s.vsync);
    v.value("export_warn_on_overwrite", s.export_warn_on_overwrite);
    v.value("max_undo_history", s.max_undo_history);
    v.value("enable_smooth_ui", s.enable_smooth_ui);
    v.value("use_middle_click_emulation", s.use_middle_click_emulation);
    v.value("use_scroll_wheel_emulation", s.use_scroll_wheel_emulation);
    v.value("use_mouse_compatibility_mode", s.use_mouse_compatibility_mode);
    v.value("mouse_drag_protection_delta", s.mouse_drag_protection_delta);
    v.value("show_floating_viewport", s.show_floating_viewport);
    v.value("show_graph_tree", s.show_graph_tree);
    v.value("play_on_load", s.play_on_load);
    v.value("add_key_on_timeline_override", s.add_key_on_timeline_override);
    v.value("timeline_autokey", s.timeline_autokey);
    v.value("sync_timeline_to_sim", s.sync_timeline_to_sim);
    v.value("frame_limit", s.frame_limit);
    v.value("recovery_autosave_interval", s.recovery_autosave_interval);
    // Saved alongside ui_scale; config_read.cpp compares it with the current display to decide
    // whether ui_scale is kept.
    v.value("content_scale", s.content_scale);
    // apply_config compares the version read here with program_version to decide whether the
    // release notes are due.
    v.value("version", s.version);
    v.value("enable_midi_support", s.enable_midi_support);
    v.value("midi_port", s.midi_port);
    v.value("unlit", s.unlit);
    v.value("old_fumorant_path", s.old_fumorant_path);
    // From here on, the optional keys are written only when set, and a file without them leaves
    // the start-up values.
    v.value_when_set("debug_sleep", s.debug_sleep);
    v.value_when_set("debug", s.debug);
    v.value_when_set("autoload", s.autoload);
    v.value_when_set("template_project", s.template_project);
    v.value_when_set("post_export_command", s.post_export_command);
    v.value_when_set("last_update_available_version", s.last_update_available_version);
    v.value_when_set("use_long_caption_filepath", s.use_long_caption_filepath);
    // Always written, even when empty; apply_config applies only a non-empty name.
    v.value("dialog_provider", s.dialog_provider);
    v.value_when_set("content_server", s.content_server);
    v.value_when_set("video_picture_host", s.video_picture_host);
    v.value_when_set("community_url", s.community_url);
    v.value_when_set("forum_url", s.forum_url);
    v.value_when_set("facebook_url", s.facebook_url);
    v.value_when_set("youtube_url", s.youtube_url);
    v.value_when_set("linkedin_url", s.linkedin_url);
    v.value_when_set("x_url", s.x_url);
}

template <typename Visitor, typename Settings>
void visit_ui(Visitor& v, Settings& s) {
    v.value("layout_index", s.layout_index);
    // One key per slot, "layout0" up to one less than the size of layouts; further numbered keys
    // in the file are not read.
    for (size_t i = 0; i < s.layouts.size(); ++i) v.value(fmt::format("layout{}", i), s.layouts[i]);
    v.value("graph_tree_split", s.graph_tree_split);
    v.value("graph_grid_type", s.graph_grid_type);
    v.value("show_minimap", s.show_minimap);
    v.value("minimap_scale", s.minimap_scale);
    v.value("minimap_location", s.minimap_location);
}

template <typename Visitor, typename Settings>
void visit_window(Visitor& v, Settings& s) {
    // The placement written here is what settings_to_save fills in; on reading, config_read.cpp
    // raises negative x and y to 0.
    v.value("display_config", s.display_config);
    v.value("maximized", s.maximized);
    v.value("x", s.x);
    v.value("y", s.y);
    v.value("width", s.width);
    v.value("height", s.height);
}

template <typename Visitor, typename Settings>
void visit_viewport(Visitor& v, Settings& s) {
    v.value("show_viewport_settings", s.show_viewport_settings);
    v.value("show_viewport_stats", s.show_viewport_stats);
    v.value("show_viewport_icons", s.show_viewport_icons);
    v.value("show_viewport_camera_gizmo", s.show_viewport_camera_gizmo);
    v.value("show_viewport_manipulator_switcher", s.show_viewport_manipulator_switcher);
    v.value("show_viewport_render_settings", s.show_viewport_render_settings);
    v.value("manip_scale", s.manip_scale);
    v.value("capture_show_crop_handles", s.capture_show_crop_handles);
}

// Keys are the field names, but for the lower-case "raymarch_hqgradients"; the
// enumerations keep their field when the text names no member.
template <typename Visitor, typename Settings>
void visit_viewport_render_quality(Visitor& v, Settings& s) {
    // lighting_quality and the other enumerations in this table go through the Named_Enum
    // overloads.
    v.value("lighting_quality", s.lighting_quality);
    v.value("checkerboard_rendering", s.checkerboard_rendering);
    v.value("disable_checkerboard_part", s.disable_checkerboard_part);
    v.value("raymarch_tricubic", s.raymarch_tricubic);
    v.value("raymarch_tricubic_smoke", s.raymarch_tricubic_smoke);
    v.value("raymarch_tricubic_shadows", s.raymarch_tricubic_shadows);
    v.value("raymarch_tricubic_intensity", s.raymarch_tricubic_intensity);
    v.value("raymarch_tricubic_ambient", s.raymarch_tricubic_ambient);
    // Key and field differ in case, so editing the key text changes what both directions look for.
    v.value("raymarch_hqgradients", s.raymarch_HQgradients);
    v.value("raymarch_step_len", s.raymarch_step_len);
    v.value("raymarch_dithering", s.raymarch_dithering);
    v.value("raymarch_dithering_intensity", s.raymarch_dithering_intensity);
    v.value("SDF_aa", s.SDF_aa);
    v.value("SOIT_quality", s.SOIT_quality);
}

template <typename Visitor, typename Settings>
void visit_timeline(Visitor& v, Settings& s) {
    v.value("use_frame_units", s.use_frame_units);
    v.value("snap_keys_to_frame", s.snap_keys_to_frame);
    v.value("show_modulator_output", s.show_modulator_output);
}

template <typename Visitor, typename Settings>
void visit_color_picker(Visitor& v, Settings& s) {
    // Only the flag lives here; the saved and recent colours and the gradients have their own
    // sections, handled by config_lists.
    v.value("show_saved", s.show_saved);
}

template <typename Visitor, typename Settings>
void visit_camera(Visitor& v, Settings& s) {
    // The sensitivities read here are clamped by limit_camera after this table runs; writing emits
    // whatever the record holds.
    v.value("control_kind", s.control_kind);
    v.value("pan_sensitivity", s.pan_sensitivity);
    v.value("orbit_sensitivity_degrees", s.orbit_sensitivity_degrees);
    v.value("orbit_invert_y", s.orbit_invert_y);
    v.value("zoom_axis", s.zoom_axis);
    v.value("zoom_invert_direction_mouse", s.zoom_invert_direction_mouse);
    v.value("zoom_invert_direction_wheel", s.zoom_invert_direction_wheel);
}

}  // namespace fumorant2
