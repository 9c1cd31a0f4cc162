/*
 * Answers lookups over a node graph by recursive depth-first walks. Each public entry point seeds
 * a Context_Path with the root context and hands it to a static recursive helper, which goes
 * through ctx->nodes in order and calls enter_nested to recurse into a node's nested graph.
 * enter_nested pushes the nested context before recursing and pops it after, so the path holds
 * exactly the chain of graphs now being walked, and a graph already on it is not entered again.
 * The link-following walks (connected, feeds) keep an unordered_set of nodes instead, so cycles
 * through links end too.
 */
#include "graph/walks.h"

#include <algorithm>
#include <unordered_set>

#include "graph/graph.h"
#include "graph/pin.h"

namespace graph {

// The nested graphs a walk is inside. A graph nested in itself is skipped when met again.
using Context_Path = std::vector<const Context*>;

// Runs `walk` on the node's nested graph unless the walk is inside it already.
template <typename Walk>
static void enter_nested(Node* node, Context_Path& path, Walk&& walk) {
    Context* nested = nested_graph(node);
    // Only the chain of graphs enclosing this point is checked, so one graph nested under two
    // sibling nodes is walked once for each of them.
    if (nested == nullptr || std::find(path.begin(), path.end(), nested) != path.end()) return;
    path.push_back(nested);
    walk(nested);
    // Popping after the walk lets later sibling nodes enter the same graph again.
    path.pop_back();
}

// A node is tested before its nested graph, so a match at an outer level wins over one inside; no
// enabled check is made.
static Node* find_by_id(Context* ctx, uint64_t id, Context_Path& path) {
    for (Node* node : ctx->nodes) {
        if (node->id == id) return node;
        Node* found = nullptr;
        // found stays nullptr when enter_nested skips the node, and the loop moves on.
        enter_nested(node, path, [&](Context* nested) { found = find_by_id(nested, id, path); });
        if (found != nullptr) return found;
    }
    return nullptr;
}

Node* find_node_by_id(Context* ctx, uint64_t id) {
    // The root is on the path from the start, so a nested graph that contains the root is not
    // walked back into.
    Context_Path path{ctx};
    return find_by_id(ctx, id, path);
}

// Each level returns at most one candidate and nullptr on a second one. Example: the root holds
// enabled A of the type and a subgraph whose nested graph holds two; the nested call returns
// nullptr, so A is the result.
static Node* find_unique(Context* ctx, Type_Id type, Context_Path& path) {
    Node* result = nullptr;
    for (Node* node : ctx->nodes) {
        // A disabled subgraph node is skipped before enter_nested, so its nested graph is never
        // searched.
        if (node == nullptr || !node_enabled(*node)) continue;
        Node* nested_result = nullptr;
        enter_nested(node, path, [&](Context* nested) { nested_result = find_unique(nested, type, path); });
        if (nested_result != nullptr) {
            if (result != nullptr) return nullptr;
            result = nested_result;
        }
        // The subgraph node is compared after its nested result, so a subgraph node of the type
        // holding one such node counts as two and gives nullptr.
        if (node->info->type == type) {
            if (result != nullptr) return nullptr;
            result = node;
        }
    }
    return result;
}

Node* find_unique_node_of_type(Context* ctx, Type_Id type) {
    Context_Path path{ctx};
    return find_unique(ctx, type, path);
}

// enter_nested runs before the enabled test, so nested nodes land in out before their subgraph
// node and whatever its state.
static void all_of_type(Context* ctx, Type_Id type, std::vector<Node*>* out, Context_Path& path) {
    for (Node* node : ctx->nodes) {
        enter_nested(node, path, [&](Context* nested) { all_of_type(nested, type, out, path); });
        if (node_enabled(*node) && node->info->type == type) out->push_back(node);
    }
}

void get_all_nodes_of_type(Context* ctx, Type_Id type, std::vector<Node*>* out) {
    Context_Path path{ctx};
    all_of_type(ctx, type, out, path);
}

// The node is appended before its nested graph is walked, the reverse of the order in all_of_type.
static void all_nodes(Context* ctx, std::vector<Node*>* out, Context_Path& path) {
    for (Node* node : ctx->nodes) {
        out->push_back(node);
        enter_nested(node, path, [&](Context* nested) { all_nodes(nested, out, path); });
    }
}

void get_all_nodes(Context* ctx, std::vector<Node*>* out) {
    Context_Path path{ctx};
    all_nodes(ctx, out, path);
}

// Example: an enabled subgraph node of the type whose nested graph holds two enabled nodes of the
// type counts 3.
static int64_t count_of_type(const Context* ctx, Type_Id type, Context_Path& path) {
    int64_t count = 0;
    for (Node* node : ctx->nodes) {
        if (!node_enabled(*node)) continue;
        enter_nested(node, path, [&](Context* nested) { count += count_of_type(nested, type, path); });
        if (node->info->type == type) ++count;
    }
    return count;
}

int64_t count_nodes_of_type(const Context* ctx, Type_Id type) {
    Context_Path path{ctx};
    return count_of_type(ctx, type, path);
}

static void connected(Node* node, Search_Direction direction, std::vector<Node*>* out,
                      std::unordered_set<const Node*>& listed, bool include_disabled) {
    // The enabled test comes before the insertion, so a disabled node is never marked listed.
    if (!include_disabled && !node_enabled(*node)) return;
    // insert's second is false for a node already listed, which ends cycles through links and
    // stops duplicates.
    if (!listed.insert(node).second) return;
    out->push_back(node);
    // Generic lambda so one body serves both pin lists; each linked pin's parent is walked in
    // turn, and recursion depth grows with the length of the chain.
    auto follow = [&](const auto& pins) {
        for (const Pin* pin : pins)
            for (Pin* other : linked_real_pins(pin)) connected(other->parent, direction, out, listed, include_disabled);
    };
    if (direction == Search_Direction::Upstream)
        follow(node->inputs);
    else
        follow(node->outputs);
}

void get_all_connected_graph_nodes_no_duplicate(Node* node, Search_Direction direction, std::vector<Node*>* out,
                                                bool include_disabled) {
    if (node == nullptr) return;
    // Seeding listed from out means a node already in out is neither appended nor walked through.
    // Example: upstream chain A←B←C with out holding B appends only A.
    std::unordered_set<const Node*> listed(out->begin(), out->end());
    connected(node, direction, out, listed, include_disabled);
}

void map_parameter_automation_values(Node* node, int64_t id,
                                     const std::function<double(Node* node, int64_t id, double value)>& f) {
    auto it = node->parameter_automation.find(id);
    // No automation entry for the id leaves the node unchanged.
    if (it == node->parameter_automation.end()) return;
    for (Lane& lane : it->second.lanes)
        for (auto& key : lane.keys) key->value = f(node, id, key->value);
}

// Walks upstream from node through its inputs. A node met a second time returns false, since its
// first visit already searched everything behind it. Example: pin P is an output of X, N's input
// links to Y, Y's input links to P; feeds(N) reaches Y, and there far equals P, giving true.
static bool feeds(const Pin* pin, const Node* node, std::unordered_set<const Node*>& visited) {
    if (!visited.insert(node).second) return false;
    for (const Input_Pin* input : node->inputs)
        for (const Pin* far : linked_real_pins(input))
            if (far == pin || feeds(pin, far->parent, visited)) return true;
    return false;
}

bool pin_feeds_node(const Pin* pin, const Node* node) {
    // A null pin or node gives false without walking.
    if (pin == nullptr || node == nullptr) return false;
    std::unordered_set<const Node*> visited;
    return feeds(pin, node, visited);
}

}  // namespace graph
