// Writes the default scene with an Oscillator ("Oscillator", one cycle a second at full
// amount) driving the first numeric parameter of the scene's first node that can take a
// pin, for the modulator rows' peer:
//
//   make_modulated_project <output file>

#include <cstdio>

#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/default_scene.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project.h"
#include "fumorant2/project/project_save.h"
#include "graph/graph.h"
#include "graph/node_oscillator.h"
#include "graph/parameter.h"
#include "graph/registry.h"

namespace {

// Walks nodes in graph order and each node's parameters by index, then adds a pin to the first one
// that is both numeric and drivable; returns nullptr when no node has such a parameter.
graph::Input_Pin* first_numeric_pin(graph::Context* graph) {
    for (graph::Node* node : graph->nodes)
        for (size_t i = 0; i < node->info->parameters.size(); ++i)
            if (graph::is_parameter_numeric(node, int64_t(i)) && graph::is_parameter_drivable(node, int64_t(i)))
                return graph::add_parameter_pin(node, int64_t(i));
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_modulated_project <output file>\n");
        return 2;
    }
    nodes::init_node_type_globals();
    graph::Registry registry;
    nodes::register_all_node_types(registry);
    fumorant2::Project* project = fumorant2::make_default_scene(&registry, fumorant2::General_Settings{});
    // The target is chosen before the oscillator is added, so none of the oscillator's own
    // parameters can be picked.
    graph::Input_Pin* target = first_numeric_pin(project->graph);
    auto* oscillator =
        static_cast<graph::Node_Oscillator*>(graph::new_node(&registry, graph::type_id_of<graph::Node_Oscillator>));
    oscillator->label = "Oscillator";
    // Frequency and amount each take three components, and all three get the same value.
    oscillator->frequency = {1, 1, 1};
    oscillator->amount = {100, 100, 100};
    graph::add_node_without_selecting(project->graph, oscillator);
    serialize::Bytes bytes;
    // Without a target, bytes stay empty, so no file is opened and the exit code is 1.
    if (target != nullptr) {
        graph::link_pin(oscillator->outputs[0], target);
        bytes = fumorant2::project_to_bytes(project, nullptr);
    }
    fumorant2::delete_project(project);
    graph::registry_fini(registry);

    // An empty result opens no file, which leaves any existing output untouched.
    std::FILE* file = bytes.empty() ? nullptr : std::fopen(argv[1], "wb");
    const bool ok = file != nullptr && std::fwrite(bytes.data.get(), 1, bytes.size, file) == bytes.size;
    // A failed close returns 1 even when every byte was written.
    if (file != nullptr && std::fclose(file) != 0) return 1;
    return ok ? 0 : 1;
}
