// The viewport's scene frame with its object icons against the same frame without them
// ("ratio" is the time of a frame over the anchor's): 150 point lights and 150 point
// forces, each force wired to the one Simulation node, spread in front of the camera.
// On the "null" renderer back end with the built-in font; no window.

#include <benchmark/benchmark.h>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_simulation.h"
#include "node_types_graph.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/viewport_scene.h"
#include "graph/graph.h"
#include "graph/pin.h"
#include "tessel_bench_ui.h"

namespace {

using tessel_bench::time_frames;
using tessel_bench::Ui;

double anchor = 0;

struct Icon_Scene : Node_Types_Graph {
    nodes::Node_Camera* camera = nullptr;
    fumorant2::App_Settings settings;
    fumorant2::Ui_Project project;
    fumorant2::Main_Ui ui;

    explicit Icon_Scene(bool icons) {
        camera = static_cast<nodes::Node_Camera*>(graph::new_node(&registry, graph::type_id_of<nodes::Node_Camera>));
        camera->exposed.position = {0, -40, 0};
        camera->exposed.field_of_view = 60;
        auto* simulation = add<nodes::Node_Simulation>();
        graph::Input_Pin* forces = graph::find_input_pin_by_label(simulation, "Forces");
        for (int i = 0; i < 150; ++i) {
            const double x = double(i % 15) - 7, z = double(i / 15) - 5;
            add<nodes::Node_Light_Point>()->light_position = {x, 0, z};
            auto* force = add<nodes::Node_Force_Point>();
            force->transform.position = {x + 0.5, 2, z + 0.5};
            graph::link_pin(force->outputs[0], forces);
        }
        settings.viewport.show_viewport_icons = icons;
        project.graph = ctx;
        project.default_camera = camera;
        project.current_camera_id = camera->id;
        ui.project = &project;
        ui.settings = &settings;
    }
    ~Icon_Scene() { graph::delete_node(camera); }
};

void run(benchmark::State& state, bool icons) {
    Icon_Scene scene(icons);
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    auto frame = [&](tessel::Context* c) { fumorant2::ui_viewport_scene(c, &scene.ui, "viewport"); };
    time_frames(state, ui, frame, &anchor, !icons);
}

void BM_viewport_scene_without_icons(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_viewport_scene_without_icons)->Unit(benchmark::kMicrosecond);

void BM_viewport_scene_with_300_icon_nodes(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_viewport_scene_with_300_icon_nodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
