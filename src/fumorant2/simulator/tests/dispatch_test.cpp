/*
 * Tests workgroup counting and the dispatch helpers. workgroup_counts divides an extent by a
 * program's local size on each axis. The fixture builds only the Init and Export_Preview programs.
 * Hooks on glUseProgram, glDispatchCompute and glMemoryBarrier record how the uniform setters and
 * execute_compute drive GL.
 */
#include "fumorant2/simulator/dispatch.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "gl_hook.h"

namespace fumorant_simulator {
namespace {

// Each axis is ceil(extent / local) with a floor of 1. For example, 1080 / 16 = 67.5 becomes 68,
// 129 / 8 gives 17, and extents of 0 still give one group.
TEST(WorkgroupCounts, RoundUpAndNeverZero) {
    struct Case {
        std::array<uint32_t, 3> extent, local, groups;
    } cases[] = {
        {{1920, 1080, 0}, {16, 16, 1}, {120, 68, 1}},
        {{0, 0, 0}, {8, 8, 8}, {1, 1, 1}},
        {{128, 128, 128}, {8, 8, 8}, {16, 16, 16}},
        {{129, 1, 7}, {8, 8, 8}, {17, 1, 1}},
        {{1000, 1, 1}, {256, 1, 1}, {4, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(workgroup_counts(c.extent, c.local), c.groups);
}

class Dispatch : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        // Returns before building programs when the base setup skipped the test or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Init, Program_Type::Export_Preview}));
    }
    void TearDown() override { release_programs(ctx); }
    Context ctx;
};

// Setting an unknown uniform on the already bound program neither rebinds nor fails the test.
// Switching to Export_Preview and back costs one bind each, three binds in all.
TEST_F(Dispatch, SettersBindOnlyWhenTheProgramChanges) {
    Gl_Hook<&epoxy_glUseProgram> use_program;
    set_uniform_f32x4(ctx, Program_Type::Init, "init_value", {1, 2, 3, 4});
    set_uniform_f32x4(ctx, Program_Type::Init, "no_such_uniform", {1, 2, 3, 4});
    EXPECT_EQ(use_program.count(), 1);
    set_uniform_bool(ctx, Program_Type::Export_Preview, "straight_alpha", true);
    set_uniform_f32x4(ctx, Program_Type::Init, "init_value", {1, 2, 3, 4});
    EXPECT_EQ(use_program.count(), 3);
    EXPECT_EQ(ctx.current_bound_program, ctx.programs[size_t(Program_Type::Init)].handle);

    // glGetUniformiv takes the program handle, so the bool reads back as 1 without binding
    // Export_Preview.
    GLint value = -1;
    const Program& preview = ctx.programs[size_t(Program_Type::Export_Preview)];
    glGetUniformiv(GLuint(preview.handle), preview.uniforms.at("straight_alpha").location, &value);
    EXPECT_EQ(value, 1);
}

// The local size overridden to 16×16×1 turns 1920×1080×0 into 120×68×1 groups. The last argument
// of execute_compute decides whether one texture-fetch barrier follows the dispatch.
TEST_F(Dispatch, GroupsComeFromTheProgramsLocalSize) {
    ctx.programs[size_t(Program_Type::Export_Preview)].local_size = {16, 16, 1};
    Gl_Hook<&epoxy_glDispatchCompute> dispatch(false);
    Gl_Hook<&epoxy_glMemoryBarrier> barrier(false);
    execute_compute(ctx, Program_Type::Export_Preview, {1920, 1080, 0}, false);
    EXPECT_EQ(dispatch.last(), std::make_tuple(120u, 68u, 1u));
    EXPECT_EQ(barrier.count(), 0);
    execute_compute(ctx, Program_Type::Init, {0, 0, 0}, true);
    EXPECT_EQ(dispatch.last(), std::make_tuple(1u, 1u, 1u));
    EXPECT_EQ(barrier.count(), 1);
    EXPECT_EQ(std::get<0>(barrier.last()), GLbitfield(GL_TEXTURE_FETCH_BARRIER_BIT));
}

}  // namespace
}  // namespace fumorant_simulator
