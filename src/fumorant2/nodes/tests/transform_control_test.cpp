// The "Import control" pin over its life, and which links hand a node's transform over.

#include "fumorant2/nodes/transform_control.h"

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_model.h"
#include "fumorant2/nodes/import_pin_transform.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_shape_burst.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/tests/node_fixture.h"

namespace {

using namespace nodes;
using D3 = std::array<double, 3>;
using L = std::vector<std::string>;

// Any other node; as a relay its input stands for what feeds its output.
struct Node_Part : graph::Node {
    // The only parameter, matching the single row that plain_info declares.
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Part, level)

graph::Node_Info plain_info(std::string_view label) {
    // A minimal type: one f64 parameter "level" with default 0, one input "In" and one output
    // "Out".
    graph::Node_Info info;
    info.label = label;
    info.parameters = {{.name = "level", .default_value = graph::default_value(graph::kind_f64, {0})}};
    info.input_pins = {{.label = "In"}};
    info.output_pins = {{.label = "Out"}};
    return info;
}

struct Control : node_test::Graph {
    Node_Force_Line* line;
    // Registers line, import and part types, then builds a force line with its own pose (1, 2, 3)
    // / (4, 5, 6). The line also gets offsets of +1 along x and 30° on the first rotation axis,
    // and inherits every component.
    Control() {
        init_node_type_lists();
        add_type<Node_Force_Line>(init_force_line_node_info, force_line_node_info);
        add_type<Node_Import>(init_import_node_info, import_node_info);
        add_type<Node_Part>(plain_info("Part"));
        line = add<Node_Force_Line>();
        line->position = {1, 2, 3};
        line->rotation = {4, 5, 6};
        line->position_offset = {1, 0, 0};
        line->rotation_offset = {30, 0, 0};
        line->position_inherit = line->rotation_inherit = line->scale_inherit = {true, true, true};
    }
    Node_Import* import() {
        // Each call adds a new import at (10, 20, 30), turned 90° about Z, with scale 200.
        auto* import = add<Node_Import>();
        import->curr_xform = {.position = {10, 20, 30}, .rotation = {0, 0, 90}, .scale = 200};
        return import;
    }

    // Calls the line's update slot directly, which is the step that creates, removes and applies
    // the control pin.
    void update() { line->vtable->update(line); }
    void expect_pose(D3 position, D3 rotation) {
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(line->transform.position[i], position[i], 1e-4);
            EXPECT_NEAR(line->transform.rotation[i], rotation[i], 1e-3);
        }
    }
};

// Switching parent_control on appends "Import control" as the last input, and while it is unlinked
// the own pose stays. Linked to the import, the offset (1, 0, 0) is doubled by scale 200 to (2, 0,
// 0) and turned 90° about Z to (0, 2, 0), giving (10, 22, 30). The rotation is the 30° offset plus
// the import's 90° about Z. Switching off drops the pin and its link and restores the own pose.
TEST(TransformControl, PinFollowsTheSwitch) {
    Control g;
    const size_t own_inputs = g.line->inputs.size();
    g.line->parent_control = true;
    g.update();
    ASSERT_NE(g.line->control_pin, nullptr);
    EXPECT_EQ(g.line->inputs.size(), own_inputs + 1);
    EXPECT_EQ(g.line->inputs.back(), g.line->control_pin);
    EXPECT_EQ(g.line->control_pin->info->label, "Import control");
    g.expect_pose({1, 2, 3}, {4, 5, 6});

    auto* import = g.import();
    graph::link_pin(import->outputs[0], g.line->control_pin);
    g.update();
    g.expect_pose({10, 22, 30}, {30, 0, 90});
    // The second Transform entry is a text line that shows the controlled position to three
    // decimals.
    EXPECT_EQ(node_test::entries(g.line, "Transform")[1], "#text Position: x: 10.000 m, y: 22.000 m, z: 30.000 m");

    g.line->parent_control = false;
    g.update();
    EXPECT_EQ(g.line->control_pin, nullptr);
    EXPECT_EQ(g.line->inputs.size(), own_inputs);
    EXPECT_TRUE(import->outputs[0]->raw_links.empty());
    g.expect_pose({1, 2, 3}, {4, 5, 6});
}

// A Part relay sits between the source and the control pin. The imported pose only arrives when an
// import is behind the relay; a Part source leaves the own pose.
TEST(TransformControl, OnlyAnImportBehindTheRelaysControls) {
    struct Case {
        bool import_source;
        D3 position, rotation;
    };
    for (const Case c : {Case{true, {10, 22, 30}, {30, 0, 90}}, Case{false, {1, 2, 3}, {4, 5, 6}}}) {
        Control g;
        g.line->parent_control = true;
        g.update();
        graph::Node* source = c.import_source ? static_cast<graph::Node*>(g.import()) : g.add<Node_Part>();
        auto* relay = g.add<Node_Part>();
        // The passthrough points the relay's output at its input, so following the control link
        // leads through the relay to whatever feeds it.
        relay->outputs[0]->passthrough = relay->inputs[0];
        graph::link_pin(source->outputs[0], relay->inputs[0]);
        graph::link_pin(relay->outputs[0], g.line->control_pin);
        g.update();
        g.expect_pose(c.position, c.rotation);
    }
}

// Lives at namespace scope so the captureless hook lambda can return its address.
fumorant_simulator::Model bone_model;

// Beyond the bone's move explained below, the line's own offset adds (0, 2, 0), as in the first
// test, which brings y to 22. The rotation offset is cleared, so the rotation is the import's (0,
// 0, 90).
TEST(TransformControl, BonePoseActsInsideTheImport) {
    Control g;
    bone_model = {.uploaded = true};
    bone_model.bones = {{keyframe_transform_to_matrix({0, 1, 0}, {}, {1, 1, 1})}};
    // The first hook hands out bone_model for any index. The second returns an empty Frame_Pair,
    // so only the bone's fixed matrix shapes the pose.
    set_import_model_hooks({[](int64_t) { return &bone_model; },
                            [](double, bool, bool, float, float, float, const fumorant_simulator::Animation*) {
                                return Frame_Pair{};
                            }});
    fumorant_simulator::Asset asset{.model_index = 0};
    auto* import = g.import();
    import->asset = &asset;
    g.line->parent_control = true;
    g.line->rotation_offset = {};
    g.update();
    graph::link_pin(node_import_add_bone_pin(import, 0, "hand"), g.line->control_pin);
    g.update();
    // Clears the hooks so the stub returning bone_model stays no longer than this test.
    set_import_model_hooks({});
    // The bone's (0, 1, 0), doubled and turned 90° about Z, moves the Import's (10, 20, 30).
    g.expect_pose({8, 22, 30}, {0, 0, 90});
}

// The point adds its offset (1, 0, 0) to the import's position (1, 2, 3) to give (2, 2, 3). Its
// Transform list shows the text line and the inherit and position-offset entries, but no rotation
// or rotation offset.
TEST(TransformControl, PointTakesOnlyThePosition) {
    Control g;
    g.add_type<Node_Force_Point>(init_force_point_node_info, force_point_node_info);
    auto* point = g.add<Node_Force_Point>();
    point->parent_control = true;
    point->position_offset = {1, 0, 0};
    point->position_inherit = point->rotation_inherit = point->scale_inherit = {true, true, true};
    point->vtable->update(point);
    auto* import = g.add<Node_Import>();
    import->curr_xform.position = {1, 2, 3};
    graph::link_pin(import->outputs[0], point->control_pin);
    point->vtable->update(point);
    EXPECT_EQ(point->transform.position, (D3{2, 2, 3}));
    EXPECT_EQ(node_test::entries(point, "Transform"),
              (L{"parent_control", "#text Position: x: 2.000 m, y: 2.000 m, z: 3.000 m", "position_inherit",
                 "rotation_inherit", "scale_inherit", "position_offset"}));
}

template <typename T>
void expect_update_keeps_the_pin(node_test::Graph& g) {
    // Names the record type in any failure, since the same checks run for several types.
    SCOPED_TRACE(binser::record_name<T>);
    T* node = g.add<T>();
    node->position = {1, 2, 3};
    node->rotation = {4, 5, 6};
    node->parent_control = true;
    node->vtable->update(node);
    ASSERT_NE(node->control_pin, nullptr);
    EXPECT_EQ(node->inputs.back(), node->control_pin);
    EXPECT_EQ(node->transform.position, node->position);
    EXPECT_EQ(node->transform.rotation, node->rotation);
}

// Runs the unlinked-control check for four node types, each through its own update slot. The last
// check lists a Shape Transform's entries with no tab given.
TEST(TransformControl, EveryUpdateSlotRunsTheStep) {
    node_test::Graph g;
    init_node_type_lists();
    g.add_type<Node_Force_Vector_Field>(init_force_vector_field_node_info, force_vector_field_node_info);
    g.add_type<Node_Shape_Burst>(init_shape_burst_node_info, shape_burst_node_info);
    g.add_type<Node_Shape_Transform>(init_shape_transform_node_info, shape_transform_node_info);
    expect_update_keeps_the_pin<Node_Force_Vector_Field>(g);
    expect_update_keeps_the_pin<Node_Shape_Burst>(g);
    expect_update_keeps_the_pin<Node_Shape_Transform>(g);
    g.add_type<Node_Collider>(init_collider_node_info, collider_node_info);
    expect_update_keeps_the_pin<Node_Collider>(g);
    const std::vector<std::string> listed = {"shape_active", "parent_control", "position", "rotation"};
    EXPECT_EQ(node_test::entries(g.add<Node_Shape_Transform>()), listed);
}

}  // namespace
