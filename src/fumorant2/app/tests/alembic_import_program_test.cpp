// The running program reads Alembic: an Import node given a small Alembic mesh in the
// program, on the "gl" window under the test's X server, with the program's own services
// (the reader registered at start-up), its frame loop and its simulator.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "assetry/abc/tests/scene_builder.h"
#include "fumorant2/app/app.h"
#include "fumorant2/nodes/graph_errors.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/project/project.h"
#include "fumorant2/startup/startup.h"
#include "graph/graph.h"
#include "tessel/sdl/platform.h"
#include "testsupport/temp_dir.h"

namespace fumorant2 {
namespace {

using alembic::Property_Type;
using POD = alembic::Plain_Old_Data_Type;
using alembic_test::Test_Object;
using alembic_test::Test_Property;
using alembic_test::values;

// One quad, lying flat a little above the middle of the default grid.
std::vector<uint8_t> quad_archive() {
    const auto array = [](std::string name, POD pod, uint8_t extent, std::vector<uint8_t> bytes) {
        return Test_Property{.name = std::move(name), .type = Property_Type::Array, .data_type = {pod, extent},
                             .constant = true, .samples = {std::move(bytes)}};
    };
    const Test_Object quad{
        .name = "quad",
        .metadata = "schema=AbcGeom_PolyMesh_v1;schemaObjTitle=AbcGeom_PolyMesh_v1:.geom",
        .properties = {{.name = ".geom",
                        .properties = {array(".faceCounts", POD::Int32, 1, values<int32_t>({4})),
                                       array(".faceIndices", POD::Int32, 1, values<int32_t>({0, 3, 2, 1})),
                                       array("P", POD::Float32, 3,
                                             values<float>({-2, 4, 2, 2, 4, 2, 2, 4, -2, -2, 4, -2}))}}}};
    return alembic_test::Scene_Builder().build({.children = {quad}}, {{1, 1.0, {1.0 / 24}}});
}

struct Seen {
    std::string path;
    graph::Node* import = nullptr;
    int frames = 0;
    bool uploaded = false;
    std::vector<std::string> errors;
};
Seen* seen = nullptr;

// The first frame adds the Import node to the start-up project; each later one looks for
// the model in the simulator's table and ends the program once it is there.
bool import_frame(App& app) {
    graph::Context* g = current_project != nullptr ? current_project->graph : nullptr;
    if (g == nullptr) return false;
    if (seen->import == nullptr) {
        auto* import = static_cast<nodes::Node_Import*>(
            graph::new_node(&app.node_registry, graph::type_id_of<nodes::Node_Import>));
        import->filename = seen->path;
        graph::add_node_without_selecting(g, import);
        seen->import = import;
        return false;
    }
    seen->frames += 1;
    const fumorant_simulator::Model* model =
        app.simulator_ctx != nullptr ? app.simulator_ctx->sim_ctx.models[0] : nullptr;
    seen->uploaded = model != nullptr && model->uploaded && !model->meshes.empty();
    if (seen->uploaded || seen->frames >= 600) {
        seen->errors.clear();
        for (const nodes::Graph_Error& e : nodes::get_all_graph_errors(g, false)) seen->errors.emplace_back(e.text);
        if (static_cast<nodes::Node_Import*>(seen->import)->failed) seen->errors.emplace_back("the import failed");
        app.platform_state->quit = true;
    }
    return false;
}

TEST(Alembic_Import_Program, AnImportNodeShowsAnAlembicMesh) {
    init_package_globals();
    testsupport::Temp_Dir home;
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    setenv("FUMORANT_CONFIG", home.file("config.ini").c_str(), 1);
    setenv("FUMO_UI_SCALE", "1", 1);
    ASSERT_TRUE(testsupport::write_file(home.file("config.ini"), "[General]\nplay_on_load = false\n"));
    Seen s;
    s.path = home.file("quad.abc");
    const std::vector<uint8_t> archive = quad_archive();
    ASSERT_TRUE(testsupport::write_file(s.path, std::string(archive.begin(), archive.end())));
    seen = &s;
    App app;
    app.seams.ui_main.frame = import_frame;
    app.args = {"fumorant", "--nosplash"};
    EXPECT_EQ(run_program(app), 0);
    seen = nullptr;
    ASSERT_NE(s.import, nullptr) << "no frame saw the start-up project";
    EXPECT_TRUE(s.uploaded) << "the quad was not in the simulator's model table after " << s.frames << " frames";
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

}  // namespace
}  // namespace fumorant2
