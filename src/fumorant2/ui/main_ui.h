#pragma once
// The main window's UI state kept between frames, and what the main frame reads and edits
// of the current project. The per-frame update owns one `Main_Ui`, points it at the
// project, the settings and the platform, and calls ui_main once per UI frame.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/nodes/output_names.h"
#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/project.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/ui/preferences.h"
#include "fumorant2/ui/project_settings.h"
#include "graph/common.h"
#include "tessel/dialog_box/dialog_box.h"
#include "tessel/graph/graph/graph_editor.h"
#include "tessel/graph/parameters/parameters.h"
#include "tessel/panel_tree.h"
#include "tessel/rect.h"
#include "tessel/sdl/platform.h"
#include "tessel/status_bar/status_bar.h"
#include "tessel/style.h"

namespace graph {
struct Context;
struct Node;
}

namespace http {
struct Context;
}
namespace tessel_thumbnail {
struct Context;
}
namespace overlay {
struct Context;
}
namespace fumorant_simulator {
struct Context;
struct Asset;
}
namespace nodes {
struct Node_Import;
struct Node_Render;
}
namespace renderer {
struct Volume_Viewer;
}

namespace fumorant2 {

struct Main_Ui;

// The animated move of the viewing camera to a preset view, around the target it had when
// the move began. Times are seconds of the UI clock.
struct Camera_Transition {
    bool active = false;
    double start_time = 0;
    std::array<double, 3> target{};
    double start_distance = 0, start_pitch = 0, start_yaw = 0, start_roll = 0;
    double end_distance = 0, end_pitch = 0, end_yaw = 0, end_roll = 0;
};

// The parts of the current project the main window shows and changes.
struct Ui_Project {
    graph::Context* graph = nullptr;        // the root graph
    uint64_t current_camera_id = 0;         // the camera the viewport looks through
    uint64_t current_render_node_id = 0;    // the Render node chosen for preview and export; 0: none
    graph::Node* default_camera = nullptr;  // the project's own camera, when that id names no node
    std::string path;                       // empty until saved or opened
    std::string notes_text;
    int64_t undo_cursor = 0;
    int64_t undo_state_count = 1;
    bool unsaved_changes = false;  // the saved change marker differs from the current one
    bool playing = false;
    bool recording = false;
    double time = 0;
    double simulation_time = 0;  // the simulator's current time
    bool loop = false;                      // the project settings "loop" and "loop region"
    std::array<double, 2> loop_region{};    // seconds
    // Viewport display switches of the project settings.
    bool show_bbox = false;
    bool show_shapes = true;
    bool show_backplates = true;
    bool show_simulation = true;
    bool show_masking = false;
    Camera_Transition camera_transition;
    int64_t viewport_tab = 0;  // the viewport area's tab: 0 Scene, 1 Render, 2 Export, 3 Debug
};

int64_t system_utc_seconds();

// What the unsaved-changes prompt runs once the user chose "Don't Save" or saved.
using After_Prompt_Action = void (*)(Main_Ui* ui);

// The program's procedures that the main window starts; the defaults do nothing (the
// clock reads the system's).
struct Main_Ui_Hooks {
    // Opens a project file (asking about unsaved changes first).
    void (*open_project)(Main_Ui* ui, std::string_view path) = [](Main_Ui*, std::string_view) {};
    // Saves the current project; false when it was not saved.
    bool (*save_project)(Main_Ui* ui) = [](Main_Ui*) { return false; };
    // Starts the updater; false when it could not be started.
    bool (*run_updater)(Main_Ui* ui) = [](Main_Ui*) { return false; };
    // Seconds since 1970-01-01 UTC: the logo follows the date.
    int64_t (*utc_seconds)() = system_utc_seconds;
    // The style colour of a node type's accents; Text for a type without one.
    tessel::Color_Id (*node_color)(Main_Ui* ui, graph::Type_Id type) = [](Main_Ui*, graph::Type_Id) {
        return tessel::Color_Id::Text;
    };
    // Opens a template's content as a new, untitled project (asking about unsaved changes).
    void (*open_template)(Main_Ui* ui, std::string_view path) = [](Main_Ui*, std::string_view) {};
    // Exports exactly these nodes from the next frame, asking before files are overwritten.
    void (*export_nodes)(Main_Ui* ui, std::span<graph::Node* const> nodes) = [](Main_Ui*,
                                                                                 std::span<graph::Node* const>) {};
    // Remembers the folder of `path` as the one the file dialogs of `kind` start in.
    void (*set_last_directory)(Main_Ui* ui, Last_Directory_Type kind, std::string_view path) =
        [](Main_Ui*, Last_Directory_Type, std::string_view) {};
    // Reads the Import node's file again into a fresh asset.
    void (*asset_reimport)(Main_Ui* ui, nodes::Node_Import* node) = [](Main_Ui*, nodes::Node_Import*) {};
    // The imported asset the project keeps for a node; null when it has none.
    fumorant_simulator::Asset* (*node_asset)(Main_Ui* ui, const graph::Node* node) =
        [](Main_Ui*, const graph::Node*) -> fumorant_simulator::Asset* { return nullptr; };
    // Forgets the backplate image the renderer holds, so that its next frame reads the file anew.
    void (*forget_loaded_backplate)(Main_Ui* ui) = [](Main_Ui*) {};
    // Width and height of an image file, read at once (the frame waits); none when it cannot be read.
    std::optional<std::array<int64_t, 2>> (*read_image_size)(Main_Ui* ui, std::string_view path) =
        [](Main_Ui*, std::string_view) -> std::optional<std::array<int64_t, 2>> { return std::nullopt; };
    // Empties the registered key bindings and binds the program's defaults again.
    void (*reset_shortcuts)(Main_Ui* ui) = [](Main_Ui*) {};
    // Starts a variation run from the exporter's configuration; true when it started.
    bool (*start_variations)(Main_Ui* ui) = [](Main_Ui*) { return false; };
    // The program's path variables ("$(project)", "$(projectdir)", "$(date)", the
    // variation's and the user's own) that the node expanders take.
    std::vector<nodes::Caller_Variable> (*path_variables)(Main_Ui* ui) = [](Main_Ui*) {
        return std::vector<nodes::Caller_Variable>{};
    };
    // Shows a folder in the desktop's file browser; what went wrong, empty when it was shown.
    std::string (*open_folder_in_file_browser)(Main_Ui* ui, std::string_view folder) = [](Main_Ui*, std::string_view) {
        return std::string();
    };
    // Asks for a path and saves a copy of the project there that opens read-only; the open
    // project stays as it is.
    void (*save_read_only_copy)(Main_Ui* ui) = [](Main_Ui*) {};
    // The project file the user chose; nothing when cancelled.
    std::optional<std::string> (*open_project_dialog)(Main_Ui* ui) = [](Main_Ui*) -> std::optional<std::string> {
        return std::nullopt;
    };
    // The file dialogs with one filter of one extension ("csv"); nothing when cancelled.
    std::optional<std::string> (*save_file_dialog)(Main_Ui* ui, std::string_view title, std::string_view filter,
                                                   std::string_view extension) =
        [](Main_Ui*, std::string_view, std::string_view, std::string_view) -> std::optional<std::string> {
        return std::nullopt;
    };
    std::optional<std::string> (*open_file_dialog)(Main_Ui* ui, std::string_view title, std::string_view filter,
                                                   std::string_view extension) =
        [](Main_Ui*, std::string_view, std::string_view, std::string_view) -> std::optional<std::string> {
        return std::nullopt;
    };
    bool (*write_entire_file)(Main_Ui* ui, std::string_view path, std::span<const uint8_t> bytes) =
        [](Main_Ui*, std::string_view, std::span<const uint8_t>) { return false; };
    // A project loaded beside the current one (not made current); the caller deletes it.
    // An empty path loads the built-in default project.
    Project_Load (*load_project)(Main_Ui* ui, std::string_view path) = [](Main_Ui*, std::string_view) {
        return Project_Load{nullptr, serialize::Reader_Error::Invalid_Path};
    };
    // An image file read as a thumbnail; nullptr when it cannot be read.
    std::unique_ptr<Project_Thumbnail> (*load_thumbnail_file)(Main_Ui* ui, std::string_view path) =
        [](Main_Ui*, std::string_view) { return std::unique_ptr<Project_Thumbnail>{}; };
    // Starts rendering the project thumbnail from one row of a Render node.
    void (*capture_thumbnail)(Main_Ui* ui, nodes::Node_Render* node, int64_t row) = [](Main_Ui*, nodes::Node_Render*,
                                                                                       int64_t) {};
};

// One of the program's default key bindings.
struct Default_Shortcut {
    std::string_view chord;  // a key stroke's text form
    std::string_view command;
};

// The renderer's picture of the viewport camera for this frame: a native texture of
// `texture_size`, the first `render_size` texels of it drawn (GL rows, bottom first).
// Handle 0: none yet.
struct Viewport_Image {
    uint64_t native_handle = 0;
    std::array<int32_t, 2> texture_size{};
    std::array<int32_t, 2> render_size{};
};

// The docked panels by their `Main_Ui::fullscreen_panel` number.
inline constexpr std::array<std::string_view, 5> fullscreen_panel_names = {"", "graph", "parameters", "viewport",
                                                                           "timeline"};

struct Main_Ui {
    bool home_screen_open = false;
    bool debug_window_open = false;
    int64_t fullscreen_panel = 0;  // 0 none, 1 graph, 2 parameters, 3 viewport, 4 timeline
    std::string pending_window_name;
    After_Prompt_Action after_prompt_action = nullptr;
    bool update_available = false;
    int32_t recent_projects_menu_width = 0;
    uint64_t viewport_view_id = 0;  // the scene widget's id and rectangle, for the frame's render
    tessel::Rect viewport_rect;
    Viewport_Image viewport_image;
    bool ui_shake_enabled = false;
    bool software_cursor_enabled = false;
    bool input_feedback_enabled = false;
    tessel_panel_tree::Tree panel_tree;
    std::vector<status_bar::Status_Item> status_items;
    dialog_box::Dialog_Box dialog;
    int64_t dialog_shown_frame = -1;  // the UI frame in which `dialog` was last asked for

    // Commands.
    bool timeline_follow_playhead = false;
    bool sharex_mode = false;
    int64_t simulation_request = 0;  // 1 reset, 2 hard reset, 3 step once; consumed by the driver
    std::optional<double> step_request_time;  // the time "step-once" asks the project to step to
    uint64_t last_active_node_id = 0;
    uint64_t previous_active_node_id = 0;
    bool export_tab_shown = false;  // the render preview shows its Export tab
    // The viewport's manipulators: mode 0 position, 1 rotation, 2 size, 3 none; `engaged`
    // while one is under the pointer or dragged. The overlay record holds their gizmos;
    // null until the program has made it (tests).
    int64_t manipulator_mode = 0;
    bool manipulator_engaged = false;
    overlay::Context* overlay = nullptr;
    int64_t manipulators_frame = -1;  // the UI frame whose manipulators ran
    // Pointer travel, in pixels, since the press of the drag on the camera gizmo.
    double camera_gizmo_drag_distance = 0;

    Ui_Project* project = nullptr;
    // The project record itself, for what the main window does not copy into `project`:
    // the Project Settings window edits it. May be null (tests of other windows).
    Project* project_record = nullptr;
    App_Settings* settings = nullptr;   // show_floating_viewport and the other saved flags
    tessel_sdl::Platform_State* platform = nullptr;  // may be null (tests)
    const tessel_graph_graph::Ui_Node_Registry* node_registry = nullptr;  // icons and colours of node types
    std::string graph_search_text;  // the graph panel's search box: its matches are selected
    // The one request to show a parameter in the parameter views (process-wide).
    tessel_graph_parameters::Parameter_Focus_Request parameter_focus_request;
    Main_Ui_Hooks hooks;
    std::vector<uint64_t> selected_node_ids;  // the graph editor's selection, refilled each frame
    std::string parameter_search_text;        // the parameters panel's search
    // The parameters panel's memory between frames.
    uint64_t parameters_last_active_node = 0;
    bool parameters_timeline_only = false;  // "Show timeline controlled parameters only"
    int64_t parameters_tab = 0;             // 0 Node Details, 1 Favorites, 2 Timeline, 3 Randomized
    // The command palette's commands: those of the program's default bindings, in order.
    std::vector<std::string_view> palette_commands;
    // The home screen's thumbnails and feeds; null until the program has them.
    tessel_thumbnail::Context* thumbnails = nullptr;
    http::Context* http = nullptr;
    fumorant_simulator::Context* simulator = nullptr;  // may be null (tests)
    int64_t saved_manip_mode = 0;  // the manipulator mode before "toggle-viewport-manipulators" hid them
    // Video memory in use and in total, bytes, while the GPU monitor reads them.
    std::optional<std::array<uint64_t, 2>> video_memory;
    // The viewport's body size while `sharex_mode` holds it fixed, for screen recordings.
    int32_t fixed_preview_width = 512, fixed_preview_height = 512;
    // The debug volume viewer's settings, shared with the renderer; null without one.
    renderer::Volume_Viewer* volume_viewer = nullptr;
    int64_t volume_viewer_texture_index = 0;  // in the viewer's "Active Texture" list
    Preferences_State preferences;
    Project_Settings_State project_settings;
    // The program's default bindings in table order; a command with several is listed
    // once per key stroke, in consecutive entries.
    std::span<const Default_Shortcut> default_shortcuts;
    // The names of the MIDI input ports, in the order the MIDI port setting counts them.
    std::vector<std::string> midi_input_ports;
    // Set by the program each frame: an export runs (the volume belongs to it), or this UI
    // frame is pumped from inside a simulation step (the volume is half made).
    bool export_running = false;
    bool simulation_in_progress = false;
    // Set by the program: the UI time the last export finished; the export preview reads
    // its files again after it.
    double last_export_finish_time = 0;
    // Set by the export preview while it plays, so that the frame loop keeps drawing.
    bool export_preview_animating = false;
};

// The main window's copies of the project settings taken from the record: after an edit
// of the whole record, so that the frame's end does not write the old copies back.
void take_project_settings(const Project_Settings& settings, Ui_Project* ui);

// The quit flag of the platform, when there is one.
void request_quit(Main_Ui* ui);
// Shows a dialog and notes the frame it was asked for.
void show_ui_dialog(tessel::Context* ctx, Main_Ui* ui, std::string_view title, std::string_view heading,
                    std::string_view message, std::initializer_list<std::string_view> buttons,
                    dialog_box::Dialog_Callback callback);
// Runs `action` now when the project has no unsaved changes; otherwise keeps it and asks
// "Save Project" with "Save", "Cancel", "Don't Save".
void ask_to_save_then(tessel::Context* ctx, Main_Ui* ui, After_Prompt_Action action);

}  // namespace fumorant2
