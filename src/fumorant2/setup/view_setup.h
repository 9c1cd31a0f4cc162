#pragma once
// What the renderer draws this frame and at which quality: the camera, the ray-march and
// output sizes, the backplate, and the render quality switches. The view mode tells the
// interactive viewport (0) from the capture preview (1), the volume viewer (2) and a
// running export (3); every mode but the viewport renders at the project's export quality.

#include <array>
#include <cstdint>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/project/render_quality_settings.h"
#include "fumorant2/simulator/context.h"
#include "graph/node.h"

namespace fumorant2 {

enum class View_Mode : int32_t { Viewport, Capture_Preview, Volume_Viewer, Export };

// What the view setup reads of the program and the open project.
struct View_Settings {
    View_Mode view_mode = View_Mode::Viewport;
    std::array<int32_t, 2> viewport_size{};         // the viewport panel, pixels
    std::array<int32_t, 2> renderer_output_size{};  // the viewport renderer's output texture
    const Render_Quality_Settings* viewport_quality = &default_viewport_render_quality;
    Render_Quality_Settings export_quality{};
    bool unlit_display = false;  // the viewport's unlit switch
    double time = 0;             // project time, seconds
    // The project's settings.
    bool show_backplates = false;
    bool show_simulation = true;
    bool show_bbox = false;
    bool show_shapes = false;
    bool view_upscale = false;
    bool accelerator = false;
    bool mip_accelerator = false;
    uint64_t current_render_node_id = 0;
    uint64_t viewport_camera_id = 0;
    nodes::Node_Camera* own_camera = nullptr;  // the project's viewport camera
};

const Render_Quality_Settings& quality_in_use(const View_Settings& view);

// 4, 2 or 1 for lighting quality 0, 1 and 2 or more; a negative quality counts as large.
int32_t lighting_quality_multiplier(int64_t lighting_quality);

// The checkerboard, accelerator and lighting-quality fields of the context.
void setup_quality_switches(fumorant_simulator::Simulation_Context& ctx, const View_Settings& view,
                            bool has_particles);

// The node of that id when it is a Render node, else the last Render node of the graph
// and its subgraphs; nullptr without one.
nodes::Node_Render* current_render_node(graph::Context& root, uint64_t id);

// The camera this frame is seen through: an export or preview looks through the current
// render node's camera, the viewport through the project's viewport camera node, else the
// project's own camera. nullptr only when the project has none of these.
nodes::Node_Camera* find_view_camera(graph::Context& root, const View_Settings& view);

// A side below 5 pixels counts as 4.
std::array<int32_t, 2> floored_viewport_size(std::array<int32_t, 2> size);

struct View_Sizes {
    std::array<int64_t, 2> render_size{};
    std::array<int64_t, 2> output_size{};
    float viewport_aspect = 1;
    float cam_aspect = 1;
};
// `camera` is nullptr for the project's own camera, which takes the viewport's aspect.
View_Sizes view_sizes(const View_Settings& view, const nodes::Node_Camera* camera);

// The backplate image frame shown at `time`. A product within 1e-5 below a whole frame
// counts as that frame, so a time typed to seven digits (0.0416666 s for frame 1 at 24
// frames a second) lands on the frame it names.
int64_t backplate_frame(int64_t frame_rate, int64_t first_frame, double time);

// The backplate record; an inactive backplate forgets its path and shrinks its texture.
void setup_backplate(fumorant_simulator::Context& sim, const nodes::Node_Camera& camera, const View_Settings& view);

// The camera, sizes and backplate of this frame. The context's grid must be set.
void setup_view(fumorant_simulator::Context& sim, graph::Context& root, const View_Settings& view);

// The quality, display and upscaling fields of the ray-march record.
void setup_render_quality(fumorant_simulator::Simulation_Context& ctx, const View_Settings& view,
                          const nodes::Node_Simulation& sim, const nodes::Node_Scene& scene);

}  // namespace fumorant2
