#include "fumorant2/simulator/model_voxelize.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "assetry/obj_reader.h"
#include "asset_reads.h"
#include "fumorant2/simulator/model_animation.h"
#include "fumorant2/simulator/model_assets.h"
#include "fumorant2/simulator/model_convert.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/model_interpolation.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/texture_sizes.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;
using P = Program_Type;

// Seeds whose voxel lies 17 or more voxels away do not spread, so distances are checked
// up to 15.5, a voxel diagonal short of that.
// A unit cube in a 32^3 grid of 0.1 voxels, its faces through the voxel centres of 11 and
// 21, so that the seed voxels lie on the surface.
class ModelVoxelize : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {P::Init, P::Init_UInt, P::Init_UInt_Masked8, P::Animation_Transform_Vertex_Static,
                                     P::Voxelization_Multi_Viewport, P::JFA_Clear_Masked, P::JFA_8, P::JFA_4, P::JFA_2,
                                     P::JFA_1_And_Apply, P::Mask_Neighbors_To_U32, P::Reduce_Tile_Mask,
                                     P::Reduce_Tile_Mask_2, P::Dilate_Mask_3x3x3, P::Dilate_3x3x3_Reduce_4x4x4,
                                     P::Voxelization_Mask_Expand}));
        ASSERT_TRUE(make_table_chains(ctx));
        GLuint framebuffer = 0;
        glCreateFramebuffers(1, &framebuffer);
        ctx.voxelization_multiview_framebuffer = std::make_unique<Framebuffer>(Framebuffer{framebuffer});
        sim.ssbo_model = *create_ssbo(4096);
        sim.ssbo_model_size = 4096;
        sim.num_voxels = {32, 32, 32};
        sim.voxel_size = 0.1f;
        sim.zero_position_in_units = {1.65f, 1.65f, 1.65f};

        std::string error;
        assetry::FBX_Scene* scene = assetry::obj_parse(cube_obj, error);
        ASSERT_NE(scene, nullptr) << error;
        sim.models[0] = new Model{};
        const std::vector<Model_Vertex> block = convert_model(scene->models[0], *sim.models[0]);
        assetry::obj_free(scene);
        ASSERT_TRUE(upload_model(sim, *sim.models[0], block, "cube"));
        ASSERT_TRUE(resize_volume_textures(ctx, {.num_voxels = {32, 32, 32}, .model_uploaded = {true}}));
        // Stale texels of "inside, at distance 0": a context's first voxelization must
        // clear its field whole, even when an earlier context cleared one of this size.
        texture_bind_image(ctx, N::Animation_SDF_Velocity0, 0, 0);
        set_uniform_f32x4(ctx, P::Init, "init_value", {0, 0, 0, 0});
        execute_compute(ctx, P::Init, {32, 32, 32}, true);
    }
    void TearDown() override {
        delete sim.models[0];
        sim.models[0] = nullptr;
        delete_table_chains(ctx);
        if (ctx.voxelization_multiview_framebuffer) {
            GLuint framebuffer = GLuint(ctx.voxelization_multiview_framebuffer->handle);
            glDeleteFramebuffers(1, &framebuffer);
        }
        release_programs(ctx);
        delete_ssbo(sim.ssbo_model);
        delete_ssbo(sim.ssbo_transformed_vertices);
        Simulator_Gl_Test::TearDown();
    }

    // The distance field after one frame of the cube moved by `dx` world units since the
    // previous frame.
    std::vector<float> voxelize(float dx) {
        sim.simulation_time = dx != 0 ? 1 : 0;
        sim.models[0]->prev_mat = identity_mat4;
        sim.models[0]->curr_mat = identity_mat4;
        sim.models[0]->curr_mat[12] = dx;
        do_update_animations(ctx, 0);
        do_transform_models(ctx);
        do_voxelize_models(ctx);
        const Texture_Swap_Chain& field = ctx.textures[size_t(N::Animation_SDF_Velocity0)];
        std::vector<float> texels(32 * 32 * 32 * 4);
        glGetTextureImage(GLuint(field.current_handle), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * 4),
                          texels.data());
        return texels;
    }

    // The exact distance from the centre of voxel (x, y, z) to the surface of the cube
    // spanning voxel planes lo to lo + 10.
    static float cube_distance(int x, int y, int z, float lo) {
        const float p[3] = {x + 0.5f, y + 0.5f, z + 0.5f};
        float outside = 0, inside = 5;
        for (float c : p) {
            const float d = std::abs(c - (lo + 5)) - 5;
            outside += std::max(d, 0.0f) * std::max(d, 0.0f);
            inside = std::min(inside, -d);
        }
        return outside > 0 ? std::sqrt(outside) : inside;
    }

    std::unique_ptr<Context> owner = std::make_unique<Context>();
    Context& ctx = *owner;
    Simulation_Context& sim = ctx.sim_ctx;
};

TEST_F(ModelVoxelize, StaticCubeGivesItsDistancesAndNoVelocity) {
    const std::vector<float> field = voxelize(0);
    // A voxel takes the distance to its seed's closest triangle: along the cube's edges
    // that can be the face's other triangle, up to half a voxel diagonal off.
    int near = 0, close = 0, far = 0;
    for (int z = 0; z < 32; ++z)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const float* t = &field[size_t(((z * 32 + y) * 32 + x) * 4)];
                const float exact = cube_distance(x, y, z, 11.5f);
                ASSERT_EQ(t[0], 0) << x << " " << y << " " << z;
                if (exact < 15.5f) {
                    ++near;
                    close += std::abs(t[3] - exact) <= 0.5f;
                    ASSERT_NEAR(t[3], exact, 0.75f) << x << " " << y << " " << z;
                } else if (exact > 17.5f) {
                    ++far;
                    ASSERT_EQ(t[3], 17.0f) << x << " " << y << " " << z;
                }
            }
    EXPECT_GT(near, 20000);
    EXPECT_GT(close, near * 99 / 100);
    EXPECT_GT(far, 0);
}

TEST_F(ModelVoxelize, MovingCubeCarriesItsVelocity) {
    // Half a voxel along x since the previous frame: 0.5 voxels a frame.
    const std::vector<float> field = voxelize(0.05f);
    int near = 0;
    for (size_t i = 0; i < field.size(); i += 4) {
        if (field[i + 3] >= 17) continue;
        ++near;
        ASSERT_NEAR(field[i], 0.5f, 1e-3f) << i / 4;
        ASSERT_NEAR(field[i + 1], 0, 1e-3f) << i / 4;
        ASSERT_NEAR(field[i + 2], 0, 1e-3f) << i / 4;
    }
    EXPECT_GT(near, 20000);
}

}  // namespace
}  // namespace fumorant_simulator
