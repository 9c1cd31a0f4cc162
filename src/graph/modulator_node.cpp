/*
 * Lists the modulator types' tab entries and sums the signals of the modulators linked to an
 * input. The evaluation path is per thread, so evaluations on different threads never see each
 * other's nodes.
 */
#include "graph/modulator_node.h"

#include <algorithm>

#include "graph/pin.h"
#include "graph/registry.h"

namespace graph {

// The nodes whose inputs are being summed on this thread, outermost first.
static thread_local std::vector<const Node*> evaluation_path;

void modulator_get_parameters(Node* node, std::string_view tab, std::vector<std::string>* res) {
    if (tab == modulator_output_tab) res->emplace_back("#modulator_output");
    if (tab == modulator_main_tab) default_get_parameters(node, tab, res);
}

std::array<double, 3> sum_linked_modulator_outputs(Node* self, const Pin* pin, double t) {
    std::array<double, 3> sum{};
    if (pin == nullptr) return sum;
    // The push here must pair with the pop below; a modulator's output may sum its own inputs and
    // re-enter here, extending the path.
    evaluation_path.push_back(self);
    for (Pin* source : linked_real_pins(pin)) {
        Node* modulator = source->parent;
        if (modulator == nullptr || modulator->vtable->modulator_output == nullptr || !node_enabled(*modulator)) continue;
        // When A sums B and B sums A, B finds A on the path, so A contributes nothing to B.
        if (std::find(evaluation_path.begin(), evaluation_path.end(), modulator) != evaluation_path.end()) continue;
        const std::array<double, 3> signal = modulator->vtable->modulator_output(modulator, t);
        for (size_t k = 0; k < 3; ++k) sum[k] += signal[k];
    }
    evaluation_path.pop_back();
    return sum;
}

}  // namespace graph
