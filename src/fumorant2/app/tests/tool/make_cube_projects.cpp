// Writes two projects of the default scene with its smoke emitter taken out, each with an
// Import node reading the given OBJ file: in the first the node renders the model, in
// the second it does not. Side by side they show what the model adds to the viewport.

#include <cstdio>
#include <string>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/default_scene.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project.h"
#include "fumorant2/project/project_save.h"
#include "graph/graph.h"
#include "graph/pin.h"
#include "graph/registry.h"
#include "graph/walks.h"

namespace {

bool write_project(graph::Registry& registry, const char* path, const char* model, bool rendered) {
    fumorant2::Project* project = fumorant2::make_default_scene(&registry, fumorant2::General_Settings{});
    graph::Context* ctx = project->graph;
    auto* emitter = graph::find_unique_node_of_type<nodes::Node_Emitter>(ctx);
    auto* import = static_cast<nodes::Node_Import*>(graph::new_node(&registry, graph::type_id_of<nodes::Node_Import>));
    bool ok = emitter != nullptr && import != nullptr;
    if (ok) {
        graph::unlink_all(emitter->outputs[0]);
        import->id = 1000;
        import->filename = model;
        import->render_all = rendered;
        graph::add_node_without_selecting(ctx, import);
    }
    const serialize::Bytes bytes = ok ? fumorant2::project_to_bytes(project, nullptr) : serialize::Bytes{};
    fumorant2::delete_project(project);
    std::FILE* file = bytes.empty() ? nullptr : std::fopen(path, "wb");
    ok = file != nullptr && std::fwrite(bytes.data.get(), 1, bytes.size, file) == bytes.size;
    return file != nullptr && std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_cube_projects <model.obj> <shown.fumo> <hidden.fumo>\n");
        return 2;
    }
    nodes::init_node_type_globals();
    graph::Registry registry;
    nodes::register_all_node_types(registry);
    const bool ok = write_project(registry, argv[2], argv[1], true) && write_project(registry, argv[3], argv[1], false);
    graph::registry_fini(registry);
    return ok ? 0 : 1;
}
