// Prints the check boxes, single numbers and vectors of three of every node of a saved project's root graph,
// read back through the program's own project loader: a line
// "param<TAB>node label<TAB>parameter name<TAB>value" each, the value "true" or "false" for
// a check box, "%g" for a number and "%g %g %g" for a vector of three. A node without a
// label of its own goes by its type's.
// Exit code 1 when the file cannot be read or is not a project.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "fumorant2/project/project.h"
#include "graph/node.h"
#include "graph/parameter.h"
#include "saved_project.h"

int main(int argc, char** argv) {
    return print_saved_project(argc, argv, "print_node_parameters <project file>", [](const fumorant2::Project& project) {
        if (project.graph == nullptr) return 1;
        for (graph::Node* node : project.graph->nodes) {
            const std::string_view name = node->label.empty() ? node->info->label : std::string_view(node->label);
            for (int64_t id = 0; id < int64_t(node->info->parameters.size()); ++id) {
                const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
                if (!ref) continue;
                const void* value = graph::parameter_value(*ref);
                std::string text;
                if (ref->info->type == &graph::kind_bool) text = *static_cast<const bool*>(value) ? "true" : "false";
                else if (ref->info->type == &graph::kind_f64 || ref->info->type == &graph::kind_integer)
                    text = fmt::format("{:g}", *static_cast<const double*>(value));
                else if (ref->info->type == &graph::kind_f64x3) {
                    const auto& v = *static_cast<const std::array<double, 3>*>(value);
                    text = fmt::format("{:g} {:g} {:g}", v[0], v[1], v[2]);
                } else continue;
                std::printf("param\t%.*s\t%.*s\t%s\n", int(name.size()), name.data(), int(ref->info->name.size()),
                            ref->info->name.data(), text.c_str());
            }
        }
        return 0;
    });
}
