// The arrow grid's source node, its density limit, the Vector Field's cached longest
// vector, and the maximum reduction on the GPU.

#include "fumorant2/app/vector_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fumorant2/manip_util/generate_manip.h"
#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/setup/tests/project_frames.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/vector_grid_sizing.h"
#include "fumorant2/simulator/tests/gl_fixture.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;

TEST(VectorGrid, ALimitedGridIsThinnedToTheArrowLimit) {
    struct Case {
        std::array<int64_t, 3> voxels;
        int64_t mode;
        int64_t axis;
        bool limit;
        float density;
        float shader_density;
    };
    const float cube = float(10 * std::cbrt(250000.0 / (256.0 * 256 * 256)));
    const float plane = float(10 * std::sqrt(250000.0 / (1024.0 * 256)));
    const Case cases[] = {
        {{256, 256, 256}, 0, 0, true, cube, cube},
        {{256, 256, 256}, 1, 2, true, 10, 37.5f},
        {{256, 256, 256}, 0, 0, false, 10, 10},
        {{1024, 256, 256}, 1, 2, true, plane, plane * 3.75f},  // x by y across axis 2
        {{1024, 256, 256}, 1, 0, true, 10, 37.5f},             // y by z: 65,536 arrows
        {{32, 32, 32}, 0, 0, true, 10, 10},  // 32,768 arrows
    };
    for (const Case& c : cases) {
        const float d = limited_vector_grid_density(10, 0.1f, c.voxels, c.mode, c.axis, c.limit);
        EXPECT_NEAR(d, c.density, 1e-4) << c.voxels[0] << " mode " << c.mode << " axis " << c.axis;
        EXPECT_NEAR(fs::vector_grid_shader_density(d, c.mode), c.shader_density, 1e-4);
    }
    EXPECT_NEAR(cube, 2.46f, 0.005f);
}

TEST(VectorGrid, TheReductionHalvesUntilOneEntryHoldsTheMaximum) {
    struct Case {
        int64_t n;
        std::vector<int64_t> writes;
        std::vector<int64_t> invocations;
    };
    const Case cases[] = {
        {64, {32, 48, 56, 60, 62}, {16, 8, 4, 2, 1}},
        {4, {2}, {1}},
        {8, {4, 6}, {2, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<Max_Reduction_Pass> passes = max_reduction_passes(c.n);
        std::vector<int64_t> writes, invocations;
        for (const Max_Reduction_Pass& p : passes) {
            writes.push_back(p.write_offset);
            invocations.push_back(p.invocations);
        }
        EXPECT_EQ(writes, c.writes) << "n " << c.n;
        EXPECT_EQ(invocations, c.invocations) << "n " << c.n;
        ASSERT_FALSE(passes.empty());
        EXPECT_TRUE(passes[0].first);
        EXPECT_EQ(passes[0].read_offset, 0);
        for (size_t i = 1; i < passes.size(); ++i) EXPECT_EQ(passes[i].read_offset, passes[i - 1].write_offset);
    }
}

TEST(VectorGrid, TheVectorFieldKeyFollowsItsVectorsAndVisualSettings) {
    nodes::Node_Force_Vector_Field field;
    field.vectors = {{1, 0, 0, 0}, {0, 2, 0, 0}};
    const uint64_t base = vector_field_grid_hash(field);
    const struct {
        const char* change;
        void (*apply)(nodes::Node_Force_Vector_Field&);
        bool changes_key;
    } cases[] = {
        {"a vector", [](nodes::Node_Force_Vector_Field& f) { f.vectors[1][2] = 5; }, true},
        {"one more vector", [](nodes::Node_Force_Vector_Field& f) { f.vectors.push_back({}); }, true},
        {"density", [](nodes::Node_Force_Vector_Field& f) { f.visual_density = 3; }, true},
        {"plane", [](nodes::Node_Force_Vector_Field& f) { f.visual_mode = fs::Vector_Grid_Vis_Mode::_2D_Grid; }, true},
        {"limit", [](nodes::Node_Force_Vector_Field& f) { f.visual_limit = true; }, true},
        {"strength", [](nodes::Node_Force_Vector_Field& f) { f.strength = 50; }, false},
        {"file name", [](nodes::Node_Force_Vector_Field& f) { f.filename = "other.fga"; }, false},
    };
    for (const auto& c : cases) {
        nodes::Node_Force_Vector_Field changed;
        changed.vectors = field.vectors;
        c.apply(changed);
        EXPECT_EQ(vector_field_grid_hash(changed) != base, c.changes_key) << c.change;
    }
}

TEST(VectorGrid, TheSourceAndSettingsComeFromTheShownNode) {
    test_nodes::Project project;
    auto* sim = project.add<nodes::Node_Simulation>();
    auto* line = project.add<nodes::Node_Force_Line>();
    auto* field = project.add<nodes::Node_Force_Vector_Field>();
    for (graph::Node* n : std::initializer_list<graph::Node*>{sim, line, field}) n->on = true;
    fs::Context ctx;

    // Without a persistent gizmo the active node is the source, whatever its type.
    project.ctx->active_node_id = line->id;
    EXPECT_EQ(get_manipulated_node(project.ctx), line);
    sim->visual_enable = sim->persistent_gizmo = true;
    EXPECT_EQ(get_manipulated_node(project.ctx), sim) << "a force that is not shown";
    line->visual_enable = line->force_active = true;
    EXPECT_EQ(get_manipulated_node(project.ctx), line);
    project.ctx->active_node_id = 0;
    EXPECT_EQ(get_manipulated_node(project.ctx), sim);

    line->visual_density = 4;
    line->visual_mode = fs::Vector_Grid_Vis_Mode::_2D_Grid;
    line->visual_axis = fs::Vector_Grid_Vis_Axis::Y;
    line->visual_offset_y = 0.25;
    project.ctx->active_node_id = line->id;
    update_vector_grid(ctx, *project.ctx);
    EXPECT_TRUE(ctx.sim_ctx.vector_grid_do);
    EXPECT_EQ(ctx.sim_ctx.vector_grid_type, 4);
    EXPECT_EQ(ctx.sim_ctx.vector_grid_id, int64_t(line->id));
    EXPECT_EQ(ctx.sim_ctx.vector_grid_density, 4.0f);
    EXPECT_EQ(ctx.sim_ctx.vector_grid_mode, 1);
    EXPECT_EQ(ctx.sim_ctx.vector_grid_axis, 1);
    EXPECT_EQ(ctx.sim_ctx.vector_grid_offset, 0.25f);

    // A Vector Field's longest vector is worked out again only when its key changes.
    field->vectors = {{3, 4, 0, 0}, {1, 0, 0, 0}};
    field->visual_enable = field->force_active = true;
    project.ctx->active_node_id = field->id;
    update_vector_grid(ctx, *project.ctx);
    EXPECT_EQ(ctx.sim_ctx.vector_grid_type, 0);
    EXPECT_EQ(ctx.sim_ctx.vector_grid_id, -1);
    EXPECT_DOUBLE_EQ(field->max_magnitude, 5.0);
    field->max_magnitude = -1;
    update_vector_grid(ctx, *project.ctx);
    EXPECT_DOUBLE_EQ(field->max_magnitude, -1) << "same key: not recomputed";
    field->vectors[1] = {0, 0, 12, 0};
    update_vector_grid(ctx, *project.ctx);
    EXPECT_DOUBLE_EQ(field->max_magnitude, 12.0);

    // A node that shows no grid leaves the grid off.
    project.ctx->active_node_id = 0;
    sim->persistent_gizmo = false;
    update_vector_grid(ctx, *project.ctx);
    EXPECT_FALSE(ctx.sim_ctx.vector_grid_do);
    EXPECT_EQ(ctx.sim_ctx.vector_grid_density, 2.0f / 3.0f);
}

class VectorGridGpu : public fs::Simulator_Gl_Test {};

// The cell record of the arrow buffer: vector and length, then the running maximum.
struct Cell {
    std::array<float, 4> vector{};
    float reduced = 0;
    float padding[3] = {};
};
static_assert(sizeof(Cell) == 32);

TEST_F(VectorGridGpu, TheReductionFindsAPlantedMaximum) {
    fs::Context ctx;
    ASSERT_TRUE(fs::build_only(ctx, {fs::Program_Type::Max_Vector_Grid}));
    const struct {
        int64_t n;
        size_t planted;
        int64_t max_index;
    } cases[] = {{64, 40, 62}, {64, 0, 62}, {64, 31, 62}, {4, 3, 2}};
    for (const auto& c : cases) {
        std::vector<Cell> cells(size_t(c.n));
        for (size_t i = 0; i < cells.size(); ++i) cells[i].vector[3] = float((i * 7) % 5);
        cells[c.planted].vector[3] = 9.5f;
        std::optional<uint32_t> buffer = fs::create_ssbo(cells.size() * sizeof(Cell));
        ASSERT_TRUE(buffer);
        ASSERT_TRUE(fs::update_ssbo_bytes(*buffer, std::as_bytes(std::span(cells)), 0));
        ctx.sim_ctx.ssbo_vector_grid = *buffer;
        ctx.sim_ctx.ssbo_vector_grid_size = c.n;
        max_vector_grid(ctx);
        std::vector<Cell> out(cells.size());
        ASSERT_TRUE(fs::get_ssbo_data(*buffer, 0, std::as_writable_bytes(std::span(out))));
        EXPECT_EQ(ctx.sim_ctx.vector_grid_max_index, c.max_index) << "n " << c.n;
        EXPECT_EQ(out[size_t(c.max_index)].reduced, 9.5f) << "n " << c.n << " planted at " << c.planted;
        fs::delete_ssbo(*buffer);
    }
    fs::release_programs(ctx);
}

class VectorGridOfAProject : public testing::Project_Frames {
protected:
    // One frame as the program runs it with the project in the viewport: the manipulators
    // (which size the grid), the simulation, then the grid's settings and its fill after
    // the overlay.
    void shown_frame(testing::Small_Default_Project& p) {
        generate_manip(overlay, &ctx.sim_ctx, p.project->graph,
                       {.rect = {0, 0, 96, 54}, .camera = p.find<nodes::Node_Camera>(), .built_in_camera = true}, {});
        frame(*p.project, false);
        update_vector_grid(ctx, *p.project->graph);
        do_fill_vector_grid(ctx);
    }
    int64_t gpu_bytes() {
        GLint64 bytes = -1;
        glGetNamedBufferParameteri64v(ctx.sim_ctx.ssbo_vector_grid, GL_BUFFER_SIZE, &bytes);
        return bytes;
    }
    overlay::Context overlay;
};

// A shown point force of the project: its grid covers the domain at its density, the
// buffer holds one cell each, and the cells carry the force's own field.
TEST_F(VectorGridOfAProject, AShownForceFillsItsArrows) {
    testing::Small_Default_Project p;
    auto* point = p.add<nodes::Node_Force_Point>();
    point->force_active = true;
    point->repel_strength = 5;
    point->visual_enable = true;
    point->visual_density = 0.5;  // one arrow every 2 units of the 25.6-unit domain
    point->visual_mode = fs::Vector_Grid_Vis_Mode::_3D_Grid;
    point->position = {0, 0, 12.8};
    ASSERT_TRUE(testing::link(point, 0, p.sim, "Forces"));
    p.project->graph->active_node_id = point->id;
    shown_frame(p);
    shown_frame(p);  // the manipulators size the grid at the density the last frame left

    const fs::Simulation_Context& sim = ctx.sim_ctx;
    ASSERT_EQ(sim.vector_grid_size, (std::array<int32_t, 3>{13, 13, 13}));
    ASSERT_EQ(sim.ssbo_vector_grid_size, 2 * 13 * 13 * 13);
    std::vector<Cell> cells(13 * 13 * 13);
    ASSERT_TRUE(fs::get_ssbo_data(sim.ssbo_vector_grid, 0, std::as_writable_bytes(std::span(cells))));
    // The force pushes away from its centre, in the middle of the grid: the cell above it
    // holds an upward arrow.
    const Cell& above = cells[(6 * 13 + 6) * 13 + 7];
    EXPECT_GT(above.vector[2], 0.0f);
    EXPECT_NEAR(above.vector[3], std::abs(above.vector[2]), 1e-3f * above.vector[3]);
}

// A noise force shown as a slice across y: the buffer holds the slice's x by z cells, and
// the fill and its reduction stay inside it.
TEST_F(VectorGridOfAProject, AShownSliceIsSizedAndFilledWithinItsBuffer) {
    testing::Small_Default_Project p;
    auto* noise = p.add<nodes::Node_Force_Noise>();
    noise->force_active = true;
    noise->visual_enable = true;
    noise->visual_density = 0.5;
    noise->visual_mode = fs::Vector_Grid_Vis_Mode::_2D_Grid;
    noise->visual_axis = fs::Vector_Grid_Vis_Axis::Y;
    ASSERT_TRUE(testing::link(noise, 0, p.sim, "Forces"));
    p.project->graph->active_node_id = noise->id;
    shown_frame(p);
    shown_frame(p);

    const fs::Simulation_Context& sim = ctx.sim_ctx;
    ASSERT_EQ(overlay.specific_manips.size(), 1u);
    EXPECT_EQ(overlay.specific_manips[0].kind, overlay::Manip_Kind::Noise_Force_Grid);
    const std::array<int32_t, 3> g = sim.vector_grid_size;
    EXPECT_GT(g[0], 40) << "a slice packs its arrows 3.75 times as densely";
    const int64_t count = int64_t(g[0]) * g[2];
    EXPECT_EQ(sim.ssbo_vector_grid_size, 2 * count);
    EXPECT_EQ(gpu_bytes(), 32 * count);
    EXPECT_GE(sim.vector_grid_max_index, count);
    EXPECT_LT(sim.vector_grid_max_index, sim.ssbo_vector_grid_size);
}

}  // namespace
}  // namespace fumorant2
