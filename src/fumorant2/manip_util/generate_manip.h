#pragma once
// The viewport's manipulators, once per UI frame: the transform gizmos of the manipulated
// node, the viewing camera copied into the overlay record, hover picking and dragging,
// and the write-back of a drag into the node's parameters.
//
//   generate_manip(overlay, &simulator->sim_ctx, graph,
//                  {.id = id, .rect = rect, .camera = camera, .built_in_camera = ..., .mode = mode,
//                   .show_bbox = project->show_bbox},
//                  overlay::manip_input(*ctx));
//   engaged = overlay.hovered;

#include <cstdint>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/overlay/overlay_manipulate.h"
#include "fumorant2/simulator/simulation_context.h"
#include "graph/node.h"
#include "tessel/rect.h"

namespace fumorant2 {

struct Manip_Viewport {
    uint64_t id = 0;  // the viewport widget's
    tessel::Rect rect;
    nodes::Node_Camera* camera = nullptr;  // the camera the viewport looks through
    bool built_in_camera = false;          // the project's own camera: its frame fills the viewport
    double manip_scale = 100;              // the "Manipulator scale" preference, percent
    int64_t mode = 0;                      // the viewport's manipulator mode
    bool show_bbox = false;                // the project shows the simulation domain's box
};

// `simulation` may be null (no domain: voxel size 0). A force-field preview sizes its
// arrow buffer.
void generate_manip(overlay::Context& overlay, fumorant_simulator::Simulation_Context* simulation,
                    graph::Context* graph, const Manip_Viewport& viewport, const overlay::Manip_Input& input);

// The transform gizmos of `node` for the overlay's mode; none without a node or for a
// type without that gizmo. A record under drag keeps its drag state.
void build_manips(overlay::Context& overlay, graph::Node* node, const nodes::Node_Camera* viewing_camera);

// How much wider the viewport is than the picture of a Camera node fitted into it
// (1 for the project's own camera, which fills it).
double view_fit(const nodes::Node_Camera& camera, bool built_in_camera, double width, double height);

// The overlay's copy of the viewing camera: its view-projection, axes and extents.
void update_overlay_view(overlay::Context& overlay, const nodes::Node_Camera& camera, bool built_in_camera,
                         tessel::Rect rect, const fumorant_simulator::Simulation_Context* simulation,
                         double manip_scale);

}  // namespace fumorant2
