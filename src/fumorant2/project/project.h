#pragma once
// The one open project: the root graph and what is saved with it besides the graph (the
// default camera, the chosen camera and Render node, the settings, tags, thumbnail and
// version), and the run-time state that is not saved.
//
// The project owns its graph, default camera, thumbnail and assets; destroying it frees
// them. Strings inside the settings are plain owned copies.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "binser/names.h"
#include "fumorant2/project/project_thumbnail.h"
#include "fumorant2/project/render_quality_settings.h"
#include "fumorant2/undo/undo.h"

namespace graph {
struct Context;
}
namespace nodes {
struct Node_Camera;
}
namespace fumorant_simulator {
struct Asset;
}

namespace fumorant2 {

// The field table is what the project file stores and restores, entry by entry.
struct Project_Settings {
    std::array<double, 2> loop_region = {0.0, 128.0 / 60.0};  // seconds
    bool loop = false;
    double frames_per_second = 60.0;
    std::string notes_text;
    std::string projection_recipe;
    bool show_notes_on_open = false;
    bool read_only = false;
    Render_Quality_Settings export_quality = export_render_quality_defaults();
    bool view_upscale = true;
    bool show_bbox = false;
    bool show_shapes = true;
    bool show_backplates = true;
    bool show_simulation = true;
    bool show_masking = false;
    bool show_vertex_color = false;
    bool accelerator = true;
    bool mip_accelerator = true;
    bool display_r = true;
    bool display_g = true;
    bool display_b = true;
    bool display_a = true;
    bool operator==(const Project_Settings&) const = default;
};
FUMO_RECORD_FIELDS(Project_Settings, loop_region, loop, frames_per_second, notes_text, projection_recipe,
                   show_notes_on_open, read_only, export_quality, view_upscale, show_bbox, show_shapes,
                   show_backplates, show_simulation, show_masking, show_vertex_color, accelerator,
                   mip_accelerator, display_r, display_g, display_b, display_a)

// An animated move of the current camera around `pivot`; times are UI seconds.
struct Project_Camera_Transition {
    bool active = false;
    double start_time = 0;
    std::array<double, 3> pivot{};
    double from_distance = 0, from_pitch = 0, from_yaw = 0, from_roll = 0;
    double to_distance = 0, to_pitch = 0, to_yaw = 0, to_roll = 0;
};

// The viewport panel's tabs; Debug is offered only with the configuration's debug key.
enum class Viewport_Tab : int64_t { Scene, Render, Export, Debug };

struct Project {
    graph::Context* graph = nullptr;
    // Made through the graph's registry but never added to the graph.
    nodes::Node_Camera* camera = nullptr;
    // A Camera node of the graph, or anything else for the default camera.
    uint64_t current_camera_id = 0;
    uint64_t current_render_node_id = 0;  // 0: none chosen
    std::string path;                     // empty until saved or opened from a file
    bool playing = false;
    bool recording = false;
    double time = 0;             // seconds
    double last_step_clock = 0;  // of the last step that advanced `time`
    Project_Settings settings;
    undo::Context undo;
    // The undo history's commit counter at the last save or load: the project has unsaved
    // changes while the two differ.
    int64_t saved_undo_counter = 0;
    std::string version;  // of the program that last wrote the project
    Project_Camera_Transition camera_transition;
    Viewport_Tab viewport_tab = Viewport_Tab::Scene;
    std::unique_ptr<Project_Thumbnail> thumbnail;
    std::vector<std::string> tags;
    // Keyed by the Import node's id.
    std::unordered_map<uint64_t, std::unique_ptr<fumorant_simulator::Asset>> assets;

    Project();
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;
};

// nullptr until start-up creates the first project.
extern Project* current_project;

// The Camera node `current_camera_id` names, else the default camera.
nodes::Node_Camera* get_current_camera(Project* project);

// The camera the simulation setup and the render view use: the graph's active node when
// it is a Camera node, else the camera wired to the chosen Render node (the one
// `current_render_node_id` names, else the last enabled one of the current project);
// nullptr without either.
nodes::Node_Camera* get_render_camera(Project* project);

}  // namespace fumorant2
