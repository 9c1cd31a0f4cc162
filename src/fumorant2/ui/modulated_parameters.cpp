/*
 * Finds the parameters a modulator node drives and keeps following the modulators among the driven
 * nodes. `linked_inputs` lists the input pins an output reaches, with reroutes seen through.
 * `collect` gathers each downstream node once and keeps its parameter pins that the first output
 * reaches. It recurses into downstream nodes that have a modulator output, and one shared visited
 * set stops a looping chain. `sort_modulated_parameters` orders the result for display.
 */
#include "fumorant2/ui/modulated_parameters.h"

#include <algorithm>
#include <unordered_set>

namespace fumorant2 {

namespace {

std::vector<graph::Pin*> linked_inputs(graph::Pin* output) {
    std::vector<graph::Pin*> list;
    for (graph::Pin* link : output->raw_links) graph::collect_passthrough_pins(list, link);
    return list;
}

void collect(graph::Node* node, std::unordered_set<graph::Node*>* visited, std::vector<Modulated_Parameter>* out) {
    // The set insert doubles as the loop guard: in a chain A→B→A the second visit to A returns at
    // once.
    if (node->outputs.empty() || !visited->insert(node).second) return;
    // Only pins reached from the first output count as driven parameters, though downstream nodes
    // are gathered from every output.
    const std::vector<graph::Pin*> first = linked_inputs(node->outputs[0]);
    std::vector<graph::Node*> downstream;
    for (graph::Output_Pin* output : node->outputs)
        for (graph::Pin* input : linked_inputs(output))
            if (input->parent != nullptr && std::find(downstream.begin(), downstream.end(), input->parent) == downstream.end())
                downstream.push_back(input->parent);
    for (graph::Node* d : downstream) {
        for (const auto& [id, pin] : d->parameter_pins) {
            if (std::find(first.begin(), first.end(), pin) == first.end()) continue;
            const Modulated_Parameter pair{d, id};
            // A linear search keeps each node and parameter pair once when two paths reach it.
            if (std::find(out->begin(), out->end(), pair) == out->end()) out->push_back(pair);
        }
        if (d->vtable->modulator_output != nullptr) collect(d, visited, out);
    }
}

}  // namespace

std::vector<Modulated_Parameter> get_modulated_parameters(graph::Node* node) {
    std::vector<Modulated_Parameter> out;
    std::unordered_set<graph::Node*> visited;
    collect(node, &visited, &out);
    return out;
}

void sort_modulated_parameters(std::vector<Modulated_Parameter>* list) {
    std::sort(list->begin(), list->end(), [](const Modulated_Parameter& a, const Modulated_Parameter& b) {
        // Smaller y sorts first; ties fall to node id, then parameter id, so distinct pairs always
        // get a fixed order.
        if (a.node->pos[1] != b.node->pos[1]) return a.node->pos[1] < b.node->pos[1];
        if (a.node->id != b.node->id) return a.node->id < b.node->id;
        return a.id < b.id;
    });
}

}  // namespace fumorant2
