// The manipulated node's own gizmo records, built from graphs made through the node
// registry, and the arrow buffer a force-field preview sizes on the GPU.

#include "fumorant2/manip_util/generate_manip_specific.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "fumorant2/simulator/vector_grid_sizing.h"
#include "graph/walks.h"
#include "testsupport/log_capture.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using overlay::Manip_Kind;
using test_nodes::link;

// Compares each component on its own, so a failure names the index that is off.
void expect_near3(const Vec3d& a, const Vec3d& b, const std::string& what, double tolerance = 1e-9) {
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << what << " [" << i << "]";
}

// Builds records only, with no GL; every check reads o.specific_manips.
struct Specific : ::testing::Test {
    test_nodes::Project p;
    overlay::Context o;

    template <typename T>
    T* add() {
        T* node = p.add<T>();
        node->on = true;
        return node;
    }
    // The node's evaluated transform, as the graph's update leaves it.
    template <typename T>
    T* updated(T* node) {
        // Runs the node's update so that the transform fields set on it reach its evaluated
        // transform; tests call it again after each change.
        node->info->vtable.update(node);
        return node;
    }
    void build(graph::Node* active, bool show_bbox = false, fs::Simulation_Context* sim = nullptr) {
        // Id 0 when there is no active node, so only project-wide records, such as the domain box,
        // can appear.
        p.ctx->active_node_id = active != nullptr ? active->id : 0;
        generate_manip_specific(o, sim, p.ctx, show_bbox);
    }
    graph::Input_Pin* input(graph::Node* node, std::string_view label) { return graph::find_input_pin_by_label(node, label); }
};

TEST_F(Specific, TheDomainBoxFollowsTheProjectSwitchWhateverIsManipulated) {
    fs::Simulation_Context sim;
    sim.voxel_size = 0.5f;
    sim.num_voxels = {10, 20, 30};
    sim.zero_position_in_units = {2.5f, 5, 0};
    build(nullptr, true, &sim);
    ASSERT_EQ(o.specific_manips.size(), 1u);
    EXPECT_EQ(o.specific_manips[0].kind, Manip_Kind::Domain_Box);
    // 0.5 times the voxel counts {10, 20, 30}.
    expect_near3(o.specific_manips[0].size, {5, 10, 15}, "the domain's size");
    // The centre is size / 2 minus the zero position: {2.5, 5, 7.5} - {2.5, 5, 0} = {0, 0, 7.5}.
    expect_near3(o.specific_manips[0].position, {0, 0, 7.5}, "from -zero to size - zero");
    // With show_bbox off, the domain box is dropped even though a simulation context is given.
    build(nullptr, false, &sim);
    EXPECT_TRUE(o.specific_manips.empty());

    auto* light = add<nodes::Node_Light_Point>();
    light->light_position = {1, 2, 3};
    light->light_bulb_size = 0.25;
    build(light, true, &sim);
    ASSERT_EQ(o.specific_manips.size(), 2u);
    EXPECT_EQ(o.specific_manips[0].kind, Manip_Kind::Point_Light);
    expect_near3(o.specific_manips[0].position, {1, 2, 3}, "the light");
    expect_near3(o.specific_manips[0].size, {0.25, 0.25, 0.25}, "the bulb");
    EXPECT_EQ(o.specific_manips[1].kind, Manip_Kind::Domain_Box) << "appended last";
}

TEST_F(Specific, ForcesCarryTheirRadiiLengthAndClampedStrengths) {
    auto* point = updated(add<nodes::Node_Force_Point>());
    auto* line = add<nodes::Node_Force_Line>();
    auto* torus = updated(add<nodes::Node_Force_Toroidal>());
    auto* sim_node = add<nodes::Node_Simulation>();
    // Each force is wired to one Simulation node, so each has exactly one instance and one record.
    for (graph::Node* force : {static_cast<graph::Node*>(point), static_cast<graph::Node*>(line),
                               static_cast<graph::Node*>(torus)})
        link(force, 0, input(sim_node, "Forces"));

    point->falloff_type = fs::Falloff_Type::None;
    point->falloff_start = 2;
    point->falloff_distance = 3;
    build(point);
    ASSERT_EQ(o.specific_manips.size(), 1u) << "one instance: wired to the Simulation";
    // No falloff gives zero for both the inner and the outer radius, even though start and
    // distance are set.
    expect_near3(o.specific_manips[0].size, {0, 0, 0}, "no falloff: inner");
    expect_near3(o.specific_manips[0].scale, {0, 0, 0}, "no falloff: outer");
    point->falloff_type = fs::Falloff_Type::Linear;
    build(point);
    expect_near3(o.specific_manips[0].size, {2, 2, 2}, "inner radius");
    // Outer radius is start plus distance: 2 + 3 = 5.
    expect_near3(o.specific_manips[0].scale, {5, 5, 5}, "outer radius");

    const struct {
        bool use_segment;
        double segment_length;
        double push;
        double length;
    } lines[] = {{false, 4, 1, 50}, {false, 4, -1, -50}, {false, 4, NAN, -50}, {true, 0, 1, 0.01}, {true, 3, -2, -3}};
    for (const auto& c : lines) {
        line->use_segment = c.use_segment;
        line->segment_length = c.segment_length;
        line->push_strength = c.push;
        line->position = {1, 0, 0};
        // Rx(90) takes (0, 0, 1) to (0, -1, 0).
        line->rotation = {90, 0, 0};  // its axis turns from z to -y
        updated(line);
        build(line);
        ASSERT_EQ(o.specific_manips.size(), 1u);
        const overlay::Manip& m = o.specific_manips[0];
        const std::string what = "segment " + std::to_string(c.use_segment) + " push " + std::to_string(c.push);
        EXPECT_EQ(m.kind, Manip_Kind::Line_Force);
        EXPECT_DOUBLE_EQ(m.max_magnitude, c.length) << what;
        EXPECT_EQ(m.heatmap, !c.use_segment) << what;
        // The position {1, 0, 0} plus one unit along -y for a push of zero or more, and along +y
        // otherwise; a NaN push fails the >= 0 test and so goes to +y.
        expect_near3(m.offset, {1, c.push >= 0 ? -1 : 1, 0}, what + ": the axis end points the push's way", 1e-12);
    }

    torus->push_strength = 5;
    torus->repel_strength = 0.5;
    torus->twist_strength = -3;
    torus->radius = 4;
    // Building the line first leaves its record in the list, so the torus build must clear the
    // line-only fields checked below.
    build(line);
    build(torus);
    ASSERT_EQ(o.specific_manips.size(), 1u);
    const overlay::Manip& m = o.specific_manips[0];
    EXPECT_EQ(m.kind, Manip_Kind::Torus_Force);
    // Push 5 is clamped to 2, repel 0.5 is kept, and twist -3 is negated to 3, then clamped to 2.
    expect_near3(m.values, {2, 0.5, 2}, "clamped strengths, twist negated");
    // scale[1] carries the torus radius.
    EXPECT_EQ(m.scale[1], 4);
    // The record held the line force a frame ago: nothing of it stays.
    EXPECT_EQ(m.max_magnitude, 0);
    EXPECT_FALSE(m.heatmap);
    expect_near3(m.offset, {0, 0, 0}, "no line end");
}

TEST_F(Specific, LightsKeepTheirTargetsAndTurnTowardsThem) {
    auto* dir = add<nodes::Node_Light_Directional>();
    dir->light_source_position = {0, 0, 5};
    dir->light_target_position = {3, 0, 0};
    dir->light_dir_definition = dir->light_dir_definition_prev = nodes::Dir_Light_Definition_Type::Angles;
    build(dir);
    ASSERT_EQ(o.specific_manips.size(), 1u);
    EXPECT_EQ(o.specific_manips[0].kind, Manip_Kind::Dir_Light);
    // When the direction is given by angles, the target dot point_b sits on the light at {0, 0,
    // 5}, not on the target.
    expect_near3(o.specific_manips[0].point_b, {0, 0, 5}, "angles: the target dot is the light");
    EXPECT_EQ(o.specific_manips[0].part, 1);

    auto* spot = add<nodes::Node_Light_Spot>();
    spot->light_position = {1, 1, 1};
    spot->light_target_position = {2, 3, -1};
    spot->light_cone_angle = 60;
    spot->light_dir_definition = spot->light_dir_definition_prev = nodes::Spot_Light_Definition_Type::Angles;
    build(spot);
    const overlay::Manip& m = o.specific_manips[0];
    EXPECT_EQ(m.kind, Manip_Kind::Spot_Light);
    expect_near3(m.point_b, {1, 1, 1}, "angles: the target dot is the light");
    expect_near3(m.point_c, {2, 3, -1}, "the cone still reaches the target");
    // A 60-degree cone angle is stored in radians, as π / 3.
    EXPECT_NEAR(m.values[0], M_PI / 3, 1e-15);

    // Defined by positions, the gizmo's -z axis (the cone's) points from the light to its
    // target, whatever the transform gizmo's drag reference holds.
    spot->light_dir_definition = spot->light_dir_definition_prev = nodes::Spot_Light_Definition_Type::Positions;
    build(spot);
    const overlay::Mat4 r = overlay::quaternion_matrix(o.specific_manips[0].rotation);
    // The third column of the rotation matrix is the gizmo's z axis; it is negated to get the
    // cone's direction.
    const Vec3d axis{-r[8], -r[9], -r[10]};
    // Target minus light is {1, 2, -2}, of length 3, so the expected axis is {1/3, 2/3, -2/3}.
    expect_near3(axis, overlay::normalise({1, 2, -2}), "the cone's axis", 1e-12);
    expect_near3(o.specific_manips[0].point_b, {2, 3, -1}, "positions: the target dot");
}

TEST_F(Specific, EmissionShapesComeFromSwitchedOnShapesOfASwitchedOnEmitter) {
    auto* emitter = add<nodes::Node_Particles_Emitter>();
    auto* sphere = updated(add<nodes::Node_Shape_Primitive>());
    sphere->type = fs::Primitive_Emit_Type::Sphere;
    sphere->sphere_radius = 1;
    auto* box = updated(add<nodes::Node_Shape_Primitive>());
    box->type = fs::Primitive_Emit_Type::Box;
    link(sphere, 0, input(emitter, "Shape"));
    link(box, 0, input(emitter, "Shape"));
    // Switched off after linking: the link stays, but the shape gives no record.
    box->on = false;

    build(emitter);
    ASSERT_EQ(o.specific_manips.size(), 1u) << "the box is switched off";
    EXPECT_EQ(o.specific_manips[0].kind, Manip_Kind::Shape);
    // Sphere radius 1 plus a margin of 0.05 on each axis; display_mode holds the primitive type,
    // which is 0 for the sphere.
    expect_near3(o.specific_manips[0].size, {1.05, 1.05, 1.05}, "the radius and the margin");
    EXPECT_EQ(o.specific_manips[0].display_mode, 0);
    // With the sphere manipulated, its one path into the emitter gives one record.
    build(sphere);
    ASSERT_EQ(o.specific_manips.size(), 1u) << "the shape itself, fed into the emitter";

    emitter->on = false;
    build(emitter);
    EXPECT_TRUE(o.specific_manips.empty());
    build(sphere);
    // The shape's path ends at a switched-off emitter, so nothing is drawn either way.
    EXPECT_TRUE(o.specific_manips.empty()) << "no switched-on emitter to feed";
}

TEST_F(Specific, AShapeThatReachesItsEmitterTwiceHasTwoRecordsInsideTheArray) {
    auto* emitter = add<nodes::Node_Particles_Emitter>();
    auto* sphere = updated(add<nodes::Node_Shape_Primitive>());
    auto* cone = updated(add<nodes::Node_Shape_Primitive>());
    auto* moved = add<nodes::Node_Shape_Transform>();
    sphere->type = fs::Primitive_Emit_Type::Sphere;
    cone->type = fs::Primitive_Emit_Type::Cone;
    moved->position = {0, 0, 4};
    updated(moved);
    // The sphere reaches the emitter directly and through the transform node, so it gets two
    // instances.
    link(sphere, 0, input(emitter, "Shape"));
    link(sphere, 0, input(moved, "Shapes"));
    link(moved, 0, input(emitter, "Shape"));
    link(cone, 0, input(emitter, "Shape"));

    build(emitter);
    ASSERT_EQ(o.specific_manips.size(), 3u) << "the sphere by two paths, the cone by one";
    EXPECT_EQ(o.specific_manips[0].display_mode, 0);
    EXPECT_EQ(o.specific_manips[1].display_mode, 0);
    EXPECT_EQ(o.specific_manips[2].display_mode, int64_t(fs::Primitive_Emit_Type::Cone));
    // The path through the transform node carries its {0, 0, 4} offset.
    EXPECT_NE(o.specific_manips[0].position, o.specific_manips[1].position) << "one of them moved";
}

TEST_F(Specific, AVectorFieldUsedTwiceHasTwoPreviews) {
    auto* field = updated(add<nodes::Node_Force_Vector_Field>());
    field->visual_enable = true;
    field->visual_mode = fs::Vector_Grid_Vis_Mode::_2D_Grid;
    field->visual_axis = fs::Vector_Grid_Vis_Axis::Z;
    field->visual_arrow_color = fs::Vector_Grid_Vis_Arrow_Color::Heatmap;
    field->visual_offset_y = 0.25;
    field->scale = 2;
    field->size = {1, 2, 3};
    field->max_magnitude = 7;
    // One field feeds two consumers, so it has two instances, each with its own preview.
    link(field, 0, input(add<nodes::Node_Simulation>(), "Forces"));
    link(field, 0, input(add<nodes::Node_Emitter>(), "Forces"));

    build(field);
    ASSERT_EQ(o.specific_manips.size(), 2u);
    for (const overlay::Manip& m : o.specific_manips) {
        EXPECT_EQ(m.kind, Manip_Kind::Vector_Force_Grid);
        expect_near3(m.size, {2, 4, 6}, "scale times size");
        // The values the test expects for the 2D grid mode (display_mode 1), the Z axis (2) and
        // heatmap colouring (2); values[1] carries visual_offset_y.
        EXPECT_EQ(m.display_mode, 1);
        EXPECT_EQ(m.axis, 2);
        EXPECT_EQ(m.color_mode, 2);
        EXPECT_EQ(m.values[1], 0.25);
        EXPECT_EQ(m.max_magnitude, 7);
        EXPECT_EQ(m.max_index, -1);
    }
    field->visual_enable = false;
    build(field);
    // With the preview disabled, the field gives no record at all.
    EXPECT_TRUE(o.specific_manips.empty());
}

// The arrow buffer the previews size, read back from the GPU.
class Grid_Sizing : public fs::Simulator_Gl_Test {
protected:
    void SetUp() override {
        fs::Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::optional<uint32_t> buffer = fs::create_ssbo(16);
        ASSERT_TRUE(buffer);
        sim.ssbo_vector_grid = *buffer;
        // One 16-byte buffer holding one cell, so the first sizing in a test finds a changed count
        // and makes the buffer again.
        sim.ssbo_vector_grid_size = 1;
    }
    void TearDown() override { fs::delete_ssbo(sim.ssbo_vector_grid); }
    int64_t gpu_bytes() {
        GLint64 bytes = -1;
        glGetNamedBufferParameteri64v(sim.ssbo_vector_grid, GL_BUFFER_SIZE, &bytes);
        return bytes;
    }
    // A word the sizing would wipe if it made the buffer again.
    void mark() { glClearNamedBufferData(sim.ssbo_vector_grid, GL_R32F, GL_RED, GL_FLOAT, &marker); }
    float first_word() {
        float word = 0;
        glGetNamedBufferSubData(sim.ssbo_vector_grid, 0, 4, &word);
        return word;
    }

    fs::Simulation_Context sim;
    const float marker = 3.5f;
};

TEST_F(Grid_Sizing, TheBufferIsMadeOnlyWhenTheCellCountChanges) {
    testsupport::Log_Capture log;
    const std::array<double, 3> extent{10, 20, 30};
    fs::size_vector_grid(sim, extent, 1, false, 1);  // a Y slice: x by z
    EXPECT_EQ(sim.vector_grid_size, (std::array<int32_t, 3>{10, 20, 30}));
    EXPECT_EQ(sim.ssbo_vector_grid_size, 600);
    // 600 cells at 16 bytes each is 9600 bytes.
    EXPECT_EQ(gpu_bytes(), 9600);
    mark();
    // The same extent, density and arguments give the same count, so the buffer and its marker
    // stay.
    fs::size_vector_grid(sim, extent, 1, false, 1);
    EXPECT_EQ(first_word(), marker) << "the same grid again keeps its buffer";

    // Density 0 gives no cells: the buffer shrinks to 0 bytes, and no log line is written.
    fs::size_vector_grid(sim, extent, 0, false, 1);
    EXPECT_EQ(sim.ssbo_vector_grid_size, 0);
    EXPECT_EQ(sim.vector_grid_size, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(gpu_bytes(), 0);
    EXPECT_TRUE(log.lines.empty()) << log.all();

    // A whole grid at density 1 is sized first, so each refusal below starts from a non-empty
    // buffer.
    fs::size_vector_grid(sim, extent, 1, true, 0);
    mark();
    for (double density : {1e6, 1e30, double(INFINITY)}) {
        // Each of these densities asks for more cells than the limit allows, so the request is
        // refused and the counts go to zero.
        fs::size_vector_grid(sim, extent, density, true, 0);
        EXPECT_EQ(sim.ssbo_vector_grid_size, 0) << density;
        EXPECT_EQ(sim.vector_grid_size, (std::array<int32_t, 3>{0, 0, 0})) << density;
    }
    EXPECT_EQ(gpu_bytes(), 0) << "refused without allocating";
    // Three refusals in a row leave exactly one warning, and the zero-density sizing above leaves
    // none.
    EXPECT_EQ(log.levels, std::vector<runtime::Log_Level>{runtime::Log_Level::Warning}) << log.all();
}

TEST(Grid_Cells, CountsThePlaneOrTheWholeGridAndRefusesWhatWouldNotFit) {
    const struct {
        std::array<double, 3> extent;
        double density;
        bool whole;
        int64_t axis;
        int64_t count;
        bool refused;
    } cases[] = {
        {{10, 20, 30}, 1, true, 0, 6000, false},
        {{10, 20, 30}, 1, false, 0, 600, false},   // y by z
        {{10, 20, 30}, 1, false, 1, 300, false},   // x by z
        {{10, 20, 30}, 1, false, 2, 200, false},   // x by y
        {{10, 20, 30}, 1, false, 7, 600, false},   // an unknown axis counts as x
        {{10, 20, 30}, -1, true, 0, 0, false},
        {{10, 20, 30}, NAN, true, 0, 0, false},
        {{-10, 20, 30}, 1, true, 0, 0, false},
        {{256, 256, 256}, 1, true, 0, 1 << 24, false},
        {{257, 256, 256}, 1, true, 0, 0, true},
        {{4096, 4096, 1}, 1, false, 2, 1 << 24, false},
        {{70000, 70000, 1}, 1, false, 2, 0, true},  // past 2^32 in 32 bits
        {{1, 1, 3e9}, 1, false, 2, 0, true},        // a side past the 32-bit cell index
    };
    // A whole grid counts all three sides, 10 × 20 × 30 = 6000, and a slice counts the two sides
    // across its axis. A negative or NaN density, or a negative extent, gives 0 without a refusal.
    // 256³ = 2^24 fits, while 257 × 256 × 256 is refused; a 4096² slice is 2^24 and fits.
    for (const auto& c : cases) {
        const fs::Vector_Grid_Cells cells = fs::vector_grid_cells(c.extent, c.density, c.whole, c.axis);
        EXPECT_EQ(cells.count, c.count) << c.extent[0] << " " << c.density << " axis " << c.axis;
        EXPECT_EQ(cells.refused, c.refused) << c.extent[0] << " " << c.density;
    }
}

}  // namespace
}  // namespace fumorant2
