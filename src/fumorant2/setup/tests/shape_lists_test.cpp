/*
 * Tests of distance_op_scan_node_tree and distance_ops_stack_depth. The first walks the shape
 * graph under an emitter and flattens it into a list of Distance_Op entries; the second measures
 * the stack depth that list needs. The Shapes fixture builds active emitters, primitives and
 * blends in one shared project. scan runs the walk with an identity transform and a fixed clock,
 * and returns the success flag, the entry types, the depth and the entries themselves. The tests
 * compare type sequences, the order in which nested inputs are listed, and the values packed into
 * each entry's parameters.
 */
#include <gtest/gtest.h>

#include <bit>
#include <tuple>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_model.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/setup/distance_op_scan.h"

namespace fumorant2 {
namespace {

using fumorant_simulator::Distance_Op;
using test_nodes::link;

struct Shapes : ::testing::Test {
    test_nodes::Project project;
    // The clock passed to every scan. A voxel size of 1 leaves positions unscaled.
    Shape_Clock clock{.simulation_time = 1, .timestep = 30, .voxel_size = 1};

    nodes::Node_Emitter* emitter() {
        auto* e = project.add<nodes::Node_Emitter>();
        e->active = true;
        return e;
    }
    nodes::Node_Shape_Primitive* primitive(fumorant_simulator::Primitive_Emit_Type type) {
        auto* p = project.add<nodes::Node_Shape_Primitive>();
        p->shape_active = true;
        p->type = type;
        return p;
    }
    nodes::Node_Shape_Blend* blend(fumorant_simulator::Blend_Type type) {
        auto* b = project.add<nodes::Node_Shape_Blend>();
        b->shape_active = true;
        b->type = type;
        return b;
    }
    static graph::Input_Pin* pin(graph::Node* node, std::string_view label) {
        return graph::find_input_pin_by_label(node, label);
    }
    // What one scan yields: success flag, the type of each entry in order, the stack depth of the
    // list, and the full entries for parameter checks.
    struct Scan {
        bool ok;
        std::vector<int32_t> types;
        int64_t depth;
        std::vector<Distance_Op> ops;
    };
    // No parent is passed and the transform is identity. The root's own transform still applies,
    // as FramesComposeDownTheTree shows.
    Scan scan(graph::Node* root) {
        std::vector<Distance_Op> ops;
        const bool ok = distance_op_scan_node_tree(root, ops, nullptr, Op_Transform{}, clock);
        std::vector<int32_t> types;
        for (const auto& op : ops) types.push_back(op.type);
        return {ok, types, distance_ops_stack_depth(ops), ops};
    }
};

using fumorant_simulator::Blend_Type;
using P = fumorant_simulator::Primitive_Emit_Type;

// Each case builds its graph on this fixture's project and lists the expected flag, types and
// depth.
TEST_F(Shapes, ContainerInputsFoldIntoUnionsDeepestFirst) {
    struct Case {
        const char* name;
        std::function<graph::Node*(Shapes&)> build;
        bool ok;
        std::vector<int32_t> types;
        int64_t depth;
    };
    const Case cases[] = {
        {"unlinked", [](Shapes& t) -> graph::Node* { return t.emitter(); }, false, {}, 0},
        {"one sphere",
         [](Shapes& t) -> graph::Node* {
             auto* e = t.emitter();
             link(t.primitive(P::Sphere), 0, pin(e, "Shapes"));
             return e;
         },
         true, {0}, 1},
        {"two",
         [](Shapes& t) -> graph::Node* {
             auto* e = t.emitter();
             link(t.primitive(P::Sphere), 0, pin(e, "Shapes"));
             // A second shape adds its own entry followed by 200, so the list is two deep.
             link(t.primitive(P::Box), 0, pin(e, "Shapes"));
             return e;
         },
         true, {0, 1, 200}, 2},
        {"three",
         [](Shapes& t) -> graph::Node* {
             auto* e = t.emitter();
             link(t.primitive(P::Sphere), 0, pin(e, "Shapes"));
             link(t.primitive(P::Box), 0, pin(e, "Shapes"));
             // A third shape joins the running result the same way, giving {0,1,200,5,200} at a
             // depth of just 2.
             link(t.primitive(P::Cylinder), 0, pin(e, "Shapes"));
             return e;
         },
         true, {0, 1, 200, 5, 200}, 2},
        {"depths 1, 2, 1",
         [](Shapes& t) -> graph::Node* {
             auto* e = t.emitter();
             auto* b = t.blend(Blend_Type::Subtraction);
             link(t.primitive(P::Torus), 0, b->inputs[0]);
             link(t.primitive(P::Capsule), 0, b->inputs[1]);
             link(t.primitive(P::Sphere), 0, pin(e, "Shapes"));
             // Links on the emitter run sphere, blend, box, yet the blend's inputs are listed
             // first: torus, capsule and 202. The sphere and box then each join with a 200.
             link(b, 0, pin(e, "Shapes"));
             link(t.primitive(P::Box), 0, pin(e, "Shapes"));
             return e;
         },
         true, {4, 3, 202, 0, 200, 1, 200}, 2},
        {"blend with only shape A",
         [](Shapes& t) -> graph::Node* {
             auto* e = t.emitter();
             auto* b = t.blend(Blend_Type::Union);
             link(t.primitive(P::Sphere), 0, b->inputs[0]);
             // A blend with input B empty makes the whole scan fail and leaves no entries.
             link(b, 0, pin(e, "Shapes"));
             return e;
         },
         false, {}, 0},
        {"blend whose shape B is off leaves no stray entry",
         [](Shapes& t) -> graph::Node* {
             auto* e = t.emitter();
             auto* b = t.blend(Blend_Type::Union);
             link(t.primitive(P::Sphere), 0, b->inputs[0]);
             auto* off = t.primitive(P::Box);
             // An inactive shape B removes the whole blend, so only the cone (8) remains, at depth
             // 1, with no 200 after it.
             off->shape_active = false;
             link(off, 0, b->inputs[1]);
             link(b, 0, pin(e, "Shapes"));
             link(t.primitive(P::Cone), 0, pin(e, "Shapes"));
             return e;
         },
         true, {8}, 1},
        {"modifier over a disabled primitive",
         [](Shapes& t) -> graph::Node* {
             auto* e = t.emitter();
             auto* m = t.project.add<nodes::Node_Shape_Modifier>();
             m->shape_active = true;
             auto* p = t.primitive(P::Sphere);
             // A disabled primitive under an active modifier leaves nothing to list, and the scan
             // fails.
             p->disabled = true;
             link(p, 0, pin(m, "Shape"));
             link(m, 0, pin(e, "Shapes"));
             return e;
         },
         false, {}, 0},
        {"inactive emitter",
         [](Shapes& t) -> graph::Node* {
             auto* e = t.emitter();
             link(t.primitive(P::Sphere), 0, pin(e, "Shapes"));
             // Switched off after linking: the shape stays linked, yet the scan fails.
             e->active = false;
             return e;
         },
         false, {}, 0},
    };
    for (const Case& c : cases) {
        Shapes& self = *this;
        // Every case adds its nodes to the same project but links only into its own emitter.
        const Scan s = scan(c.build(self));
        EXPECT_EQ(s.ok, c.ok) << c.name;
        EXPECT_EQ(s.types, c.types) << c.name;
        EXPECT_EQ(s.depth, c.depth) << c.name;
    }
}

TEST_F(Shapes, BlendAndModifierParameters) {
    auto* e = emitter();
    auto* add = blend(Blend_Type::Add);
    add->range = 3, add->smoothness = 9, add->amplitude = 2, add->bias = 0.5;
    auto* morph = blend(Blend_Type::Morph);
    morph->weight = 0.25, morph->bias = 7;
    auto* shell = project.add<nodes::Node_Shape_Modifier>();
    shell->shape_active = true;
    shell->type = fumorant_simulator::Modifier_Type::Shell;
    shell->shell_thickness = 4;
    shell->shell_alignment = fumorant_simulator::Shell_Alignment_Mode::Inward;
    link(primitive(P::Sphere), 0, pin(shell, "Shape"));
    link(shell, 0, add->inputs[0]);
    link(primitive(P::Box), 0, add->inputs[1]);
    link(add, 0, morph->inputs[0]);
    link(primitive(P::Cone), 0, morph->inputs[1]);
    link(morph, 0, pin(e, "Shapes"));
    const Scan s = scan(e);
    // Sphere, shell modifier (103), box, add (206), cone, morph (207). Each blend comes right
    // after its two inputs.
    ASSERT_EQ(s.types, (std::vector<int32_t>{0, 103, 1, 206, 8, 207}));
    EXPECT_EQ(s.ops[1].params[3], 2.0f);
    // A shell thickness of 4 with inward alignment is expected as 2 and −2 in slots 3 and 4.
    EXPECT_EQ(s.ops[1].params[4], -2.0f);
    EXPECT_EQ(s.ops[3].params[0], 3.0f);
    EXPECT_EQ(s.ops[3].params[2], 2.0f);
    // Range 3, amplitude 2 and bias 0.5 land in slots 0, 2 and 3. Smoothness is not checked here.
    EXPECT_EQ(s.ops[3].params[3], 0.5f);
    // The morph weight goes in slot 3.
    EXPECT_EQ(s.ops[5].params[3], 0.25f);
    EXPECT_EQ(s.depth, 2);
}

TEST_F(Shapes, NoiseSeedPacking) {
    auto* e = emitter();
    auto* noise = project.add<nodes::Node_Shape_Noise>();
    noise->shape_active = true;
    noise->seed = 1;
    noise->octaves = 3;
    noise->scale = 2;
    link(noise, 0, pin(e, "Shapes"));
    const Scan s = scan(e);
    ASSERT_EQ(s.types, std::vector<int32_t>{15});
    // Seed 1 with 3 octaves packs into these 32 bits, stored in a float slot. bit_cast compares
    // bits, not a float value.
    EXPECT_EQ(std::bit_cast<uint32_t>(s.ops[0].params[0]), 50356407u);
    // The noise scale goes to the entry's scale field, not to a parameter slot.
    EXPECT_EQ(s.ops[0].scale, 2.0f);
    // A negative or huge stored value clamps instead of converting out of range.
    EXPECT_EQ(pack_noise_seed(-5, -1), 0u);
    // 1e30 clamps to 4294967295. The expected product is unsigned 32-bit, so it wraps modulo 2^32
    // before the shift by 16.
    EXPECT_EQ(pack_noise_seed(1e30, 0), (4294967295u * 1622647863u) >> 16);
}

TEST_F(Shapes, SphereTraceModes) {
    struct Case {
        double moved_by;
        double previous_radius;
        uint32_t mode;
        uint32_t moving;
    };
    // Not moved gives mode 0 and not moving. Moved by 2 with previous radius 1 gives mode 2, and
    // with 0.5 gives mode 1; both moves set is_moving.
    for (const Case c : {Case{0, 1, 0, 0}, Case{2, 1, 2, 1}, Case{2, 0.5, 1, 1}}) {
        // Each case gets a fresh emitter, so spheres from earlier cases stay out of this scan.
        auto* e = emitter();
        auto* sphere = primitive(P::Sphere);
        sphere->sphere_trace = true;
        sphere->sphere_radius = 1;
        sphere->previous_radius = c.previous_radius;
        sphere->transform.position = {c.moved_by, 0, 0};
        link(sphere, 0, pin(e, "Shapes"));
        const Scan s = scan(e);
        ASSERT_EQ(s.ops.size(), 1u);
        EXPECT_EQ(std::bit_cast<uint32_t>(s.ops[0].params[1]), c.mode) << c.moved_by << " " << c.previous_radius;
        EXPECT_EQ(s.ops[0].is_moving, c.moving);
    }
}

TEST_F(Shapes, FramesComposeDownTheTree) {
    auto* e = emitter();
    e->transform.position = {1, 0, 0};
    e->transform.rotation = {0, 0, 90};
    auto* sphere = primitive(P::Sphere);
    sphere->transform.position = {2, 0, 0};
    link(sphere, 0, pin(e, "Shapes"));
    const Scan s = scan(e);
    ASSERT_EQ(s.ops.size(), 1u);
    // The sphere's (2,0,0), turned 90° about z, becomes (0,2,0); adding the emitter's (1,0,0)
    // gives (1,2,0).
    EXPECT_NEAR(s.ops[0].pos[0], 1, 1e-5);
    EXPECT_NEAR(s.ops[0].pos[1], 2, 1e-5);
}

TEST_F(Shapes, ParticleShapesListTheOutputThatReachesTheAskingNode) {
    struct Case {
        size_t output;
        bool capsules;
        int32_t type;
    };
    // Output 0 gives 13 or 14 depending on capsules. Output 1 gives 17 either way.
    for (const Case c : {Case{0, false, 13}, Case{0, true, 14}, Case{1, false, 17}, Case{1, true, 17}}) {
        auto* e = emitter();
        auto* particles = project.add<nodes::Node_Shape_Particles>();
        particles->shape_active = true;
        particles->capsules = c.capsules;
        particles->particle_offset = 3;
        particles->simulation_particles.resize(5);
        particles->force_pc = 50;
        link(particles, c.output, pin(e, "Shapes"));
        const Scan s = scan(e);
        ASSERT_EQ(s.types, std::vector<int32_t>{c.type}) << c.output << c.capsules;
        // The offset goes in the high 16 bits and the count of 5 particles in the low ones:
        // 3·65536 + 5 = 196613.
        EXPECT_EQ(s.ops[0].particles_info, 3 * 65536 + 5);
        EXPECT_EQ(s.ops[0].params[0], 30.0f);
        // A force_pc of 50 is expected as 0.5.
        EXPECT_EQ(s.ops[0].params[5], 0.5f);
    }
}

TEST_F(Shapes, ParticleEmitterMasksNeedTheEmitterOnOrBursting) {
    // Mask shapes are scanned only when the emitter is active or bursting. Off and not bursting,
    // the scan fails.
    for (auto [active, burst, ok] : {std::tuple{false, false, false}, {true, false, true}, {false, true, true}}) {
        auto* e = project.add<nodes::Node_Particles_Emitter>();
        e->part_emitter_active = active;
        e->part_emitter_burst = burst;
        link(primitive(P::Sphere), 0, pin(e, "Mask Shapes"));
        EXPECT_EQ(scan(e).ok, ok) << active << burst;
    }
}

// Lives at namespace scope so the pointer returned by the hook stays valid. It is marked uploaded
// so the import counts.
fumorant_simulator::Model uploaded_model{.uploaded = true};

TEST_F(Shapes, ImportWithTwoLinkedOutputsNeedsTwoEntries) {
    // The hook resolves model index 2 and nothing else.
    nodes::set_import_model_hooks({.find_model = [](int64_t i) { return i == 2 ? &uploaded_model : nullptr; }});
    fumorant_simulator::Asset asset{.model_index = 2};
    auto* e = emitter();
    auto* import = project.add<nodes::Node_Import>();
    import->asset = &asset;
    import->thickness_collision = 0.5;
    link(import, 0, pin(e, "Shapes"));
    // Outputs 0 and 2 both reach the emitter: each becomes a 16 entry, and one 200 joins them.
    link(import, 2, pin(e, "Shapes"));
    const Scan s = scan(e);
    // The hooks are reset before any assertion, because a failing ASSERT returns early and would
    // leave the hook installed for later tests.
    nodes::set_import_model_hooks({});
    EXPECT_TRUE(s.ok);
    ASSERT_EQ(s.types, (std::vector<int32_t>{16, 16, 200}));
    EXPECT_EQ(s.depth, 2);
    EXPECT_EQ(std::bit_cast<int32_t>(s.ops[0].params[3]), -1);
    // The bits in slot 3 tell the two entries apart: −1 for the first, 1 for the second. The
    // second also carries 2 in slot 4.
    EXPECT_EQ(std::bit_cast<int32_t>(s.ops[1].params[3]), 1);
    EXPECT_EQ(std::bit_cast<int32_t>(s.ops[1].params[4]), 2);
    // thickness_collision goes in slot 0.
    EXPECT_EQ(s.ops[0].params[0], 0.5f);
}

TEST_F(Shapes, ImportWithoutUploadedModelAddsNothing) {
    fumorant_simulator::Asset asset{.model_index = 0};
    auto* e = emitter();
    auto* import = project.add<nodes::Node_Import>();
    import->asset = &asset;
    link(import, 0, pin(e, "Shapes"));
    // No hooks are installed, so no uploaded model is found, the import lists nothing and the
    // emitter has no shape.
    EXPECT_FALSE(scan(e).ok);
}

TEST(ShapeStackDepth, CountsTheDeepestPointOfTheList) {
    // Builds entries that carry only a type, since only types are needed for the depth count.
    auto ops = [](std::initializer_list<int32_t> types) {
        std::vector<Distance_Op> out;
        for (int32_t t : types) out.push_back(Distance_Op{.type = t});
        return out;
    };
    EXPECT_EQ(distance_ops_stack_depth(ops({})), 0);
    EXPECT_EQ(distance_ops_stack_depth(ops({20, 110, 111, 100})), 1);
    EXPECT_EQ(distance_ops_stack_depth(ops({0, 1, 2, 200, 201})), 3);
    // The peak is reported, not the final depth: 3 is reached after entries 2 and 3, though the
    // list ends lower.
    EXPECT_EQ(distance_ops_stack_depth(ops({0, 1, 200, 2, 3, 200, 200})), 3);
    // With 300 and 400 between them, the two shapes reach a depth of 2.
    EXPECT_EQ(distance_ops_stack_depth(ops({0, 300, 1, 400})), 2);
}

}  // namespace
}  // namespace fumorant2
