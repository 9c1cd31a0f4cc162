// The parameters panel's frames against a bare parameter view of the same node in the same
// run ("ratio" is the time of a frame over the anchor's), in a graph of 300 real nodes:
// the Simulation node's Node Details tab, and the Favorites tab gathering five favourite
// parameters of every node (1500 rows).
// On the "null" renderer back end with the built-in font; no window.

#include <benchmark/benchmark.h>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/parameters_panel.h"
#include "graph/graph.h"
#include "tessel/graph/parameters/node_view.h"
#include "tessel/shortcuts.h"
#include "node_types_graph.h"
#include "tessel_bench_ui.h"

namespace {

using tessel_bench::time_frames;
using tessel_bench::Ui;

constexpr int NODES = 300;
constexpr int64_t FAVOURITES_PER_NODE = 5;

double anchor = 0;

struct Panel_Scene : Node_Types_Graph {
    nodes::Node_Simulation* simulation = add<nodes::Node_Simulation>();
    nodes::Node_Camera* camera = nullptr;
    fumorant2::App_Settings settings;
    fumorant2::Ui_Project project;
    fumorant2::Main_Ui ui;

    Panel_Scene() {
        for (int i = 1; i < NODES; ++i) add<nodes::Node_Emitter>();
        for (graph::Node* node : ctx->nodes)
            for (int64_t id = 0; id < std::min(FAVOURITES_PER_NODE, node->info->parameter_count); ++id)
                node->parameter_favorites[id] = true;
        graph::select_node(ctx, simulation);
        camera = static_cast<nodes::Node_Camera*>(graph::new_node(&registry, graph::type_id_of<nodes::Node_Camera>));
        project.graph = ctx;
        project.default_camera = camera;
        project.current_camera_id = camera->id;
        ui.project = &project;
        ui.settings = &settings;
    }
    ~Panel_Scene() { graph::delete_node(camera); }
};

void BM_parameters_node_bare(benchmark::State& state) {
    Panel_Scene scene;
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    tessel_graph_parameters::Parameters_Host host = fumorant2::parameters_host(&scene.ui);
    auto view = [&](tessel::Context* c) { tessel_graph_parameters::parameters_node(c, &host, scene.simulation); };
    time_frames(state, ui, view, &anchor, true);
}
BENCHMARK(BM_parameters_node_bare)->Unit(benchmark::kMicrosecond);

// The panel on the tab that `command` brings forward on the first frame.
void run_panel(benchmark::State& state, std::string_view command) {
    Panel_Scene scene;
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    tessel::perform_shortcut(ui.ctx.get(), command);
    auto panel = [&](tessel::Context* c) { fumorant2::ui_parameters_section(c, &scene.ui, nullptr); };
    time_frames(state, ui, panel, &anchor, false);
    state.counters["tab"] = double(scene.ui.parameters_tab);
}

void BM_parameters_panel_node_details(benchmark::State& state) { run_panel(state, "switch-tab-to-parameters"); }
BENCHMARK(BM_parameters_panel_node_details)->Unit(benchmark::kMicrosecond);

void BM_parameters_panel_favorites(benchmark::State& state) { run_panel(state, "switch-tab-to-favorites"); }
BENCHMARK(BM_parameters_panel_favorites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
