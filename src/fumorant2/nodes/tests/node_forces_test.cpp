// What the force nodes list on their tabs, and their effective transform.

#include <algorithm>

#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/tests/node_fixture.h"

namespace {

using namespace nodes;
using fumorant_simulator::Falloff_Type;
using L = std::vector<std::string>;

// init_node_type_lists runs before the five force types are registered. The pin test below looks
// up Node_Shape_Primitive, Node_Simulation and Node_Emitter by name, and this fixture registers
// none of them.
struct Forces : node_test::Graph {
    Forces() {
        nodes::init_node_type_lists();
        add_type<Node_Force_Point>(nodes::init_force_point_node_info, nodes::force_point_node_info);
        add_type<Node_Force_Line>(nodes::init_force_line_node_info, nodes::force_line_node_info);
        add_type<Node_Force_Toroidal>(nodes::init_force_toroidal_node_info, nodes::force_toroidal_node_info);
        add_type<Node_Force_Noise>(nodes::init_force_noise_node_info, nodes::force_noise_node_info);
        add_type<Node_Force_Vector_Field>(nodes::init_force_vector_field_node_info, nodes::force_vector_field_node_info);
    }
};

TEST(Forces, PointGeneralGrowsWithTheFalloff) {
    Forces g;
    auto* point = g.add<Node_Force_Point>();
    // The base list holds the General rows of a point force with its default falloff.
    const L base = {"force_active", "tether_shape", "show_mask", "mode", "repel_strength", "divergence_rate",
                    "falloff_type"};
    EXPECT_EQ(node_test::entries(point, "General"), base);
    // A Linear falloff adds four rows after the base ones. Custom adds a fifth row,
    // falloff_exponent, which comes last.
    point->falloff_type = Falloff_Type::Linear;
    EXPECT_EQ(node_test::entries(point, "General").size(), base.size() + 4);
    point->falloff_type = Falloff_Type::Custom;
    EXPECT_EQ(node_test::entries(point, "General").size(), base.size() + 5);
    EXPECT_EQ(node_test::entries(point, "General").back(), "falloff_exponent");
}

TEST(Forces, LineSegmentRowsNeedAFalloff) {
    Forces g;
    auto* line = g.add<Node_Force_Line>();
    // use_segment is switched on, yet with the default falloff neither segment row appears, so the
    // rows depend on the falloff and not on use_segment.
    line->use_segment = true;
    L general = node_test::entries(line, "General");
    EXPECT_EQ(std::count(general.begin(), general.end(), "use_segment"), 0);
    EXPECT_EQ(std::count(general.begin(), general.end(), "segment_length"), 0);
    line->falloff_type = Falloff_Type::Quadratic;
    general = node_test::entries(line, "General");
    const auto at = std::find(general.begin(), general.end(), "falloff_type");
    // at + 3 ≤ end guarantees that at[1] and at[2] exist. If falloff_type were missing, find would
    // return end, and the assert stops the test before anything past it is read.
    ASSERT_LE(at + 3, general.end());
    EXPECT_EQ(at[1], "use_segment");
    EXPECT_EQ(at[2], "segment_length");
}

TEST(Forces, VisualTabHasOneNineOrElevenKeys) {
    Forces g;
    auto* toroidal = g.add<Node_Force_Toroidal>();
    // With visuals off, only the switch row shows.
    EXPECT_EQ(node_test::entries(toroidal, "Visual"), (L{"visual_enable"}));
    toroidal->visual_enable = true;
    L visual = node_test::entries(toroidal, "Visual");
    // Once visuals are on, the tab lists nine rows ending in the arrow thickness and the limit.
    // The _2D_Grid mode lists eleven rows and ends in the heatmap and the limit instead.
    EXPECT_EQ(visual.size(), 9u);
    EXPECT_EQ(L(visual.end() - 2, visual.end()), (L{"visual_arrow_thiccness", "visual_limit"}));
    toroidal->visual_mode = fumorant_simulator::Vector_Grid_Vis_Mode::_2D_Grid;
    visual = node_test::entries(toroidal, "Visual");
    EXPECT_EQ(visual.size(), 11u);
    EXPECT_EQ(L(visual.end() - 2, visual.end()), (L{"visual_heatmap", "visual_limit"}));
}

TEST(Forces, OtherTabs) {
    Forces g;
    auto* noise = g.add<Node_Force_Noise>();
    // A tab the node lacks, or a name that no node uses, yields an empty list rather than an
    // error.
    EXPECT_TRUE(node_test::entries(noise, "Chaos").empty());
    EXPECT_TRUE(node_test::entries(noise, "Nonsense").empty());
    // The General tab of the noise force ends with the "#noise_force_preview" row.
    EXPECT_EQ(node_test::entries(noise, "General").back(), "#noise_force_preview");
    EXPECT_EQ(node_test::entries(noise, "Masking"),
              (L{"weighting_constant", "weighting_velocity", "weighting_temperature", "weighting_smoke", "smoke_range",
                 "temperature_range"}));
    auto* line = g.add<Node_Force_Line>();
    // The line force does have a Chaos tab, and it holds these four rows.
    EXPECT_EQ(node_test::entries(line, "Chaos"), (L{"chaos_scale", "chaos_speed", "chaos_intensity", "chaos_seed"}));
}

// Until Import control is wired the effective transform is the own one; the tab shows the
// pose in force while control is switched on.
TEST(Forces, TransformFollowsTheOwnPose) {
    Forces g;
    auto* point = g.add<Node_Force_Point>();
    point->position = {1, 2, 3};
    // update copies the node's own position into transform, the effective pose.
    point->vtable->update(point);
    EXPECT_EQ(point->transform.position, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(node_test::entries(point, "Transform"), (L{"parent_control", "position"}));
    // Turning parent_control on replaces the editable position row with a text row showing the
    // pose in force. It also adds the three inherit switches and an offset.
    point->parent_control = true;
    EXPECT_EQ(node_test::entries(point, "Transform"),
              (L{"parent_control", "#text Position: x: 1.000 m, y: 2.000 m, z: 3.000 m", "position_inherit",
                 "rotation_inherit", "scale_inherit", "position_offset"}));

    auto* noise = g.add<Node_Force_Noise>();
    noise->rotation = {0, 0, 90};
    noise->vtable->update(noise);
    // The noise force also carries a rotation, which is copied the same way and listed as a third
    // Transform row.
    EXPECT_EQ(noise->transform.rotation, (std::array<double, 3>{0, 0, 90}));
    EXPECT_EQ(node_test::entries(noise, "Transform"), (L{"parent_control", "position", "rotation"}));
}

TEST(Forces, PinsAcceptShapesAndFeedEmittersAndTheSimulation) {
    Forces g;
    auto* line = g.add<Node_Force_Line>();
    // Input 0 is the mask input, and pin_accepts_type asks whether a node type may connect to it.
    const graph::Pin_Info_Base* mask = line->inputs[0]->info;
    EXPECT_EQ(mask->label, "Mask Shapes");
    EXPECT_TRUE(graph::pin_accepts_type(mask, graph::type_id_from_name("Node_Shape_Primitive")));
    EXPECT_FALSE(graph::pin_accepts_type(mask, graph::type_id_from_name("Node_Simulation")));
    // Output 0 accepts both the simulation type and the emitter type.
    EXPECT_TRUE(graph::pin_accepts_type(line->outputs[0]->info, graph::type_id_from_name("Node_Simulation")));
    EXPECT_TRUE(graph::pin_accepts_type(line->outputs[0]->info, graph::type_id_from_name("Node_Emitter")));
}

}  // namespace
