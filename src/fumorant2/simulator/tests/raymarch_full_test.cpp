// The full ray-march programs on a 32^3 grid seen from in front: the data layers, what a
// ray shows without volume, and the colored-smoke march that runs to the end of the box.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fumorant2/simulator/raymarch.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/texture_chain.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "front_view.h"
#include "gl_fixture.h"
#include "volume_textures.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;
using P = Program_Type;
using L = Render_Layer;
using Texel = volume_textures::Texel;

// The march writes a 16 x 9 image, whose 16/9 aspect is passed to front_view.
constexpr uint32_t width = 16, height = 9;
// The pixel whose ray passes closest to the grid's centre.
constexpr uint32_t centre_x = 8, centre_y = 4;

// Each test starts with a 32^3 volume under full light, cleared velocity and render chains, and
// the three ray-march programs built; it then writes voxel data with ball or fill and reads pixels
// back through render.
class Raymarch_Full : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        // Returning early keeps the later ASSERTs from running once the base set-up has skipped or
        // failed the test.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(make_table_chains(ctx));
        ASSERT_TRUE(build_only(ctx, {P::Raytrace_Raymarch_Combustion, P::Raytrace_Raymarch_Colored_Smoke,
                                     P::Raytrace_Raymarch_LW_Colored_Smoke}));
        for (N name : {N::Advection, N::Shadow, N::Velocity})
            ASSERT_NE(texture_change_size(ctx, name, 32, 32, 32), Size_Change::Failed);
        ASSERT_TRUE(resize_image_textures(ctx, int32_t(width), int32_t(height)));
        // Every handle of these chains is cleared, so Render handle 0, the background under the
        // march, starts empty and no data from an earlier test reaches the march.
        for (N name : {N::Velocity, N::Mip0, N::Render, N::Render_Accelerator})
            for (int64_t offset = 0; offset < chain(ctx, name).chain_length; ++offset)
                texture_chain_clear(chain(ctx, name), offset);
        auto& sim = ctx.sim_ctx;
        sim.render_size = {width, height};
        auto& r = sim.uniforms_raymarch;
        front_view(r, 40, 0.2f, float(width) / height);
        r.color_fuel = {1, 1, 1};
        r.depth_max = 100;
        r.smoke_range_max = 1;
        r.flames_range_max = 10;
        r.temperature_range_max = 600;
        r.derivative_normal_low = r.derivative_normal_med = r.derivative_normal_high = 1;
        // Shadow texel (1, 1, 1, 0) everywhere gives full light; a test that needs dimmer light,
        // such as 0.5, writes its own.
        fill(N::Shadow, 0, [](int, int, int) { return Texel{1, 1, 1, 0}; });
    }
    void TearDown() override {
        delete_table_chains(ctx);
        release_programs(ctx);
    }

    template <typename F>
    void fill(N name, int64_t offset, F texel) {
        // Voxels are laid out x fastest, then y, then z: voxel (1, 2, 3) lands at (3*32 + 2)*32 +
        // 1 = 3137.
        volume_textures::Field field(32 * 32 * 32);
        for (int z = 0; z < 32; ++z)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) field[size_t((z * 32 + y) * 32 + x)] = texel(x, y, z);
        volume_textures::write(ctx, name, offset, field);
    }
    // The voxel data the march reads: `inside` within radius 6 of the centre, 0 elsewhere.
    void ball(Texel inside) {
        fill(N::Advection, 1, [&](int x, int y, int z) {
            // The squared distance must be strictly below 36, so a voxel exactly 6 away, such as
            // (22, 16, 16), stays empty and the ball spans x 11 to 21, 11 voxels per axis.
            const bool in = (x - 16) * (x - 16) + (y - 16) * (y - 16) + (z - 16) * (z - 16) < 36;
            return in ? inside : Texel{};
        });
    }
    // Every ray passes beside the box.
    void miss_the_box() { ctx.sim_ctx.uniforms_raymarch.cam_pos = {100, -40, 0}; }

    // Ray-marches into handle 1 of Render over the empty handle 0 and reads it back.
    std::vector<Texel> render(P program, L layer, const Raymarch_Settings& settings = {}) {
        // The layer is a uniform, so it must be set before the march; each call overwrites the
        // previous case's layer.
        ctx.sim_ctx.uniforms_raymarch.render_layer = layer;
        do_raymarch_volume(ctx, program, {float(width), float(height)}, {0.5f, 0.5f}, {N::Render, 0, 1, 0},
                           settings);
        std::vector<Texel> image(width * height);
        // Waits for all issued GL work to complete before the readback.
        glFinish();
        glGetTextureImage(volume_textures::handle(ctx, N::Render, 1), 0, GL_RGBA, GL_FLOAT,
                          GLsizei(image.size() * sizeof(Texel)), image.data());
        return image;
    }
    // Rows follow one another in the vector, so the centre pixel (8, 4) is element 4*16 + 8 = 72.
    static Texel at(const std::vector<Texel>& image, uint32_t x, uint32_t y) { return image[y * width + x]; }

    Context ctx;
};

::testing::AssertionResult near(const Texel& got, const Texel& expected, float tolerance) {
    // The negated <= also fails a NaN channel, since any comparison with NaN is false; the message
    // prints all four channels.
    for (size_t c = 0; c < 4; ++c)
        if (!(std::abs(got[c] - expected[c]) <= tolerance))
            return ::testing::AssertionFailure() << "channel " << c << ": got (" << got[0] << ", " << got[1] << ", "
                                                 << got[2] << ", " << got[3] << ")";
    return ::testing::AssertionSuccess();
}

TEST_F(Raymarch_Full, RaysThatMissTheBoxShowTheLayersMissValue) {
    struct Case {
        const char* what;
        L layer;
        float depth_min, depth_max;
        bool black_background;
        Texel expected;
    } cases[] = {
        {"final render", L::Render_Combined, 0, 100, false, {0, 0, 0, 0}},
        {"depth", L::Depth, 0, 100, false, {0, 0, 0, 1}},
        {"depth of an equal range", L::Depth, 50, 50, false, {0, 0, 0, 1}},
        {"depth of an inverted range", L::Depth, 100, 0, false, {1, 1, 1, 1}},
        {"motion vectors stand still", L::Motion_Vector, 0, 100, false, {0.5f, 0.5f, 0, 0.00101f}},
        {"derivative normals face the camera", L::Derivative_Normal, 0, 100, false, {0.5f, 0.5f, 1, 1}},
        {"normals on white", L::Normal, 0, 100, false, {1, 1, 1, 0}},
        {"six-point on black", L::SixPoints1, 0, 100, true, {0, 0, 0, 0}},
        {"smoke mask", L::Smoke_mask, 0, 100, false, {0, 0, 0, 1}},
    };
    // A dense ball is present, but miss_the_box moves the camera aside so no ray reaches it.
    ball({1, 300, 0, 0});
    miss_the_box();
    // The context flag is set for every case, while each case's Raymarch_Settings carries its own
    // value, true only for the six-point row.
    ctx.sim_ctx.capture_data.six_points_black_background = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.sim_ctx.uniforms_raymarch.depth_min = c.depth_min;
        ctx.sim_ctx.uniforms_raymarch.depth_max = c.depth_max;
        Raymarch_Settings settings;
        settings.six_points_black_background = c.black_background;
        const auto image = render(P::Raytrace_Raymarch_Combustion, c.layer, settings);
        // Nine pixels per case: the corners, edge midpoints and centre, with x in {0, 8, 15} and y
        // in {0, 4, 8}.
        for (uint32_t y : {0u, centre_y, height - 1})
            for (uint32_t x : {0u, centre_x, width - 1}) EXPECT_TRUE(near(at(image, x, y), c.expected, 1e-5f));
    }
}

// The accelerator's reject compares the range with >, the march's miss with >=.
TEST_F(Raymarch_Full, DepthTellsAnAcceleratorRejectFromAMissOnlyForAnEqualRange) {
    struct Case {
        float depth_min, depth_max;
        float rejected, missed;
    } cases[] = {{0, 100, 0, 0}, {50, 50, 1, 0}, {100, 0, 1, 1}};
    ball({1, 300, 0, 0});
    const auto accelerator = size_of(ctx, N::Render_Accelerator);
    // Two floats per texel to match GL_RG; every texel of accelerator handle 0 gets 1e6 in both
    // channels.
    const std::vector<float> empty(size_t(accelerator[0]) * accelerator[1] * 2, 1e6f);
    glTextureSubImage2D(volume_textures::handle(ctx, N::Render_Accelerator, 0), 0, 0, 0, GLsizei(accelerator[0]),
                        GLsizei(accelerator[1]), GL_RG, GL_FLOAT, empty.data());
    auto& r = ctx.sim_ctx.uniforms_raymarch;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth_min) + " to " + std::to_string(c.depth_max));
        r.depth_min = c.depth_min;
        r.depth_max = c.depth_max;
        // cam_pos is reset each case because miss_the_box below moves it aside.
        r.cam_pos = {0, -40, 0};
        r.raymarch_accelerator = true;
        // From the cases: range 0 to 100 reads 0 both ways, 50 to 50 reads 1 when rejected but 0
        // when missed, and the inverted 100 to 0 reads 1 both ways.
        const float v = c.rejected;
        // Tolerance 0: the depth must match exactly.
        EXPECT_TRUE(near(at(render(P::Raytrace_Raymarch_Combustion, L::Depth), centre_x, centre_y), {v, v, v, 1}, 0));
        r.raymarch_accelerator = false;
        miss_the_box();
        const float m = c.missed;
        EXPECT_TRUE(near(at(render(P::Raytrace_Raymarch_Combustion, L::Depth), centre_x, centre_y), {m, m, m, 1}, 0));
    }
}

// The ball's near side is 35 voxels from the camera, so depth over 0 to 100 reads 0.65.
TEST_F(Raymarch_Full, DepthIsTheFirstVisibleSampleInTheRange) {
    struct Case {
        const char* what;
        P program;
        Texel inside;
        float depth;
    } cases[] = {
        {"smoke", P::Raytrace_Raymarch_Combustion, {1, 300, 0, 0}, 0.65f},
        {"flames alone", P::Raytrace_Raymarch_Combustion, {0, 3000, 0, 1}, 0.65f},
        {"fuel alone", P::Raytrace_Raymarch_Combustion, {0, 300, 1, 0}, 0.65f},
        {"colored smoke", P::Raytrace_Raymarch_Colored_Smoke, {1, 0.2f, 0.4f, 0.6f}, 0.65f},
        {"colour without density", P::Raytrace_Raymarch_Colored_Smoke, {0, 1, 1, 1}, 0},
    };
    // fill rewrites the whole field, so each case's ball replaces every voxel of the previous one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ball(c.inside);
        const Texel got = at(render(c.program, L::Depth), centre_x, centre_y);
        // A tolerance of 0.015 is 1.5 units of the 100-unit range; colour without density reads 0,
        // the same as a ray that hits nothing.
        EXPECT_TRUE(near(got, {c.depth, c.depth, c.depth, 1}, 0.015f));
    }
}

// Every data layer at the ball's centre. The shadow there is 0.5 and the ball is opaque
// wherever a layer's alpha builds up over its 12 voxels.
TEST_F(Raymarch_Full, DataLayersShowTheirOwnQuantity) {
    struct Case {
        const char* what;
        P program;
        L layer;
        Texel inside;
        float range_min, range_max;  // the layer's own range when it has one
        Texel expected;
        float tolerance;
    } cases[] = {
        {"albedo ignores light and fire", P::Raytrace_Raymarch_Combustion, L::Albedo, {1, 3000, 0, 1}, 0, 0,
         {0.5f, 0.5f, 0.5f, 1}, 0.02f},
        {"albedo of colored smoke", P::Raytrace_Raymarch_Colored_Smoke, L::Albedo, {1, 0.2f, 0.4f, 0.6f}, 0, 0,
         {0.2f, 0.4f, 0.6f, 1}, 0.02f},
        {"smoke mask", P::Raytrace_Raymarch_Combustion, L::Smoke_mask, {1, 300, 0, 0}, 0, 1, {1, 1, 1, 1}, 0.01f},
        {"smoke mask of thin smoke", P::Raytrace_Raymarch_Combustion, L::Smoke_mask, {0.02f, 300, 0, 0}, 0, 1,
         {0.21f, 0.21f, 0.21f, 1}, 0.03f},
        {"flames mask", P::Raytrace_Raymarch_Combustion, L::Flames_mask, {0, 3000, 0, 1}, 0, 20,
         {0.55f, 0.55f, 0.55f, 1}, 0.03f},
        {"temperature", P::Raytrace_Raymarch_Combustion, L::Temperature, {1, 300, 0, 0}, 0, 600,
         {0.28f, 0.28f, 0.28f, 1}, 0.03f},
        {"temperature of an empty range", P::Raytrace_Raymarch_Combustion, L::Temperature, {1, 300, 0, 0}, 300, 300,
         {0.5f, 0.5f, 0.5f, 1}, 0.06f},
        {"temperature of colored smoke", P::Raytrace_Raymarch_Colored_Smoke, L::Temperature, {1, 1, 1, 1}, 0, 600,
         {0, 0, 0, 1}, 1e-5f},
        {"normals carry the light", P::Raytrace_Raymarch_Combustion, L::Normal, {1, 300, 0, 0}, 0, 0,
         {0.5f, 0.5f, 0.5f, 0.9f}, 0.03f},
        {"fuel paints normals black", P::Raytrace_Raymarch_Combustion, L::Normal, {0, 300, 1, 0}, 0, 0,
         {0, 0, 0, 1}, 0.01f},
        {"six-point light", P::Raytrace_Raymarch_Colored_Smoke, L::SixPoints2, {1, 1, 1, 1}, 0, 0,
         {0.5f, 0.5f, 0.5f, 1}, 0.02f},
    };
    // Half light everywhere replaces the fixture's full light for this test only.
    fill(N::Shadow, 0, [](int, int, int) { return Texel{0.5f, 0.5f, 0.5f, 0}; });
    auto& r = ctx.sim_ctx.uniforms_raymarch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ball(c.inside);
        // All three ranges are set together, so a case's range applies to whichever layer it
        // checks; equal bounds, as in the 300 to 300 temperature case, give an empty range.
        r.smoke_range_min = r.flames_range_min = r.temperature_range_min = c.range_min;
        r.smoke_range_max = r.flames_range_max = r.temperature_range_max = c.range_max;
        EXPECT_TRUE(near(at(render(c.program, c.layer), centre_x, centre_y), c.expected, c.tolerance));
    }
}

// Motion is seen in the image plane: x along the camera's right, y along its up; motion
// along the view leaves the pixel at rest.
TEST_F(Raymarch_Full, MotionVectorsFollowTheVelocityInTheImagePlane) {
    struct Case {
        const char* what;
        Texel velocity;
        float r, g;
    } cases[] = {
        {"to the right", {1, 0, 0, 0}, 0.95f, 0.5f},
        {"down", {0, 0, -1, 0}, 0.5f, 0.05f},
        {"away from the camera", {0, 1, 0, 0}, 0.5f, 0.5f},
    };
    ball({1, 300, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Uniform velocity over the whole grid, so every sample on the centre ray sees the same
        // vector.
        fill(N::Velocity, 0, [&](int, int, int) { return c.velocity; });
        const Texel got = at(render(P::Raytrace_Raymarch_Combustion, L::Motion_Vector), centre_x, centre_y);
        // 0.5 means no motion: +x velocity lifts red to 0.95, -z drops green to 0.05, and +y,
        // along the view, leaves both at 0.5.
        EXPECT_NEAR(got[0], c.r, 0.02f);
        EXPECT_NEAR(got[1], c.g, 0.02f);
        // Blue is exactly 0 and alpha above 0.9 in every case.
        EXPECT_EQ(got[2], 0.0f);
        EXPECT_GT(got[3], 0.9f);
    }
}

// The ball's sides lean away from the camera's axis: right of the centre the normal points
// right, above it up, and at the centre straight at the camera.
TEST_F(Raymarch_Full, DerivativeNormalsFollowTheBallsOutline) {
    ball({1, 300, 0, 0});
    const auto image = render(P::Raytrace_Raymarch_Combustion, L::Derivative_Normal);
    const Texel centre = at(image, centre_x, centre_y);
    EXPECT_NEAR(centre[0], 0.5f, 0.1f);
    EXPECT_NEAR(centre[1], 0.5f, 0.1f);
    // Three pixels right of centre red exceeds 0.6 and three left it falls below 0.4; two rows on
    // in y, green exceeds 0.6.
    EXPECT_GT(at(image, centre_x + 3, centre_y)[0], 0.6f);
    EXPECT_LT(at(image, centre_x - 3, centre_y)[0], 0.4f);
    EXPECT_GT(at(image, centre_x, centre_y + 2)[1], 0.6f);
    for (const Texel& t : image) {
        // 2t - 1 maps each channel back from [0, 1] to [-1, 1], so (0.5, 0.5, 1) gives (0, 0, 1);
        // every pixel, including those beside the ball, must decode to unit length with alpha
        // exactly 1.
        const float x = 2 * t[0] - 1, y = 2 * t[1] - 1, z = 2 * t[2] - 1;
        EXPECT_NEAR(x * x + y * y + z * z, 1.0f, 1e-3f) << "a unit normal";
        EXPECT_EQ(t[3], 1.0f);
    }
}

// Shapes cover the left half of the background, so the centre column is a shape edge.
TEST_F(Raymarch_Full, ShapeEdgesAreFlaggedInTheAlphaExceptForMotionVectors) {
    ball({1, 300, 0, 0});
    // The right half is black with alpha 1e9 and the left half, x below 8, is grey with alpha 5,
    // so the centre pixel sits on the boundary.
    std::vector<Texel> background(width * height, Texel{0, 0, 0, 1e9f});
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < centre_x; ++x) background[y * width + x] = {0.2f, 0.2f, 0.2f, 5};
    glTextureSubImage2D(volume_textures::handle(ctx, N::Render, 0), 0, 0, 0, width, height, GL_RGBA, GL_FLOAT,
                        background.data());
    // The SDF anti-aliasing mode is FXAA for every case.
    ctx.sim_ctx.export_SDF_aa = SDF_Aa_Mode::FXAA;
    struct Case {
        L layer;
        bool flagged;
    } cases[] = {{L::Render_Combined, true}, {L::Albedo, true}, {L::Motion_Vector, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(binser::enum_name(c.layer));
        const auto image = render(P::Raytrace_Raymarch_Combustion, c.layer);
        // A negative alpha is the flag: expected at the centre for the combined and albedo layers
        // but not for motion vectors, while column 15, away from the edge, must stay non-negative.
        EXPECT_EQ(at(image, centre_x, centre_y)[3] < 0, c.flagged);
        EXPECT_GE(at(image, width - 1, centre_y)[3], 0.0f) << "away from the edge";
    }
}

// A dense black slab hides a bright one behind it. Opacity stops a combustion march, but
// colored smoke keeps its alpha at 0 until the end, so the bright slab still shows faintly.
TEST_F(Raymarch_Full, ColoredSmokeMarchesThroughOpaqueSmoke) {
    // Along y, which runs away from the camera, a black slab at y 4 to 14 has density 1 and no
    // colour, then a bright slab at y 20 to 29 has colour 60000.
    fill(N::Advection, 1, [](int, int y, int) {
        if (y >= 4 && y < 15) return Texel{1, 0, 0, 0};
        if (y >= 20 && y < 30) return Texel{1, 60000, 60000, 60000};
        return Texel{};
    });
    for (P program : {P::Raytrace_Raymarch_Colored_Smoke, P::Raytrace_Raymarch_LW_Colored_Smoke}) {
        SCOPED_TRACE(binser::enum_name(program));
        const Texel got = at(render(program, L::Render_Combined), centre_x, centre_y);
        // Red above 0.05 means light from the far slab got through the near one; alpha must still
        // end at exactly 1.
        EXPECT_GT(got[0], 0.05f);
        EXPECT_EQ(got[3], 1.0f);
    }
}

}  // namespace
}  // namespace fumorant_simulator
