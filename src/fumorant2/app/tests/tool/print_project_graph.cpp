// Prints the root graph of a saved project, read back through the program's own project
// loader: a line "node<TAB>label<TAB>id<TAB>x<TAB>y" per node, then a line
// "link<TAB>from label<TAB>output<TAB>to label<TAB>input" per link, then
// "group<TAB>comment<TAB>x<TAB>y<TAB>width<TAB>height" per group and
// "note<TAB>text<TAB>x<TAB>y<TAB>width<TAB>height" per note (line breaks in a note's text
// printed as "\n"), then per capture row of a Render node
// "render_row<TAB>node label<TAB>row index<TAB>pass<TAB>output name<TAB>output channels".
// A node without a label of its own goes by its type's. Then a line "tag<TAB>text" per
// tag and "setting<TAB>name<TAB>value" per bool, number or text field of the project
// settings (bools as true/false, line breaks as "\n"). Exit code 1 when the file cannot
// be read or is not a project.

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "binser/names.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/project.h"
#include "graph/node.h"
#include "graph/pin.h"
#include "saved_project.h"

namespace {

std::string_view node_name(const graph::Node* node) {
    return node->label.empty() ? node->info->label : std::string_view(node->label);
}

void print_box(const char* kind, std::string_view text, const std::array<double, 2>& pos,
               const std::array<double, 2>& size) {
    std::printf("%s\t", kind);
    for (const char c : text) c == '\n' ? std::fputs("\\n", stdout) : std::putchar(c);
    std::printf("\t%.3f\t%.3f\t%.3f\t%.3f\n", pos[0], pos[1], size[0], size[1]);
}

void print_settings(const fumorant2::Project_Settings& settings) {
    binser::for_each_field(settings, [](std::string_view name, const auto& field) {
        using T = std::remove_cvref_t<decltype(field)>;
        const int n = int(name.size());
        if constexpr (std::is_same_v<T, bool>)
            std::printf("setting\t%.*s\t%s\n", n, name.data(), field ? "true" : "false");
        else if constexpr (std::is_arithmetic_v<T>)
            std::printf("setting\t%.*s\t%g\n", n, name.data(), double(field));
        else if constexpr (std::is_same_v<T, std::string>) {
            std::printf("setting\t%.*s\t", n, name.data());
            for (const char c : field) c == '\n' ? std::fputs("\\n", stdout) : std::putchar(c);
            std::putchar('\n');
        }
    });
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
        for (const graph::Group* group : project.graph->groups) print_box("group", group->comment, group->pos, group->size);
        for (const graph::Note* note : project.graph->notes) print_box("note", note->text, note->pos, note->size);
        for (const graph::Node* node : project.graph->nodes) {
            if (node->info->type != graph::type_id_of<nodes::Node_Render>) continue;
            const auto* render = static_cast<const nodes::Node_Render*>(node);
            const std::string_view name = node_name(node);
            for (size_t i = 0; i < render->rows.size(); ++i) {
                const nodes::Node_Render_Row& row = *render->rows[i];
                const std::string_view pass = nodes::capture_type_info(row.src.type).label;
                std::printf("render_row\t%.*s\t%zu\t%.*s\t%s\t%lld\n", int(name.size()), name.data(), i,
                            int(pass.size()), pass.data(), row.dst.name.c_str(),
                            static_cast<long long>(row.dst.channel_count));
            }
        }
        for (const std::string& tag : project.tags) std::printf("tag\t%s\n", tag.c_str());
        print_settings(project.settings);
        return 0;
    });
}
