/*
 * Checks how the geometry pass's option byte is decoded, then draws one triangle with the
 * Model_Render program into the 4 x 4 render-opaque texture. The fixture builds only that program
 * and the texture chains, uploads three vertices of four vec4s each and points model slot 0 at a
 * one-mesh model. render() runs the pass and reads the texture back as floats. The drawn tests
 * read pixel (1, 1): its alpha holds the fragment's distance from the camera in voxels, and the
 * ground test takes an alpha that is not above zero as nothing drawn.
 */
#include "fumorant2/simulator/geometry_render.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

using Albedo = std::optional<std::array<float, 3>>;

TEST(GeometryRender, OptionBits) {
    // Each case gives the Geometry_Options fields expected for one option byte; every EXPECT
    // streams the byte, so a failure names its case.
    struct Case {
        uint8_t options;
        bool volumetric_for_all;
        Albedo albedo;
        float lighting;
        bool occlusion, scattering;
        float outside;
    };
    const Albedo white = std::array<float, 3>{1, 1, 1}, black = std::array<float, 3>{0, 0, 0};
    for (const Case& c : {
             Case{4, false, std::nullopt, 1, false, true, 1},  // the viewport's lit draw
             Case{0b1010, false, white, 0, true, false, 1},    // bits 1 and 3
             Case{0b0110, false, black, 0, false, true, 1},    // bit 1 turns the light off
             Case{0b0001, true, std::nullopt, 0, false, true, 1},
             Case{0b10100000, false, white, 0, false, false, 1},
             Case{0b01010000, false, white, 0, true, false, 0},
         }) {
        const Geometry_Options o = geometry_options(c.options);
        EXPECT_EQ(o.volumetric_for_all, c.volumetric_for_all) << int(c.options);
        EXPECT_EQ(o.forced_albedo, c.albedo) << int(c.options);
        EXPECT_EQ(o.lighting, c.lighting) << int(c.options);
        EXPECT_EQ(o.occlusion_pass, c.occlusion) << int(c.options);
        EXPECT_EQ(o.scattering, c.scattering) << int(c.options);
        EXPECT_EQ(o.outside_brightness, c.outside) << int(c.options);
    }
}

// One triangle at world z = 0 covering a 4 x 4 target, seen through the identity matrix,
// the camera four voxels below it.
class GeometryRenderGl : public Simulator_Gl_Test {
protected:
    // Returns early when the base fixture skipped or failed, so no program, texture or buffer is
    // made; with a 4 x 4 target each pixel spans half a clip unit.
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Model_Render}));
        ASSERT_TRUE(make_table_chains(ctx));
        ASSERT_TRUE(resize_render_opaque_texture(ctx, 4, 4));
        glCreateFramebuffers(1, &ctx.framebuffer);
        sim.pvm_mat = identity_mat4;
        sim.voxel_size = 1;
        sim.num_voxels = {8, 8, 8};
        sim.zero_position_in_units = {4, 4, 4};
        sim.cam_pos = {0, 0, -4};
        sim.lighting_quality_multiplier = 1;
        // Position and normal, velocity, mask, colour: a white triangle facing +z.
        const std::vector<std::array<float, 4>> vertices = {
            {-1, -1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1},
            {3, -1, 0, 0},  {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1},
            {-1, 3, 0, 0},  {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1},
        };
        // Twelve vec4s of 16 bytes, 192 bytes in all. The triangle (-1, -1), (3, -1), (-1, 3)
        // contains the whole square [-1, 1]², so under the identity matrix it covers every pixel
        // of the target.
        sim.ssbo_transformed_vertices = *create_ssbo(vertices.size() * 16);
        ASSERT_TRUE(update_ssbo_offset(sim.ssbo_transformed_vertices, std::span(vertices), 0));
        // The model is flagged uploaded and drawn by default, and its one mesh draws the three
        // vertices. models[0] points at the fixture's own member, which TearDown clears first.
        model.uploaded = true;
        model.default_rendered_mask = true;
        model.albedo = {0.5f, 0.5f, 0.5f};
        model.meshes.push_back({});
        model.meshes[0].length = 3;
        sim.models[0] = &model;
    }
    // SetUp never makes the depth buffer, so deleting it here releases whatever the render code
    // left in ctx.depthbuffer; the rest is undone with the base fixture last.
    void TearDown() override {
        sim.models[0] = nullptr;
        delete_ssbo(sim.ssbo_transformed_vertices);
        glDeleteFramebuffers(1, &ctx.framebuffer);
        glDeleteRenderbuffers(1, &ctx.depthbuffer);
        delete_table_chains(ctx);
        release_programs(ctx);
        Simulator_Gl_Test::TearDown();
    }

    // The pass must report through `cleared` that it cleared the target. The 64 floats come back
    // row-major RGBA, with texel (x, y) at (y * 4 + x) * 4.
    std::vector<float> render(uint8_t options) {
        bool cleared = false;
        do_render_geometry(ctx, options, cleared);
        EXPECT_TRUE(cleared);
        std::vector<float> texels(4 * 4 * 4);
        glGetTextureImage(GLuint(ctx.textures[size_t(Texture_Name::Render_Opaque)].current_handle), 0, GL_RGBA,
                          GL_FLOAT, GLsizei(texels.size() * 4), texels.data());
        return texels;
    }

    // ctx and sim bind to *owner, so owner must stay declared, and so initialised, before them.
    std::unique_ptr<Context> owner = std::make_unique<Context>();
    Context& ctx = *owner;
    Simulation_Context& sim = ctx.sim_ctx;
    Model model;
};

TEST_F(GeometryRenderGl, AlphaIsTheCameraDistanceInVoxels) {
    const std::vector<float> image = render(4);
    // Pixel (1, 1) of 4 x 4 is centred at clip (-0.25, -0.25): world (-0.25, -0.25, 0).
    const float* texel = &image[(1 * 4 + 1) * 4];
    // sqrt(0.125 + 16) ≈ 4.0156 is the pixel's world distance from the camera at (0, 0, -4).
    EXPECT_NEAR(texel[3], std::sqrt(0.25f * 0.25f * 2 + 16), 1e-4f);
    // Colour 1 plus the +z light 1, times the albedo.
    EXPECT_NEAR(texel[0], 1.0f, 1e-5f);
    // With voxel size 2 and these camera and zero positions, the expected alpha is the first one
    // halved, about 2.008, so the distance is given in voxels rather than world units.
    sim.voxel_size = 2;
    sim.cam_pos = {0, 0, -2};
    sim.zero_position_in_units = {8, 8, 8};
    EXPECT_NEAR(render(4)[(1 * 4 + 1) * 4 + 3], std::sqrt(0.25f * 0.25f * 2 + 16) / 2, 1e-4f);
}

TEST_F(GeometryRenderGl, GroundPlaneKeepsFragmentsOnItAndDropsThoseBelow) {
    ctx.shading_ctx.has_ground = true;
    sim.bounds_offset = {0, 0, -1};
    struct Case {
        float ground_distance;
        bool drawn;
    };
    // The triangle sits at z + centre z = 4: drawn while -ground height <= 4.
    for (const Case& c : {Case{-3, true}, Case{-3.01f, false}, Case{100, true}}) {
        // -3 and -3.01 straddle the cutoff by 0.01, which pins where fragments start being
        // dropped; 100 lies far on the drawn side.
        ctx.shading_ctx.ground_data.ground_distance = c.ground_distance;
        const std::vector<float> image = render(4);
        // A drawn pixel's alpha is its camera distance, about 4, so an alpha above zero tells
        // drawn from dropped.
        EXPECT_EQ(image[(1 * 4 + 1) * 4 + 3] > 0, c.drawn) << c.ground_distance;
    }
}

}  // namespace
}  // namespace fumorant_simulator
