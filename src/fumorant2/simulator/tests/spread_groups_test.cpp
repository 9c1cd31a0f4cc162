// The scattered work-group order that the costly passes take their cells from: every cell
// is still covered once, and each of the runs of consecutive groups that llvmpipe hands
// its threads reaches across the whole dispatch.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "harness_program.h"

namespace fumorant_simulator {
namespace {

constexpr std::string_view harness_name = "shaders/Tests/cs_spread_groups_harness.glsl";
constexpr std::string_view harness = R"(#version 460 core
layout(local_size_x = 4, local_size_y = 2, local_size_z = 2) in;
#include "shaders/Common/spread_groups.glinc"
layout(std430, binding = 0) buffer Hits { uint hits[]; };
layout(std430, binding = 1) buffer Order { uint order[]; };

uint linear(uvec3 c, uvec3 size) { return c.x + size.x * (c.y + size.y * c.z); }

void main() {
    atomicAdd(hits[linear(spread_global_invocation_id(), gl_NumWorkGroups * gl_WorkGroupSize)], 1u);
    if (gl_LocalInvocationIndex == 0u)
        order[linear(gl_WorkGroupID, gl_NumWorkGroups)] = linear(spread_work_group_id(), gl_NumWorkGroups);
}
)";

class SpreadGroups : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        program = build_harness_program(harness_name, harness);
        ASSERT_NE(program, 0u);
    }
    void TearDown() override {
        if (program) glDeleteProgram(program);
        delete_ssbo(hits);
        delete_ssbo(order);
    }

    // Runs the harness over `groups`; the hits of every cell and, for each group in
    // dispatch order, the group it worked as.
    void run(std::array<uint32_t, 3> groups, std::vector<uint32_t>& cell_hits, std::vector<uint32_t>& worked_as) {
        const size_t count = size_t(groups[0]) * groups[1] * groups[2];
        cell_hits.assign(count * 16, 0);
        worked_as.assign(count, 0);
        delete_ssbo(hits);
        delete_ssbo(order);
        hits = *create_ssbo(cell_hits.size() * 4);
        order = *create_ssbo(worked_as.size() * 4);
        clear_ssbo_whole(hits);
        bind_ssbo_raw(0, hits);
        bind_ssbo_raw(1, order);
        glUseProgram(program);
        glDispatchCompute(groups[0], groups[1], groups[2]);
        glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
        ASSERT_TRUE(get_ssbo_data(hits, 0, std::as_writable_bytes(std::span(cell_hits))));
        ASSERT_TRUE(get_ssbo_data(order, 0, std::as_writable_bytes(std::span(worked_as))));
    }

    GLuint program = 0;
    uint32_t hits = 0, order = 0;
};

TEST_F(SpreadGroups, EveryCellOnceAndEveryThreadsRunAcrossTheDispatch) {
    // Counts below, at and above the table's width, with and without a remainder, and the
    // shapes of the passes that use it (an image tile, a grid).
    const std::array<uint32_t, 3> cases[] = {{1, 1, 1}, {3, 1, 1},  {16, 1, 1}, {17, 1, 1}, {7, 5, 3},
                                             {16, 12, 1}, {4, 12, 1}, {32, 23, 1}, {8, 8, 8}, {9, 7, 5}};
    for (const auto& groups : cases) {
        SCOPED_TRACE(testing::Message() << groups[0] << " x " << groups[1] << " x " << groups[2] << " groups");
        std::vector<uint32_t> cell_hits, worked_as;
        run(groups, cell_hits, worked_as);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(std::ranges::all_of(cell_hits, [](uint32_t h) { return h == 1; }));

        // llvmpipe gives each of its threads one run of count / threads groups. Where the
        // runs of an 8-thread split are at least as long as the table is wide, every one
        // reaches from the first quarter of the dispatch to the last.
        const size_t count = worked_as.size();
        if (count < 8 * 16) continue;
        const size_t run_length = count / 8;
        for (size_t start = 0; start + run_length <= count; start += run_length) {
            const auto [lo, hi] = std::minmax_element(worked_as.begin() + ptrdiff_t(start),
                                                      worked_as.begin() + ptrdiff_t(start + run_length));
            EXPECT_LT(*lo, count / 4) << "the run from group " << start;
            EXPECT_GE(*hi, 3 * count / 4) << "the run from group " << start;
        }
    }
}

}  // namespace
}  // namespace fumorant_simulator
