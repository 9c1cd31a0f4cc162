// The node parameter view's frame against its anchor in the same run ("ratio" is the time
// of a frame over the anchor's): the Simulation node's view, every tab open, against a
// frame of as many bare sliders as the view has rows. Target: within 2 times.
// On the "null" renderer back end with the built-in font; no window.

#include <benchmark/benchmark.h>

#include "fumorant2/nodes/node_simulation.h"
#include "graph/parameter.h"
#include "tessel/graph/parameters/node_view.h"
#include "tessel/slider.h"
#include "node_types_graph.h"
#include "tessel_bench_ui.h"

namespace {

using tessel_bench::time_frames;
using tessel_bench::Ui;

double anchor = 0;

struct Simulation_Graph : Node_Types_Graph {
    graph::Node* node = add<nodes::Node_Simulation>();
    // The parameter rows of every tab.
    int64_t rows() const {
        int64_t n = 0;
        for (const std::string& tab : graph::get_node_tabs(node, true))
            n += int64_t(tessel_graph_parameters::get_params(node, tab).size());
        return n;
    }
};

void BM_parameters_bare_sliders(benchmark::State& state) {
    Simulation_Graph g;
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    const int64_t rows = g.rows();
    std::vector<double> values(size_t(rows), 0.5);
    auto sliders = [&](tessel::Context* c) {
        // The converter lives on the frame's temporary memory, as the rows' own do.
        const string_conversion::Converter format = string_conversion::runtime_format_converter("%f", "");
        for (int64_t i = 0; i < rows; ++i) {
            tessel::push_id_int(c, i);
            tessel::slider(c, "#value", &values[size_t(i)], 0, 1, 1, format, 0);
            tessel::pop_id(c);
        }
    };
    state.counters["rows"] = double(rows);
    time_frames(state, ui, sliders, &anchor, true);
}
BENCHMARK(BM_parameters_bare_sliders)->Unit(benchmark::kMicrosecond);

void BM_parameters_simulation_view(benchmark::State& state) {
    Simulation_Graph g;
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    tessel_graph_parameters::Parameters_Host host;
    host.graph = g.ctx;
    auto view = [&](tessel::Context* c) { tessel_graph_parameters::parameters_node(c, &host, g.node); };
    state.counters["rows"] = double(g.rows());
    time_frames(state, ui, view, &anchor, false);
}
BENCHMARK(BM_parameters_simulation_view)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
