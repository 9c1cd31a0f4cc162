/*
 * Builds the graph's error list in two stages. First comes a fixed run of checks for missing
 * pieces: each node is found by its unique type and tested through direct links. Second, and only
 * when every check passes, come the texts each node carries in its errors. set_node_errors is what
 * fills those per-node texts after a simulation setup, and graph_lacks_pieces tells the two stages
 * apart by whether an entry has a node.
 */
#include "fumorant2/nodes/graph_errors.h"

#include <algorithm>

#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/node_volume.h"
#include "graph/pin.h"
#include "graph/walks.h"
#include "runtime/log.h"

namespace nodes {

namespace {

// A missing piece as two texts, what is wrong and what to do; both views point at string literals,
// so the Graph_Error built from either stays valid for the whole run.
struct Finding {
    std::string_view problem;
    std::string_view fix;
};

constexpr Finding no_simulation = {"No \"Simulation\" node", "Create a \"Simulation\" node"};
constexpr Finding no_scene = {"No \"Scene\" node", "Create a \"Scene\" node"};
constexpr Finding no_shading = {"No \"Shading\" node", "Create a \"Shading\" node"};
constexpr Finding nothing_reaches_scene = {"No \"Volume\" no \"Particles\" connected to \"Scene\"",
                                           "Connect either \"Volume\" or \"Particles\" pins of the \"Scene\" node"};
constexpr Finding scene_not_shaded = {"\"Scene\" node not connected to \"Shading\"",
                                      "Connect the \"Scene\" node to the \"Shading\" node"};
constexpr Finding no_light = {"Connect a lighting node to the \"Shading\" node",
                              "Connect a lighting node to the \"Shading\" node"};

// A null end counts as unlinked, so a missing Scene or Shading also fails every link check that
// names it and adds those findings too.
bool linked(const graph::Node* a, const graph::Node* b) {
    return a != nullptr && b != nullptr && nodes_directly_linked(a, b);
}

// Whether some link of the shading node's "Lights" input leads to a real pin.
bool has_light(const graph::Node* shading) {
    graph::Input_Pin* lights = graph::find_input_pin_by_label(shading, "Lights");
    return lights != nullptr && first_linked_pin(lights) != nullptr;
}

}  // namespace

std::vector<Graph_Error> get_all_graph_errors(graph::Context* ctx, bool fix) {
    const graph::Node* sim = graph::find_unique_node_of_type<Node_Simulation>(ctx);
    const graph::Node* vol = graph::find_unique_node_of_type<Node_Volume>(ctx);
    const graph::Node* scene = graph::find_unique_node_of_type<Node_Scene>(ctx);
    const graph::Node* shading = graph::find_unique_node_of_type<Node_Shading>(ctx);

    std::vector<Graph_Error> errors;
    errors.reserve(8);
    // Each check adds at most one entry, so this stage yields at most six, within the reserved
    // eight.
    auto add = [&](const Finding& f) { errors.push_back({fix ? f.fix : f.problem}); };
    if (sim == nullptr) add(no_simulation);
    if (scene == nullptr) add(no_scene);
    if (shading == nullptr) add(no_shading);
    // The Volume route needs both links, Volume with Scene and Simulation with Volume. Example:
    // Simulation linked to Volume, Volume not linked to Scene, and Simulation not linked to Scene
    // gives nothing_reaches_scene.
    const bool through_volume = linked(vol, scene) && linked(sim, vol);
    if (!through_volume && !linked(sim, scene)) add(nothing_reaches_scene);
    if (!linked(scene, shading)) add(scene_not_shaded);
    // Guarded apart from the rest because has_light looks up a pin on the node it is given; a
    // missing Shading is already reported above.
    if (shading != nullptr && !has_light(shading)) add(no_light);
    // The nodes' problems come from the last simulated frame; a graph that lacks a piece
    // is not simulated, so they would be stale.
    if (!errors.empty()) return errors;
    // These texts are views into each node's errors vector, so they dangle once set_node_errors
    // replaces that vector or the node is destroyed.
    std::vector<graph::Node*> all;
    graph::get_all_nodes(ctx, &all);
    for (const graph::Node* node : all)
        for (const std::string& text : node->errors) errors.push_back({text, node});
    return errors;
}

bool graph_lacks_pieces(std::span<const Graph_Error> errors) {
    // Only missing-piece entries are built without a node, since node problems are always pushed
    // with theirs.
    return std::ranges::any_of(errors, [](const Graph_Error& e) { return e.node == nullptr; });
}

void set_node_errors(graph::Context* ctx, std::span<const Node_Problem> problems) {
    std::vector<graph::Node*> all;
    graph::get_all_nodes(ctx, &all);
    for (graph::Node* node : all) {
        // Collects this node's texts in the order the problems list gives them, dropping repeats,
        // so two identical problems for one node make one entry.
        std::vector<std::string> now;
        for (const Node_Problem& p : problems)
            if (p.node == node && std::ranges::find(now, p.text) == now.end()) now.push_back(p.text);
        for (const std::string& text : now)
            if (std::ranges::find(node->errors, text) == node->errors.end()) runtime::log_warn("{}", text);
        // Replaces rather than merges: a node that no problem names ends with an empty list.
        node->errors = std::move(now);
    }
}

}  // namespace nodes
