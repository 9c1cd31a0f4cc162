#include "fumorant2/simulator/vorticity.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

constexpr int n = 16;
using Field = std::function<std::array<float, 4>(int x, int y, int z)>;

class Vorticity : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Velocity_Reduction, Program_Type::Vorticity,
                                     Program_Type::Vorticity_Confinement,
                                     Program_Type::Vorticity_Confinement_Grid_Scale}));
        make(Texture_Name::Velocity, n, Texture_Addressing_Mode::Clamp);
        make(Texture_Name::Velocity_Coarse, n / 4, Texture_Addressing_Mode::Border);
        make(Texture_Name::Advection, n, Texture_Addressing_Mode::Border);
        Simulation_Context& sim = ctx.sim_ctx;
        sim.num_voxels = {n, n, n};
        sim.advection_uniforms.sim.dt = 1.0f / 60;
        sim.vorticity_constant = 100;
        sim.vorticity_ramp = 0;  // no ramp
        sim.vorticity_smoke_range = {-1e6f, 1e6f};
        sim.vorticity_temperature_range = {-1e6f, 1e6f};
    }
    void TearDown() override {
        for (Texture_Swap_Chain& c : ctx.textures) delete_texture_chain(c);
        release_programs(ctx);
    }
    void make(Texture_Name name, uint32_t size, Texture_Addressing_Mode mode) {
        ctx.textures[size_t(name)] =
            *make_texture_chain({name, 2, Internal_Texture_Format::RGBA16F, true, mode, {size, size, size}, false});
    }
    void fill(Texture_Name name, const Field& f) {
        const Texture_Swap_Chain& c = ctx.textures[size_t(name)];
        int s = int(c.size[0]);
        std::vector<float> texels;
        for (int z = 0; z < s; ++z)
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x)
                    for (float v : f(x, y, z)) texels.push_back(v);
        glTextureSubImage3D(GLuint(c.current_handle), 0, 0, 0, 0, s, s, s, GL_RGBA, GL_FLOAT, texels.data());
    }
    std::vector<float> read(Texture_Name name, int64_t offset) {
        const Texture_Swap_Chain& c = ctx.textures[size_t(name)];
        glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
        std::vector<float> texels(size_t(c.size[0] * c.size[1] * c.size[2]) * 4);
        glGetTextureImage(GLuint(chain_handle(c, offset)), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * 4),
                          texels.data());
        return texels;
    }
    Context ctx;
};

// A rigid rotation about z: its curl is (0, 0, 2 x rate) at every corner off the lower faces.
Field rotation(float rate) {
    return [rate](int x, int y, int) { return std::array<float, 4>{-rate * float(y), rate * float(x), 0, 0}; };
}

// Swirls of alternating sense, one per 2 x 2 x 2 cell: every 4^3 block averages to zero, so
// the coarse velocity and its curl vanish while the grid-scale curl does not.
Field small_swirls() {
    return [](int x, int y, int z) {
        float s = ((x / 2 + y / 2 + z / 2) % 2) ? 1.0f : -1.0f;
        float sx = (x % 2) ? 1.0f : -1.0f, sy = (y % 2) ? 1.0f : -1.0f;
        return std::array<float, 4>{-s * sy, s * sx, 0, 0};
    };
}

TEST_F(Vorticity, EitherStrengthComputesBothCurls) {
    // {vorticity, large_vorticity}
    for (std::array<float, 2> strengths : {std::array<float, 2>{1, 0}, std::array<float, 2>{0, 1}}) {
        ctx.sim_ctx.vorticity = strengths[0];
        ctx.sim_ctx.large_vorticity = strengths[1];
        fill(Texture_Name::Velocity, rotation(0.05f));
        do_vorticity(ctx);
        std::vector<float> w = read(Texture_Name::Velocity, 1);
        int wrong = 0;
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const float* c = &w[size_t((z * n + y) * n + x) * 4];
                    float want_z = (x > 0 && y > 0 && z > 0) ? 0.1f : 0.0f;
                    wrong += std::abs(c[0]) > 1e-3f || std::abs(c[1]) > 1e-3f || std::abs(c[2] - want_z) > 1e-3f;
                }
        EXPECT_EQ(wrong, 0) << strengths[0];

        // The coarse velocity is the mean of each 4^3 block: at block g the mean of x is 4g + 1.5.
        constexpr int m = n / 4;
        std::vector<float> coarse = read(Texture_Name::Velocity_Coarse, 0);
        for (int y = 0; y < m; ++y)
            for (int x = 0; x < m; ++x) {
                const float* c = &coarse[size_t(y * m + x) * 4];
                EXPECT_NEAR(c[0], -0.05f * (4 * y + 1.5f), 2e-3) << x << "," << y;
                EXPECT_NEAR(c[1], 0.05f * (4 * x + 1.5f), 2e-3) << x << "," << y;
            }
        // Its curl: twice the rate, four voxels to a coarse voxel.
        std::vector<float> coarse_curl = read(Texture_Name::Velocity_Coarse, 1);
        const float* inner = &coarse_curl[size_t(((1 * m + 1) * m + 1) * 4)];
        EXPECT_NEAR(inner[2], 0.4f, 2e-3);
    }
}

// Voxels changed by the pass, among those where `where` holds.
int changed(const std::vector<float>& before, const std::vector<float>& after,
            const std::function<bool(int, int, int)>& where) {
    int count = 0;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                if (!where(x, y, z)) continue;
                size_t i = size_t((z * n + y) * n + x) * 4;
                for (size_t c = 0; c < 3; ++c) count += std::abs(before[i + c] - after[i + c]) > 1e-4f ? 1 : 0;
            }
    return count;
}

TEST_F(Vorticity, EachScaleActsOnlyWhenItsStrengthIsSet) {
    auto anywhere = [](int, int, int) { return true; };
    struct Case {
        const char* what;
        float vorticity, large;
        bool moves;
    } cases[] = {
        {"both off", 0, 0, false},
        // The coarse curl of these swirls is zero: with the grid scale off nothing moves.
        {"coarse only", 0, 50, false},
        {"grid scale", 50, 0, true},
    };
    for (const Case& c : cases) {
        ctx.sim_ctx.vorticity = c.vorticity;
        ctx.sim_ctx.large_vorticity = c.large;
        fill(Texture_Name::Velocity, small_swirls());
        std::vector<float> before = read(Texture_Name::Velocity, 0);
        do_vorticity(ctx);
        EXPECT_EQ(changed(before, read(Texture_Name::Velocity, 0), anywhere) > 0, c.moves) << c.what;
    }
}

TEST_F(Vorticity, CoarseTermAloneMovesALargeSwirlInsideTheMaskOnly) {
    ctx.sim_ctx.vorticity = 0;
    ctx.sim_ctx.large_vorticity = 50;
    // Smoke above the range in the upper half: the mask is zero there.
    ctx.sim_ctx.vorticity_smoke_range = {0, 100};
    fill(Texture_Name::Advection, [](int, int, int z) { return std::array<float, 4>{z >= n / 2 ? 2.0f : 0.5f, 0, 0, 0}; });
    // A swirl whose strength grows with the distance from the axis gives a curl that
    // changes over the grid, so its coarse gradient is not zero.
    fill(Texture_Name::Velocity, [](int x, int y, int) {
        float dx = float(x) - n / 2, dy = float(y) - n / 2;
        float r2 = (dx * dx + dy * dy) * 0.01f;
        return std::array<float, 4>{-dy * r2, dx * r2, 0, 0};
    });
    std::vector<float> before = read(Texture_Name::Velocity, 0);
    do_vorticity(ctx);
    std::vector<float> after = read(Texture_Name::Velocity, 0);
    EXPECT_EQ(changed(before, after, [](int, int, int z) { return z >= n / 2; }), 0);
    EXPECT_GT(changed(before, after, [](int, int, int z) { return z < n / 2; }), 0);
}

// Without large vorticity, passes that skip idle work use the program without the coarse
// scale: on a field whose grid-scale curl and smoke mask vary, the velocity comes out as
// the full program leaves it, to the bit.
TEST_F(Vorticity, GridScaleProgramMatchesTheFullOne) {
    Simulation_Context& sim = ctx.sim_ctx;
    sim.vorticity = 50;
    sim.large_vorticity = 0;
    sim.vorticity_ramp = 0.5f;
    sim.vorticity_smoke = 100;
    fill(Texture_Name::Advection, [](int x, int, int z) { return std::array<float, 4>{0.1f * float(x + z), 0, 0, 0}; });
    const Field swirls = small_swirls();
    const Field field = [&swirls](int x, int y, int z) {
        std::array<float, 4> v = swirls(x, y, z);
        float dx = float(x) - n / 2, dy = float(y) - n / 2, r2 = (dx * dx + dy * dy) * 0.01f;
        return std::array<float, 4>{v[0] * 0.3f - dy * r2, v[1] * 0.3f + dx * r2, 0.05f * float(y), 0};
    };
    std::vector<float> out[2];
    for (bool skip : {false, true}) {
        ctx.skip_idle_work = skip;
        fill(Texture_Name::Velocity, field);
        do_vorticity(ctx);
        out[skip] = read(Texture_Name::Velocity, 0);
    }
    fill(Texture_Name::Velocity, field);
    EXPECT_GT(changed(read(Texture_Name::Velocity, 0), out[1], [](int, int, int) { return true; }), 100);
    EXPECT_EQ(out[1], out[0]);
}

}  // namespace
}  // namespace fumorant_simulator
