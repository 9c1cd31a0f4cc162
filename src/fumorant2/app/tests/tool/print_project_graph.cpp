// Prints the root graph of a saved project, read back through the program's own project
// loader: a line "node<TAB>label<TAB>id<TAB>x<TAB>y" per node, then a line
// "link<TAB>from label<TAB>output<TAB>to label<TAB>input" per link, then a line
// "param<TAB>label<TAB>parameter name<TAB>value" per check box ("true" or "false") and
// per single number ("%g") of each node. A node without a label of its own goes by its
// type's. Exit code 1 when the file cannot be read or is not a project.

#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "fumorant2/project/project.h"
#include "graph/node.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "saved_project.h"

namespace {

std::string_view node_name(const graph::Node* node) {
    return node->label.empty() ? node->info->label : std::string_view(node->label);
}

void print_parameters(graph::Node* node) {
    const std::string_view name = node_name(node);
    for (int64_t id = 0; id < int64_t(node->info->parameters.size()); ++id) {
        const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
        if (!ref) continue;
        const void* value = graph::parameter_value(*ref);
        std::string text;
        if (ref->info->type == &graph::kind_bool) text = *static_cast<const bool*>(value) ? "true" : "false";
        else if (ref->info->type == &graph::kind_f64 || ref->info->type == &graph::kind_integer)
            text = fmt::format("{:g}", *static_cast<const double*>(value));
        else continue;
        std::printf("param\t%.*s\t%.*s\t%s\n", int(name.size()), name.data(), int(ref->info->name.size()),
                    ref->info->name.data(), text.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    return print_saved_project(argc, argv, "print_project_graph <project file>", [](const fumorant2::Project& project) {
        if (project.graph == nullptr) return 1;
        for (const graph::Node* node : project.graph->nodes) {
            const std::string_view name = node_name(node);
            std::printf("node\t%.*s\t%llu\t%.3f\t%.3f\n", int(name.size()), name.data(),
                        static_cast<unsigned long long>(node->id), node->pos[0], node->pos[1]);
        }
        for (const graph::Node* node : project.graph->nodes)
            for (const graph::Input_Pin* input : node->inputs)
                for (const graph::Pin* output : input->raw_links) {
                    const std::string_view from = node_name(output->parent), to = node_name(node);
                    std::printf("link\t%.*s\t%.*s\t%.*s\t%.*s\n", int(from.size()), from.data(),
                                int(output->info->label.size()), output->info->label.data(), int(to.size()), to.data(),
                                int(input->info->label.size()), input->info->label.data());
                }
        for (graph::Node* node : project.graph->nodes) print_parameters(node);
        return 0;
    });
}
