/*
 * Carries out whole-selection commands on the editor's graph, working on node positions in graph
 * units and on pin links. auto_arrange first records each selected group's nodes, then lays the
 * selected nodes out by link depth: set_depth assigns the columns, each column is ordered and
 * centred on the nodes it feeds, and the whole block is shifted back to its old mean position
 * before the groups are refitted. The linking, unlinking and export commands each read the current
 * selection through get_selected_nodes. Export only writes a request into the config's result for
 * the application to act on.
 */
#include "tessel/graph/graph/arrange.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graph/pin.h"
#include "tessel/graph/graph/bulk.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/graph/link_rules.h"

namespace tessel_graph_graph {

namespace {

// Spacing in graph units: between columns, between nodes in a column, and around a refitted
// group's contents.
constexpr double COLUMN_GAP = 28, ROW_GAP = 16, GROUP_MARGIN = 12;

double node_height(const Graph_Editor_State* state, const graph::Node* node) {
    return item_size_in_graph_units(state, node)[1];
}

// Every caller here passes a non-empty span.
std::array<double, 2> mean_position(std::span<graph::Node* const> nodes) {
    std::array<double, 2> sum{};
    for (const graph::Node* n : nodes) {
        sum[0] += n->pos[0];
        sum[1] += n->pos[1];
    }
    return {sum[0] / double(nodes.size()), sum[1] / double(nodes.size())};
}

// Only links to nodes in `set` count, so a node that feeds only nodes outside the selection is a
// root of the arrangement.
bool feeds_any(const graph::Node* node, const std::unordered_set<graph::Node*>& set) {
    for (const graph::Output_Pin* output : node->outputs)
        for (const graph::Pin* linked : output->raw_links)
            if (set.contains(linked->parent)) return true;
    return false;
}

// Gives the input's place among its node's inputs, or inputs.size() when it is not found.
int64_t input_index(const graph::Pin* input) {
    const std::vector<graph::Input_Pin*>& inputs = input->parent->inputs;
    return std::find(inputs.begin(), inputs.end(), input) - inputs.begin();
}

// The mean height, over the layer's output links, of the middles of the nodes they feed;
// `fallback` without links.
double target_centre(const Graph_Editor_State* state, std::span<graph::Node* const> layer, double fallback) {
    double sum = 0;
    int64_t count = 0;
    for (const graph::Node* n : layer)
        for (const graph::Output_Pin* output : n->outputs)
            for (const graph::Pin* linked : output->raw_links) {
                // This counts links to nodes outside the selection too and uses each target's
                // current position, so layers already placed steer the next one.
                sum += linked->parent->pos[1] + node_height(state, linked->parent) / 2;
                ++count;
            }
    return count > 0 ? sum / double(count) : fallback;
}

// A node that feeds something sorts by the mean height of what it feeds, the input's
// place breaking ties, so feeders of a node's first input come above those of its second.
void sort_by_targets(std::vector<graph::Node*>* layer) {
    for (graph::Node* n : *layer) {
        double sum = 0;
        int64_t count = 0;
        for (const graph::Output_Pin* output : n->outputs)
            for (const graph::Pin* linked : output->raw_links) {
                // The key is written into pos[1], where the sort reads it, and placement in
                // arrange_columns overwrites it later. With the 0.01 step, feeders of inputs 0 and
                // 1 of a node at y 100 get 100 and 100.01; a node that feeds nothing keeps its y
                // as its key.
                sum += linked->parent->pos[1] + 0.01 * double(input_index(linked));
                ++count;
            }
        if (count > 0) n->pos[1] = sum / double(count);
    }
    if (layer->size() > 1) std::stable_sort(layer->begin(), layer->end(), node_y_less);
}

void arrange_columns(const Graph_Editor_State* state, std::span<graph::Node* const> nodes) {
    const std::unordered_set<graph::Node*> set(nodes.begin(), nodes.end());
    std::vector<graph::Node*> roots;
    for (graph::Node* n : nodes)
        if (!feeds_any(n, set)) roots.push_back(n);
    if (roots.empty()) return;

    const std::array<double, 2> old_centre = mean_position(nodes);
    std::unordered_map<graph::Node*, int64_t> depths;
    // Each root starts a depth walk at 0, and set_depth keeps the largest depth any walk gives a
    // node.
    for (graph::Node* root : roots) set_depth(set, &depths, root, 0);
    int64_t deepest = 0;
    for (const auto& [n, d] : depths) deepest = std::max(deepest, d);
    // Layer k holds the nodes that are k links upstream of a root.
    std::vector<std::vector<graph::Node*>> layers(size_t(deepest + 1));
    // In the selection's order, so equal keys keep a stable order from run to run.
    for (graph::Node* n : nodes)
        if (const auto it = depths.find(n); it != depths.end()) layers[size_t(it->second)].push_back(n);

    // Columns are built leftward from the first root's x; the final shift restores the mean
    // position anyway.
    double x = roots[0]->pos[0];
    const double y0 = roots[0]->pos[1];
    for (std::vector<graph::Node*>& layer : layers) {
        // An empty layer still leaves a column gap.
        if (layer.empty()) {
            x -= COLUMN_GAP;
            continue;
        }
        // Taken before sort_by_targets, which overwrites pos[1] with sort keys.
        const double centre = target_centre(state, layer, y0);
        sort_by_targets(&layer);
        // Starting at -ROW_GAP counts one gap fewer than there are nodes: heights 40 and 60 give
        // -16 + 56 + 76 = 116.
        double widest = 0, total = -ROW_GAP;
        for (const graph::Node* n : layer) {
            const std::array<double, 2> size = item_size_in_graph_units(state, n);
            widest = std::max(widest, size[0]);
            total += size[1] + ROW_GAP;
        }
        x -= widest + COLUMN_GAP;
        // The column's stack of nodes is centred on `centre`.
        double y = centre - total / 2;
        for (graph::Node* n : layer) {
            n->pos = {x, y};
            y += node_height(state, n) + ROW_GAP;
        }
    }

    // Moving every node by the same offset keeps the layout and returns the mean to where it was.
    const std::array<double, 2> new_centre = mean_position(nodes);
    for (graph::Node* n : nodes) {
        n->pos[0] += old_centre[0] - new_centre[0];
        n->pos[1] += old_centre[1] - new_centre[1];
    }
}

// `content` must not be empty, because the bounds start from its first node.
void fit_group(const Graph_Editor_State* state, graph::Group* group, std::span<graph::Node* const> content,
               double header) {
    std::array<double, 2> lo{content[0]->pos}, hi{content[0]->pos};
    for (const graph::Node* n : content) {
        const std::array<double, 2> size = item_size_in_graph_units(state, n);
        for (int axis = 0; axis < 2; ++axis) {
            lo[axis] = std::min(lo[axis], n->pos[axis]);
            hi[axis] = std::max(hi[axis], n->pos[axis] + size[axis]);
        }
    }
    // The header height sits above the margin: nodes spanning x 0 to 100 give the group pos x -12
    // and width 124.
    group->pos = {lo[0] - GROUP_MARGIN, lo[1] - header - GROUP_MARGIN};
    group->size = {hi[0] - lo[0] + 2 * GROUP_MARGIN, hi[1] - lo[1] + header + 2 * GROUP_MARGIN};
}

}  // namespace

void auto_arrange(tessel::Context* ctx, Graph_Editor_State* state) {
    graph::Context* graph = state->graph;
    if (graph == nullptr) return;
    // Group contents are read before any node moves, while membership still matches the old
    // layout.
    std::vector<std::pair<graph::Group*, std::vector<graph::Node*>>> contents;
    for (graph::Group* group : get_selected_groups(state))
        contents.emplace_back(group, get_nodes_in_group(graph, state, group));

    const std::vector<graph::Node*> nodes = get_selected_nodes(state);
    if (!nodes.empty()) arrange_columns(state, nodes);

    // The style's control height serves as the height of a group's header.
    const double header = ctx->style.size(tessel::Size_Id::Height);
    for (const auto& [group, content] : contents)
        if (!content.empty()) fit_group(state, group, content, header);
}

void autolink_nodes(Graph_Editor_State* state) {
    std::vector<graph::Node*> nodes = get_selected_nodes(state);
    // Sorted by node_position_less so traverse meets nodes in reading order; `visited` is shared
    // across the starts so no node is walked twice.
    std::stable_sort(nodes.begin(), nodes.end(), node_position_less);
    std::unordered_set<graph::Node*> visited;
    for (graph::Node* n : nodes) traverse(state, n, nodes, &visited);
}

void unlink_nodes(Graph_Editor_State* state) {
    const std::vector<graph::Node*> nodes = get_selected_nodes(state);
    const std::unordered_set<const graph::Node*> set(nodes.begin(), nodes.end());
    for (graph::Node* n : nodes)
        for (graph::Output_Pin* output : n->outputs)
            for (size_t i = output->raw_links.size(); i-- > 0;)
                if (graph::Pin* input = output->raw_links[i]; set.contains(input->parent))
                    graph::unlink_pins(output, input);
}

void export_all(Graph_Editor_State* state, bool all) {
    std::vector<graph::Node*> nodes;
    if (all) {
        // With `all` set, every exporter is taken in graph order and the selection is ignored.
        for (graph::Node* n : state->graph->nodes)
            if (n->info->exporter) nodes.push_back(n);
    } else {
        nodes = get_selected_nodes(state);
        // One non-exporter in the selection cancels the whole export.
        if (!std::all_of(nodes.begin(), nodes.end(), [](const graph::Node* n) { return n->info->exporter; }))
            return;
    }
    if (nodes.empty()) return;
    Graph_Editor_Result& result = state->config->result;
    // Cleared first so no field of an earlier result remains next to the new kind.
    result = {};
    result.kind = Graph_Editor_Action::Export_Nodes;
    result.nodes = std::move(nodes);
}

}  // namespace tessel_graph_graph
