// One frame of the "#modulator_output" rows of an Oscillator that drives 200 parameters on
// 100 nodes, against the same rows of an Oscillator that drives nothing in the same run
// ("ratio" is the time of a frame over the anchor's). On the "null" renderer back end with
// the built-in font; no window.

#include <benchmark/benchmark.h>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/param_tag.h"
#include "fumorant2/ui/parameters_panel.h"
#include "graph/graph.h"
#include "graph/node_oscillator.h"
#include "node_types_graph.h"
#include "tessel_bench_ui.h"

namespace {

using tessel_bench::time_frames;
using tessel_bench::Ui;

constexpr int DRIVEN_NODES = 100;

double anchor = 0;

struct Modulator_Scene : Node_Types_Graph {
    graph::Node_Oscillator* idle = add<graph::Node_Oscillator>();
    graph::Node_Oscillator* busy = add<graph::Node_Oscillator>();
    nodes::Node_Camera* camera = nullptr;
    fumorant2::App_Settings settings;
    fumorant2::Ui_Project project;
    fumorant2::Main_Ui ui;

    Modulator_Scene() {
        for (int i = 0; i < DRIVEN_NODES; ++i) {
            auto* shading = add<nodes::Node_Shading>();
            shading->pos = {0, double(i)};
            for (std::string_view name : {"color_dense_smoke", "color_thin_smoke"})
                graph::link_pin(busy->outputs[0],
                                graph::add_parameter_pin(shading, shading->info->parameter_name_map.at(name)));
        }
        camera = static_cast<nodes::Node_Camera*>(graph::new_node(&registry, graph::type_id_of<nodes::Node_Camera>));
        project.graph = ctx;
        project.default_camera = camera;
        project.current_camera_id = camera->id;
        ui.project = &project;
        ui.settings = &settings;
    }
    ~Modulator_Scene() { graph::delete_node(camera); }
};

void run_rows(benchmark::State& state, bool driving, bool is_anchor) {
    Modulator_Scene scene;
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    tessel_graph_parameters::Parameters_Host host = fumorant2::parameters_host(&scene.ui);
    graph::Node* node = driving ? static_cast<graph::Node*>(scene.busy) : scene.idle;
    auto rows = [&](tessel::Context* c) { fumorant2::ui_parameters_param_tag(c, &host, node, "#modulator_output"); };
    time_frames(state, ui, rows, &anchor, is_anchor);
}

void BM_modulator_output_driving_nothing(benchmark::State& state) { run_rows(state, false, true); }
BENCHMARK(BM_modulator_output_driving_nothing)->Unit(benchmark::kMicrosecond);

void BM_modulator_output_driving_200_parameters(benchmark::State& state) { run_rows(state, true, false); }
BENCHMARK(BM_modulator_output_driving_200_parameters)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
