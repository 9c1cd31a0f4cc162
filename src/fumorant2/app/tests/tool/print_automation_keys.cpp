// Prints the timeline keys of a saved project's root graph, read back through the
// program's own project loader: a line "key<TAB>node<TAB>parameter<TAB>component<TAB>time<TAB>value"
// per key, nodes in graph order, parameters by index, keys in lane order, then a line
// "bounds<TAB>node<TAB>parameter<TAB>min<TAB>max" per bounds override, by parameter index. A
// node without a label of its own goes by its type's. Exit code 1 when the file cannot be
// read or is not a project.

#include <algorithm>
#include <vector>

#include "fumorant2/project/project.h"
#include "graph/node.h"
#include "graph/parameter.h"
#include "saved_project.h"

int main(int argc, char** argv) {
    return print_saved_project(argc, argv, "print_automation_keys <project file>", [](const fumorant2::Project& project) {
        if (project.graph == nullptr) return 1;
        for (graph::Node* node : project.graph->nodes) {
            const std::string_view name = node->label.empty() ? node->info->label : std::string_view(node->label);
            std::vector<int64_t> parameters;
            for (const auto& [id, automation] : node->parameter_automation) parameters.push_back(id);
            std::sort(parameters.begin(), parameters.end());
            for (int64_t id : parameters) {
                const std::string_view label = graph::get_parameter_label(node, id);
                const auto& lanes = node->parameter_automation.at(id).lanes;
                for (size_t c = 0; c < lanes.size(); ++c)
                    for (const auto& key : lanes[c].keys)
                        std::printf("key\t%.*s\t%.*s\t%zu\t%.9f\t%.9f\n", int(name.size()), name.data(),
                                    int(label.size()), label.data(), c, key->position, key->value);
            }
        }
        for (graph::Node* node : project.graph->nodes) {
            const std::string_view name = node->label.empty() ? node->info->label : std::string_view(node->label);
            std::vector<int64_t> parameters;
            for (const auto& [id, bounds] : node->parameter_bounds_overrides) parameters.push_back(id);
            std::sort(parameters.begin(), parameters.end());
            for (int64_t id : parameters) {
                const std::string_view label = graph::get_parameter_label(node, id);
                const graph::Min_Max_Float& bounds = node->parameter_bounds_overrides.at(id);
                std::printf("bounds\t%.*s\t%.*s\t%g\t%g\n", int(name.size()), name.data(), int(label.size()),
                            label.data(), bounds.min, bounds.max);
            }
        }
        return 0;
    });
}
