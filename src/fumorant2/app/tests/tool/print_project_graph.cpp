// Prints the root graph of a saved project, read back through the program's own project
// loader: a line "node<TAB>label<TAB>id<TAB>x<TAB>y" per node, then a line
// "link<TAB>from label<TAB>output<TAB>to label<TAB>input" per link. A node without a label
// of its own goes by its type's. Exit code 1 when the file cannot be read or is not a
// project.

#include <string_view>

#include "fumorant2/project/project.h"
#include "graph/node.h"
#include "graph/pin.h"
#include "saved_project.h"

namespace {

std::string_view node_name(const graph::Node* node) {
    return node->label.empty() ? node->info->label : std::string_view(node->label);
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
        return 0;
    });
}
