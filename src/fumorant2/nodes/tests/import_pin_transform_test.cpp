// Which linked Import pins yield a pose, and the pose at the asset's frames.

#include "fumorant2/nodes/import_pin_transform.h"

#include <cmath>
#include <numbers>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_model.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/tests/node_fixture.h"

namespace {

using namespace nodes;
using fumorant_simulator::Model;

// A plain target node with one input and one output, used to link Import pins into.
struct Node_Part : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Part, level)

Model fake_model;
// The hook lambdas below capture nothing and read these namespace-scope values; every Pins
// constructor resets them, so each test starts from the same model and frames.
Frame_Pair fake_frames;

// A pose moved x along the first axis, built by keyframe_transform_to_matrix with default rotation
// and unit scale.
Mat4f translation(float x) { return keyframe_transform_to_matrix({x, 0, 0}, {}, {1, 1, 1}); }

// Model slot 0 holds one mesh at translation 5 and two bones at 1 and 2. The model hook answers
// only slot 0, and the frame hook ignores its inputs and returns fake_frames.
struct Pins : node_test::Graph {
    fumorant_simulator::Asset asset{.model_index = 0};
    Node_Import* import;
    Node_Part* target;
    Pins() {
        init_node_type_lists();
        add_type<Node_Import>(init_import_node_info, import_node_info);
        graph::Node_Info part;
        part.label = "Part";
        part.parameters = {{.name = "level", .default_value = graph::default_value(graph::kind_f64, {0})}};
        part.input_pins = {{.label = "In"}};
        part.output_pins = {{.label = "Out"}};
        add_type<Node_Part>(part);
        fake_model = {.uploaded = true};
        fake_model.meshes.push_back({.global_transform = translation(5)});
        fake_model.bones = {{translation(1)}, {translation(2)}};
        fake_frames = {};
        set_import_model_hooks({[](int64_t slot) { return slot == 0 ? &fake_model : nullptr; },
                                [](double, bool, bool, float, float, float, const fumorant_simulator::Animation*) {
                                    return fake_frames;
                                }});
        import = add<Node_Import>();
        import->asset = &asset;
        target = add<Node_Part>();
    }
    // Clears the hooks so that no later test reaches this fixture's model.
    ~Pins() { set_import_model_hooks({}); }

    // Links the pin into the target's only input, then asks for the pose seen at that input.
    std::optional<Mat4f> pose_of(graph::Output_Pin* pin) {
        graph::link_pin(pin, target->inputs[0]);
        return get_import_pin_transform(target->inputs[0]);
    }
};

// The model has one mesh, so index 1 is past the count and -1 is negative; both give no pose,
// while index 0 does.
TEST(ImportPinTransform, OnlyMeshAndBonePinsInsideTheModelYieldAPose) {
    struct Case {
        const char* name;
        int64_t mesh_index;
        bool found;
    };
    for (const Case c : {Case{"mesh in the model", 0, true}, Case{"mesh beyond the count", 1, false},
                         Case{"negative mesh index", -1, false}}) {
        SCOPED_TRACE(c.name);
        Pins g;
        const auto pose = g.pose_of(node_import_add_mesh_pin(g.import, c.mesh_index, "m"));
        ASSERT_EQ(pose.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(*pose, translation(5));  // no keyframes: the global transform
        }
    }
    Pins g;
    // A camera pin never yields a pose, even with a model present.
    EXPECT_FALSE(g.pose_of(node_import_add_camera_pin(g.import, "cam")));
}

// The target input is first linked to another Part's output; the Import pin linked after it is not
// consulted, so no pose is found.
TEST(ImportPinTransform, FirstResolvedLinkDecides) {
    Pins g;
    auto* other = g.add<Node_Part>();
    graph::link_pin(other->outputs[0], g.target->inputs[0]);
    EXPECT_FALSE(g.pose_of(node_import_add_mesh_pin(g.import, 0, "m")));
}

// Keyframe 0 is the identity and keyframe 1 a 90° turn about z (z = sin 45°, w = cos 45°). With
// blend 0.5 the shorter arc gives 45°, read back from matrix elements 0 and 1 with atan2.
TEST(ImportPinTransform, KeyframesBlendAlongTheShorterArc) {
    Pins g;
    const float h = float(std::numbers::pi / 4);  // half of 90°
    fake_model.meshes[0].keyframe_animations = {{{{.rotation = {0, 0, 0, 1}}, {.rotation = {0, 0, std::sin(h), std::cos(h)}}}}};
    fake_frames = {0, 1, 0.5f};
    const auto pose = g.pose_of(node_import_add_mesh_pin(g.import, 0, "m"));
    ASSERT_TRUE(pose);
    EXPECT_NEAR(std::atan2((*pose)[1], (*pose)[0]), std::numbers::pi / 4, 1e-5);
}

// Four transforms over two frames cover the two bones. Both frames clamp to 1, so bone 1 blends
// entry 3, translation 40, with itself, and element 12 holds the x translation.
TEST(ImportPinTransform, BoneFramesAreClampedToTheSkeleton) {
    Pins g;
    fake_model.skeleton_frames = 2;
    fake_model.bone_xforms = {translation(10), translation(20), translation(30), translation(40)};
    fake_frames = {1, 7, 0.5f};  // frame 7 lies beyond the skeleton: frame 1 stands in
    const auto pose = g.pose_of(node_import_add_bone_pin(g.import, 1, "b"));
    ASSERT_TRUE(pose);
    EXPECT_FLOAT_EQ((*pose)[12], 40);
    // With no skeleton frames, the still-linked bone pin falls back to the bone's own transform,
    // translation 2.
    fake_model.skeleton_frames = 0;
    EXPECT_EQ(get_import_pin_transform(g.target->inputs[0]), translation(2));
}

}  // namespace
