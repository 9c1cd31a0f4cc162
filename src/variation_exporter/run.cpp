// A variation run: its nodes, its snapshot, and one step per frame between exports.

#include <algorithm>

#include <fmt/format.h>

#include "fumorant2/serialize/graph_writer.h"
#include "graph/automation.h"
#include "graph/node.h"
#include "graph/walks.h"
#include "variation_exporter/variation_exporter.h"

namespace variation_exporter {

namespace {

// New values for every parameter with a range, in every graph, nested ones included.
// Ids in ascending order, so that one seed always draws the same values.
void randomize_graph(graph::Context* ctx) {
    std::vector<graph::Node*> nodes;
    graph::get_all_nodes(ctx, &nodes);
    for (graph::Node* node : nodes) {
        std::vector<int64_t> ids;
        for (const auto& [id, ranges] : node->parameter_randomization) ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        for (int64_t id : ids) graph::randomize_parameter(node, id, -1);
    }
}

}  // namespace

std::vector<graph::Node*> get_nodes_to_export(Config& c) {
    std::vector<graph::Node*> nodes;
    graph::Context* ctx = c.get_graph(c);
    if (ctx == nullptr) return nodes;
    for (graph::Node* node : ctx->nodes)
        if (node->info->exporter && !c.excluded_nodes.contains(node->id)) nodes.push_back(node);
    return nodes;
}

bool start(Config& c) {
    c.variation_index = -1;
    c.variation_running = true;
    c.nodes_to_export = get_nodes_to_export(c);
    graph::Context* ctx = c.get_graph(c);
    const serialize::Bytes snapshot = ctx != nullptr ? serialize::graph_context_to_bytes(ctx, false) : serialize::Bytes{};
    const std::span<const uint8_t> bytes = snapshot.span();
    c.project_snapshot.assign(bytes.begin(), bytes.end());
    return next_variation(c);
}

void end_run(Config& c) {
    c.variation_running = false;
    c.variation_index = 0;
    c.nodes_to_export.clear();  // they go with the graph the restore replaces
    c.restore_project(c, c.project_snapshot);
    c.finished(c);
}

bool next_variation(Config& c) {
    if (!c.variation_running || !c.is_idle(c)) return false;
    const int64_t previous = c.variation_index;
    c.variation_index += 1;
    // A count below 1 (a negative one can come from a project file) ends the run here.
    if (c.variation_index >= std::max<int64_t>(c.total_variations, 0)) {
        end_run(c);
        return true;
    }
    if (previous != -1 || c.randomize_first)
        if (graph::Context* ctx = c.get_graph(c)) randomize_graph(ctx);
    if (c.save_project_copies)
        c.save_project_copy(c, fmt::format("{}/{}.{}", c.project_copy_directory, c.project_copy_filename,
                                           c.project_extension));
    if (!c.start_export(c, c.nodes_to_export)) {
        end_run(c);
        return false;
    }
    return true;
}

}  // namespace variation_exporter
