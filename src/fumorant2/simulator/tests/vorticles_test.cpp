/*
 * GL tests for the vorticle passes. The fixture builds the three vorticle programs, allocates a
 * storage buffer of vorticles_pool_size records, makes a two-texture 16^3 velocity chain and sets
 * the spawn ranges. Each test uploads records, runs init_vorticles, update_vorticles or
 * inject_vorticles, then reads back the pool or the current velocity texture. They check three
 * things: init marks every record for respawn; damping sets how far an update turns an axis toward
 * the measured curl; injection adds push velocity that falls off inside the vorticle's sphere,
 * including pushes past 256.
 */
#include "fumorant2/simulator/vorticles.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

// Grid edge in voxels on every axis, so the velocity texture holds n^3 texels.
constexpr int n = 16;

class Vorticles : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Vorticles_Init, Program_Type::Vorticles_Update,
                                     Program_Type::Vorticles_Injection}));
        // The buffer is sized in bytes, one Vorticle record per pool slot.
        std::optional<uint32_t> pool = create_ssbo(uint64_t(vorticles_pool_size) * sizeof(Vorticle));
        ASSERT_TRUE(pool);
        ctx.sim_ctx.ssbo_vorticles = *pool;
        ctx.textures[size_t(Texture_Name::Velocity)] =
            *make_texture_chain({Texture_Name::Velocity, 2, Internal_Texture_Format::RGBA16F, true,
                                 Texture_Addressing_Mode::Clamp, {n, n, n}, false});
        // Clears the current velocity texture to zero, so injection tests see only what they add.
        texture_chain_clear(velocity(), 0);
        Simulation_Context& s = ctx.sim_ctx;
        s.num_voxels = {n, n, n};
        // The respawn test checks fresh records against these ranges: size 2 to 4, lifetime 1 to
        // 2.
        s.vorticles_count = 8;
        s.vorticles_min_size = 2;
        s.vorticles_max_size = 4;
        s.vorticles_min_life = 1;
        s.vorticles_max_life = 2;
        s.vorticles_rotation = {0, 0, 0, 1};
        s.vorticles_ramp = 1;
    }
    void TearDown() override {
        delete_ssbo(ctx.sim_ctx.ssbo_vorticles);
        for (Texture_Swap_Chain& c : ctx.textures) delete_texture_chain(c);
        release_programs(ctx);
    }
    Texture_Swap_Chain& velocity() { return ctx.textures[size_t(Texture_Name::Velocity)]; }
    // Reads back the whole pool, not just vorticles_count records. A failed read is recorded as a
    // test failure, but the vector is still returned.
    std::vector<Vorticle> pool() {
        auto records = std::vector<Vorticle>(size_t(vorticles_pool_size));
        EXPECT_TRUE(get_ssbo_data(ctx.sim_ctx.ssbo_vorticles, 0, std::as_writable_bytes(std::span(records))));
        return records;
    }
    void upload(const std::vector<Vorticle>& records) {
        ASSERT_TRUE(update_ssbo_offset(ctx.sim_ctx.ssbo_vorticles, std::span(records), 0));
    }
    // The barrier makes earlier shader image writes visible to the readback. Only the current
    // velocity texture is read, as n^3 RGBA floats.
    std::vector<float> read_velocity() {
        glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
        std::vector<float> texels(size_t(n * n * n) * 4);
        glGetTextureImage(GLuint(velocity().current_handle), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * 4),
                          texels.data());
        return texels;
    }
    Context ctx;
};

// Init leaves every record with lifetime -1 and current_lifetime 1. The first update then respawns
// all of them with current_lifetime 0 and values inside the fixture's ranges.
TEST_F(Vorticles, EveryOneRespawnsInTheFirstUpdateAfterInit) {
    init_vorticles(ctx);
    for (const Vorticle& v : pool()) {
        EXPECT_EQ(v.current_lifetime, 1.0f);
        EXPECT_EQ(v.lifetime, -1.0f);
    }
    update_vorticles(ctx);
    int fresh = 0;
    for (const Vorticle& v : pool()) {
        // Only x and z are bounded here; y is not checked.
        bool in_grid = v.position[0] >= 0 && v.position[0] <= n && v.position[2] >= 0 && v.position[2] <= n;
        fresh += v.current_lifetime == 0.0f && v.size >= 2 && v.size <= 4 && v.lifetime >= 1 && v.lifetime <= 2 && in_grid;
    }
    EXPECT_EQ(fresh, vorticles_pool_size);
}

TEST_F(Vorticles, DampingDecidesHowFarTheAxisTurnsTowardTheCurl) {
    // A rotation about z everywhere: the curl the update measures points along z.
    std::vector<float> texels;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // A rotation about the grid centre, so around the vorticle at (8, 8, 8) the x and
                // y velocity components change linearly.
                float v[4] = {-0.1f * float(y - n / 2), 0.1f * float(x - n / 2), 0, 0};
                texels.insert(texels.end(), v, v + 4);
            }
    glTextureSubImage3D(GLuint(velocity().current_handle), 0, 0, 0, 0, n, n, n, GL_RGBA, GL_FLOAT, texels.data());
    struct Case {
        float damping;
        std::array<float, 3> axis;
    } cases[] = {
        {1, {1, 0, 0}},
        {0, {0, 0, 0.8f}},  // (N.y - S.y) - (E.x - W.x) over h = 2 each way: 0.4 + 0.4
    };
    // With damping 1 the axis stays at (1, 0, 0). With damping 0 it becomes the measured z curl.
    for (const Case& c : cases) {
        ctx.sim_ctx.vorticles_damping = c.damping;
        auto records = std::vector<Vorticle>(size_t(vorticles_pool_size));
        // Every slot gets the same record, and only slot 0 is checked. A lifetime of 100 leaves it
        // far from expiry, and the update must advance current_lifetime past 0.5.
        for (Vorticle& v : records) {
            v.position = {8, 8, 8};
            v.size = 4;
            v.rotation_axis = {1, 0, 0};
            v.lifetime = 100;
            v.current_lifetime = 0.5f;
        }
        upload(records);
        update_vorticles(ctx);
        std::vector<Vorticle> after = pool();
        for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(after[0].rotation_axis[k], c.axis[k], 1e-3) << c.damping << " " << k;
        EXPECT_GT(after[0].current_lifetime, 0.5f);
    }
}

TEST_F(Vorticles, InjectionAtTheCentreAndBeyondTheFixedPointRange) {
    struct Case {
        float push;
        float want;  // added to the z velocity of the voxel at the centre
    } cases[] = {
        {3, 3},
        // A contribution above 256 must not wrap through the fraction word.
        {300, 300},
        {-300, -300},
    };
    for (const Case& c : cases) {
        texture_chain_clear(velocity(), 0);
        auto records = std::vector<Vorticle>(size_t(vorticles_pool_size));
        Vorticle& v = records[0];
        // Half-integer coordinates put the sphere centre on the voxel centre, so that voxel gets
        // the full push along the z axis.
        v.position = {5.5f, 6.5f, 7.5f};  // the centre of voxel (5, 6, 7)
        v.size = 3;
        v.rotation_axis = {0, 0, 1};
        v.push_velocity = c.push;
        v.lifetime = 1;
        v.current_lifetime = 0.5f;  // full strength
        upload(records);
        // Only record 0 injects; the rest of the uploaded pool stays default-constructed.
        ctx.sim_ctx.vorticles_count = 1;
        ctx.sim_ctx.vorticles_ramp = 2;
        inject_vorticles(ctx);
        std::vector<float> out = read_velocity();
        const float* centre = &out[size_t((7 * n + 6) * n + 5) * 4];
        // The tolerance scales with the push, so the cases of 300 are held to the same relative
        // precision as the case of 3.
        EXPECT_NEAR(centre[2], c.want, std::abs(c.want) * 1e-3) << c.push;
        EXPECT_NEAR(centre[0], 0, 1e-3);
        // Outside the sphere nothing changes.
        EXPECT_EQ(out[size_t((7 * n + 6) * n + 10) * 4 + 2], 0.0f);
        // Halfway out the weight is (1 - 1.5 / 3.001)^2.
        float half = out[size_t((7 * n + 6) * n + 5 + 1) * 4 + 2] ;
        // Voxel 6 lies one voxel from the centre: 1 - 1/3.001 is about 0.6668, squared about
        // 0.4446, so the expected value is 0.4446 times the push.
        EXPECT_NEAR(half, c.want * std::pow(1 - 1.0f / 3.001f, 2.0f), std::abs(c.want) * 2e-3) << c.push;
    }
}

}  // namespace
}  // namespace fumorant_simulator
