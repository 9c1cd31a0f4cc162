// What the viewport draws besides the volume: an imported model and the vorticles, from a
// project's nodes through the setup to the picture.

#include <gtest/gtest.h>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_force_vorticles.h"
#include "project_frames.h"
#include "testsupport/temp_dir.h"

namespace fumorant2::testing {
namespace {

using N = fs::Texture_Name;

// The default scene with nothing simulated: its smoke emitter leaves the simulation.
struct Empty_Scene : Small_Default_Project {
    Empty_Scene() { graph::unlink_all(find<nodes::Node_Emitter>()->outputs[0]); }
};

// How many values of the two pictures differ.
size_t differences(const std::vector<float>& a, const std::vector<float>& b) {
    size_t count = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) count += a[i] != b[i];
    return count;
}

class Viewport_Project : public Project_Frames {
protected:
    testsupport::Temp_Dir dir;
};

// A cube of side 6 around the middle of the default grid, where the default camera looks.
constexpr std::string_view cube_obj =
    "v -3 -3 9.8\nv 3 -3 9.8\nv 3 3 9.8\nv -3 3 9.8\nv -3 -3 15.8\nv 3 -3 15.8\nv 3 3 15.8\nv -3 3 15.8\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

TEST_F(Viewport_Project, AnImportedModelShows) {
    const std::string path = dir.file("cube.obj");
    ASSERT_TRUE(testsupport::write_file(path, std::string(cube_obj)));
    Empty_Scene scene;
    auto* import = scene.add<nodes::Node_Import>();
    import->filename = path;
    import->render_all = true;
    for (int i = 0; i < 60 && !(ctx.sim_ctx.models[0] && ctx.sim_ctx.models[0]->uploaded); ++i)
        frame(*scene.project, false);
    ASSERT_TRUE(ctx.sim_ctx.models[0] && ctx.sim_ctx.models[0]->uploaded) << "the cube was never imported";
    settle(*scene.project);
    const std::vector<float> with_cube = read(N::Render_Final);

    import->render_all = false;
    settle(*scene.project);
    const std::vector<float> without = read(N::Render_Final);
    // The cube covers a good part of the 96 x 54 picture.
    EXPECT_GT(differences(with_cube, without), 4u * 200);
}

// A colour mask on the vertex colour's alpha: an OBJ colour is opaque, so with a
// reference below 1 every vertex of the masked mesh is in the mask.
TEST_F(Viewport_Project, AColourMaskReadsTheVertexAlpha) {
    const std::string path = dir.file("coloured.obj");
    ASSERT_TRUE(testsupport::write_file(path, "v 0 0 12 0 0 0\nv 1 0 12 0 0 0\nv 0 1 12 0 0 0\nf 1 2 3\n"));
    Empty_Scene scene;
    auto* import = scene.add<nodes::Node_Import>();
    import->filename = path;
    for (int i = 0; i < 60 && !(ctx.sim_ctx.models[0] && ctx.sim_ctx.models[0]->uploaded); ++i)
        frame(*scene.project, false);
    const fs::Model* model = ctx.sim_ctx.models[0];
    ASSERT_TRUE(model && model->uploaded && !model->meshes.empty());
    import->mask_modes[0] = fs::Model_Mask_Mode::Meshes;
    import->mask_meshes[0][model->meshes[0].id] = true;
    import->mask_colors[0] = {false, false, false, true};
    import->mask_refs[0] = {0, 0, 0, 0.5};
    settle(*scene.project);

    // Four vec4 a transformed vertex; the third is its mask.
    std::array<float, 4 * 4 * 3> vertices{};
    glFinish();
    glGetNamedBufferSubData(ctx.sim_ctx.ssbo_transformed_vertices,
                            GLintptr(model->transformed_vertices_offset * 16 * 4), sizeof vertices, vertices.data());
    for (int v = 0; v < 3; ++v) EXPECT_EQ(vertices[size_t(v * 16 + 8)], 1.0f) << "vertex " << v;
}

TEST_F(Viewport_Project, TheVorticlesShowWhenAsked) {
    Small_Default_Project scene;
    auto* vorticles = scene.add<nodes::Node_Force_Vorticles>();
    vorticles->vorticles_active = true;
    vorticles->vorticles_view = false;
    ASSERT_TRUE(link(vorticles, 0, scene.sim, "Forces"));
    scene.project->graph->active_node_id = vorticles->id;
    play(*scene.project, 20);
    ASSERT_GT(ctx.sim_ctx.vorticles_count, 0);
    settle(*scene.project);
    EXPECT_FALSE(ctx.sim_ctx.debug_data.show_vorticles);
    const std::vector<float> hidden = read(N::Render_Final);

    vorticles->vorticles_view = true;
    settle(*scene.project);
    EXPECT_TRUE(ctx.sim_ctx.debug_data.show_vorticles);
    EXPECT_GT(differences(read(N::Render_Final), hidden), 0u);
}

}  // namespace
}  // namespace fumorant2::testing
