#pragma once
// The application-wide settings that the configuration file keeps, one record per
// section of the file, each field holding the value a fresh start-up begins with. The
// subsystems that use them read and edit these records; load_config and save_config
// (config.h) move them to and from the file.
//
// The graph editor's Grid_Type is stored by the names of its table here; Anchor stays
// the settings' own until the minimap reads it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "binser/names.h"
#include "color_gradient/color_gradient.h"
#include "fumorant2/project/render_quality_settings.h"
#include "tessel/color_picker_config.h"
#include "tessel/graph/graph/graph_editor.h"
#include "tessel/graph/parameters/image_dimension_preset.h"

namespace tessel_graph_graph {
FUMO_ENUM_NAMES(Grid_Type, None, Dot, Grid)
}  // namespace tessel_graph_graph

namespace fumorant2 {

// ---------------------------------------------------------------------------------------
// General

struct General_Settings {
    bool show_startup = false;
    // The UI's absolute scale: the style is the default style times this, so the value
    // does not compound from run to run.
    double ui_scale = 1.0;
    bool vsync = false;
    bool export_warn_on_overwrite = true;
    int64_t max_undo_history = 1024;  // [128, 65536]
    bool enable_smooth_ui = false;
    bool use_middle_click_emulation = true;
    bool use_scroll_wheel_emulation = false;
    bool use_mouse_compatibility_mode = false;
    int32_t mouse_drag_protection_delta = 5;
    bool show_floating_viewport = true;
    bool show_graph_tree = false;
    bool play_on_load = true;
    bool add_key_on_timeline_override = false;
    bool timeline_autokey = true;
    bool sync_timeline_to_sim = true;
    double frame_limit = 60.0;
    double recovery_autosave_interval = 60.0;
    // The display's scale factor (horizontal DPI of display 0 over 96) when the file
    // was written; a different factor now discards the saved ui_scale.
    double content_scale = 1.0;
    std::string version;  // the program version that wrote the file
    bool enable_midi_support = false;
    int64_t midi_port = 0;
    bool unlit = false;
    std::string old_fumorant_path;
    // Written only when set (above 0, true, not empty):
    double debug_sleep = 0.0;
    bool debug = false;
    std::string autoload;
    std::string template_project;
    std::string post_export_command;
    std::string last_update_available_version;
    bool use_long_caption_filepath = false;
    // The file dialogs' provider by name ("posix" runs zenity); a name that is not
    // registered changes nothing.
    std::string dialog_provider = "posix";
    // The home screen's web addresses, written only when set; without one nothing is
    // fetched and its button opens nothing. The feeds' site (over https), the host of the
    // video preview pictures, the community links and the social pages.
    std::string content_server;
    std::string video_picture_host;
    std::string community_url, forum_url;
    std::string facebook_url, youtube_url, linkedin_url, x_url;

    bool operator==(const General_Settings&) const = default;
};

inline constexpr int64_t min_undo_history = 128;
inline constexpr int64_t max_undo_history = 65536;

// ---------------------------------------------------------------------------------------
// UI

using Grid_Type = tessel_graph_graph::Grid_Type;

enum class Anchor : int64_t { Center, Top, Left, Bottom, Right, Top_Left, Top_Right, Bottom_Left, Bottom_Right };
FUMO_ENUM_NAMES(Anchor, Center, Top, Left, Bottom, Right, Top_Left, Top_Right, Bottom_Left, Bottom_Right)

inline constexpr int64_t ui_layout_count = 4;

struct UI_Settings {
    int64_t layout_index = 0;  // the active slot of `layouts`, 0 to 3
    // Base64 of the main window's panel layout per slot; empty: the default layout.
    std::array<std::string, ui_layout_count> layouts;
    double graph_tree_split = 0.2;
    Grid_Type graph_grid_type = Grid_Type::Dot;
    bool show_minimap = false;
    double minimap_scale = 1.0;
    Anchor minimap_location = Anchor::Bottom_Right;

    bool operator==(const UI_Settings&) const = default;
};

// ---------------------------------------------------------------------------------------
// Window: the main window's placement when the file was written, applied once at start
// when the displays are still the same (display_config).

struct Window_Settings {
    uint32_t display_config = 0;
    bool maximized = false;
    int32_t x = 0;  // at least 0
    int32_t y = 0;  // at least 0
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const Window_Settings&) const = default;
};

// ---------------------------------------------------------------------------------------
// Viewport and Timeline (the viewport's render quality is a Render_Quality_Settings)

struct Viewport_Settings {
    bool show_viewport_settings = true;
    bool show_viewport_stats = false;
    bool show_viewport_icons = false;
    bool show_viewport_camera_gizmo = true;
    bool show_viewport_manipulator_switcher = true;
    bool show_viewport_render_settings = true;
    double manip_scale = 100.0;
    bool capture_show_crop_handles = true;

    bool operator==(const Viewport_Settings&) const = default;
};

struct Timeline_Settings {
    bool use_frame_units = true;
    bool snap_keys_to_frame = false;
    bool show_modulator_output = false;

    bool operator==(const Timeline_Settings&) const = default;
};

// ---------------------------------------------------------------------------------------
// Color picker: the pickers' saved and recent colours and their switch, and the saved
// gradients of the gradient editor.

struct Color_Picker_Settings : tessel::Color_Picker_Config {
    std::vector<color_gradient::Color_Gradient> saved_gradients;
};

// ---------------------------------------------------------------------------------------
// Camera: the viewport camera's mouse controls.

enum class Camera_Control_Kind : int64_t { Default, Blender, Industry_Compatible };
FUMO_ENUM_NAMES(Camera_Control_Kind, Default, Blender, Industry_Compatible)

enum class Camera_Zoom_Axis : int64_t { Vertical, Horizontal };
FUMO_ENUM_NAMES(Camera_Zoom_Axis, Vertical, Horizontal)

struct Camera_Settings {
    Camera_Control_Kind control_kind = Camera_Control_Kind::Default;
    double pan_sensitivity = 10.0;             // [1, 100]
    double orbit_sensitivity_degrees = 0.4;    // [0.001, 15]
    bool orbit_invert_y = false;
    Camera_Zoom_Axis zoom_axis = Camera_Zoom_Axis::Vertical;
    bool zoom_invert_direction_mouse = false;
    bool zoom_invert_direction_wheel = false;

    bool operator==(const Camera_Settings&) const = default;
};

// ---------------------------------------------------------------------------------------
// Lists

// A key stroke in its text form ("Ctrl+S"; read back from the file in lower case) and
// the command it performs.
struct Shortcut_Binding {
    std::string key_stroke;
    std::string command;

    bool operator==(const Shortcut_Binding&) const = default;
};

// A path variable of the user's, offered beside the built-in ones.
struct User_Variable {
    std::string name;
    std::string value;

    bool operator==(const User_Variable&) const = default;
};

using Image_Dimension_Preset = tessel_graph_parameters::Image_Dimension_Preset;

// The list a file without the section gets.
std::vector<Image_Dimension_Preset> builtin_image_dimension_presets();

enum class Last_Directory_Type : int64_t {
    Project,
    Backplate,
    Vector_Field,
    Animation,
    Export_Image,
    Export_Vdb,
    Color_Gradient,
    Color_Gradient_Image,
    Export_Particles,
};
FUMO_ENUM_NAMES(Last_Directory_Type, Project, Backplate, Vector_Field, Animation, Export_Image, Export_Vdb,
                Color_Gradient, Color_Gradient_Image, Export_Particles)

inline constexpr size_t last_directory_type_count = binser::enum_members<Last_Directory_Type>.size();

inline constexpr size_t max_recent_projects = 100;

// ---------------------------------------------------------------------------------------

struct App_Settings {
    General_Settings general;
    UI_Settings ui;
    Window_Settings window;
    Viewport_Settings viewport;
    Render_Quality_Settings viewport_render_quality = viewport_render_quality_defaults();
    Timeline_Settings timeline;
    std::vector<Shortcut_Binding> shortcuts;  // in registration order
    std::vector<User_Variable> user_variables;
    std::vector<Image_Dimension_Preset> image_dimension_presets;
    // One directory per Last_Directory_Type (indexed by its value); empty: none yet.
    std::array<std::string, last_directory_type_count> last_directories;
    std::vector<std::string> recent_projects;  // absolute paths, oldest first
    Color_Picker_Settings color_picker;  // handed to every colour picker
    Camera_Settings camera;
};

}  // namespace fumorant2
