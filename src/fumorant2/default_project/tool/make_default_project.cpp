// Writes the built-in default project's container to the path given: the build runs it
// and embeds the file. With "--empty" after the path the project's graph is empty, as
// the program's start with "--empty" makes it (the program peers open it).

#include <cstdio>
#include <string_view>

#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/default_scene.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_save.h"
#include "graph/graph.h"
#include "graph/registry.h"

int main(int argc, char** argv) {
    const bool empty = argc == 3 && std::string_view(argv[2]) == "--empty";
    if (argc != 2 && !empty) {
        std::fprintf(stderr, "usage: make_default_project <output file> [--empty]\n");
        return 2;
    }
    nodes::init_node_type_globals();
    graph::Registry registry;
    nodes::register_all_node_types(registry);
    fumorant2::Project* project =
        empty ? fumorant2::new_project_with_graph(graph::new_context(&registry), fumorant2::General_Settings{})
              : fumorant2::make_default_scene(&registry, fumorant2::General_Settings{});
    const serialize::Bytes bytes = fumorant2::project_to_bytes(project, nullptr);
    fumorant2::delete_project(project);
    graph::registry_fini(registry);

    std::FILE* file = bytes.empty() ? nullptr : std::fopen(argv[1], "wb");
    const bool ok = file != nullptr && std::fwrite(bytes.data.get(), 1, bytes.size, file) == bytes.size;
    if (file != nullptr && std::fclose(file) != 0) return 1;
    return ok ? 0 : 1;
}
