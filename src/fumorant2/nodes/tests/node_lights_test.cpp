// The lights, the skybox and the ground: their direction switch and what they list.

#include "fumorant2/nodes/node_ground.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_skybox.h"
#include "fumorant2/nodes/tests/node_fixture.h"
#include "graph/metadata.h"

namespace {

using namespace nodes;
using V3 = std::array<double, 3>;

// The registration order fixes each type's index into infos; index 1 holds the directional light's
// table, which the first test reads.
struct Lights : node_test::Graph {
    Lights() {
        add_type<Node_Light_Point>(nodes::init_light_point_node_info, nodes::light_point_node_info);
        add_type<Node_Light_Directional>(nodes::init_light_directional_node_info, nodes::light_directional_node_info);
        add_type<Node_Light_Ambient>(nodes::init_light_ambient_node_info, nodes::light_ambient_node_info);
        add_type<Node_Light_Spot>(nodes::init_light_spot_node_info, nodes::light_spot_node_info);
        add_type<Node_Ground>(nodes::init_ground_node_info, nodes::ground_node_info);
        add_type<Node_Skybox>(nodes::init_skybox_node_info, nodes::skybox_node_info);
    }
};

void expect_near3(const V3& got, const V3& want) {
    for (int i = 0; i < 3; i++) EXPECT_NEAR(got[i], want[i], 1e-4) << "component " << i;
}

TEST(Lights, NewLightsStandWhereTheirTablesPlaceThem) {
    Lights g;
    // New point and spot lights start at {0, 0, 5} and the ambient light at {0, 0, −2.5}, taken
    // from their parameter tables.
    EXPECT_EQ(g.add<Node_Light_Point>()->light_position, (V3{0, 0, 5}));
    EXPECT_EQ(g.add<Node_Light_Spot>()->light_position, (V3{0, 0, 5}));
    EXPECT_EQ(g.add<Node_Light_Ambient>()->ambient_position, (V3{0, 0, -2.5}));
    // Row 2 of the directional light's table is the remembered previous definition, so it is
    // itself a parameter row with this label.
    EXPECT_EQ(g.infos[1].parameters[2].label, "Light Dir Definition Prev");
}

// Switching to Positions places the target along the angles, at the old distance (or 10 m
// when source and target coincide); switching back to Angles reads the angles off the
// two positions. Both lights behave alike, each with its own source field.
TEST(Lights, DirectionSwitchConvertsOnceAndKeepsThePointing) {
    struct Case {
        double azimuth, elevation;
        V3 source, target, want_target;
    };
    // Each target is source + d · (−cos el · sin az, −cos el · cos az, −sin el), where d is the
    // source-to-target distance, or 10 when the two coincide. In the third case d = 10, so x = 1 −
    // 10 · cos30° = −7.66025, y = 2 and z = 3 − 10 · sin30° = −2.
    const Case cases[] = {
        {45, 45, {0, 0, 5}, {0, 0, 5}, {-5, -5, -2.07107}},
        {0, 0, {0, 0, 5}, {0, 0, 5}, {0, -10, 5}},
        {90, 30, {1, 2, 3}, {1, 2, 13}, {-7.66025, 2, -2}},
    };
    for (const Case& c : cases) {
        Lights g;
        auto* dir = g.add<Node_Light_Directional>();
        auto* spot = g.add<Node_Light_Spot>();
        dir->light_azimuth = spot->light_azimuth = c.azimuth;
        dir->light_elevation = spot->light_elevation = c.elevation;
        dir->light_source_position = spot->light_position = c.source;
        dir->light_target_position = spot->light_target_position = c.target;
        // active_part is set to 3 so the test can see the switch reset it to 0.
        dir->active_part = spot->active_part = 3;
        dir->light_dir_definition = Dir_Light_Definition_Type::Positions;
        spot->light_dir_definition = Spot_Light_Definition_Type::Positions;
        // Both nodes are updated through their own vtable, so each one runs its own switch check.
        for (graph::Node* n : {static_cast<graph::Node*>(dir), static_cast<graph::Node*>(spot)}) n->vtable->update(n);
        expect_near3(dir->light_target_position, c.want_target);
        expect_near3(spot->light_target_position, c.want_target);
        EXPECT_EQ(dir->active_part, 0);
        EXPECT_EQ(spot->active_part, 0);
        // After the switch the remembered definition equals the current one, which is why a later
        // update does not convert again.
        EXPECT_EQ(dir->light_dir_definition_prev, Dir_Light_Definition_Type::Positions);

        // A second update sees no switch: the target stays even after the angles move.
        dir->light_azimuth = 10;
        // Moving the azimuth now leaves the target in place, because no conversion happens without
        // a change of definition.
        dir->vtable->update(dir);
        expect_near3(dir->light_target_position, c.want_target);
    }

    Lights g;
    auto* dir = g.add<Node_Light_Directional>();
    dir->light_dir_definition = Dir_Light_Definition_Type::Positions;
    // Setting the previous definition to Positions by hand makes the following change to Angles a
    // switch in the other direction.
    dir->light_dir_definition_prev = Dir_Light_Definition_Type::Positions;
    dir->light_target_position = {3, 4, 0};
    dir->active_part = 2;
    dir->light_dir_definition = Dir_Light_Definition_Type::Angles;
    dir->vtable->update(dir);
    // Under the convention above, offsets of 3 in x and 4 in y need sin az = −3/5 and cos az =
    // −4/5, which gives −143.1301°. The untouched target shows that this direction writes only the
    // angles.
    EXPECT_NEAR(dir->light_azimuth, -143.1301, 1e-4);
    EXPECT_NEAR(dir->light_elevation, 45, 1e-9);
    EXPECT_EQ(dir->light_target_position, (V3{3, 4, 0}));
    EXPECT_EQ(dir->active_part, 0);
}

TEST(Lights, NoSwitchChangesNothing) {
    Lights g;
    auto* spot = g.add<Node_Light_Spot>();
    // The current and remembered definitions are left as created, so update sees no switch, and
    // all three fields, including active_part 4, must survive.
    spot->light_azimuth = 12;
    spot->light_target_position = {1, 2, 3};
    spot->active_part = 4;
    spot->vtable->update(spot);
    EXPECT_EQ(spot->light_azimuth, 12);
    EXPECT_EQ(spot->light_target_position, (V3{1, 2, 3}));
    EXPECT_EQ(spot->active_part, 4);
}

// A spot light saved in Positions mode comes back with its remembered definition at the
// record's start (Angles). The reader reads the metadata first and stores the parameters
// after it, so the hook alone cannot make the two agree.
TEST(Lights, LoadedSpotLightKeepsItsTarget) {
    Lights g;
    auto* spot = g.add<Node_Light_Spot>();
    ASSERT_NE(spot->vtable->read_metadata, nullptr);
    graph::Metadata_Handler handler;
    // read_metadata runs before the parameters change, in the order a load uses. The update that
    // follows must not treat the Positions value as a fresh switch, or it would overwrite the
    // target from the angles.
    spot->vtable->read_metadata(spot, &handler);
    spot->light_dir_definition = Spot_Light_Definition_Type::Positions;
    spot->light_target_position = {7, 8, 9};
    spot->vtable->update(spot);
    EXPECT_EQ(spot->light_target_position, (V3{7, 8, 9}));
}

TEST(Lights, ListsFollowTheChosenDefinitionAndStyle) {
    using L = std::vector<std::string>;
    Lights g;
    auto* dir = g.add<Node_Light_Directional>();
    // With no tab given, the directional light lists the angle rows in Angles mode and the two
    // position rows in Positions mode, in the same place.
    EXPECT_EQ(node_test::entries(dir), (L{"active", "light_dir_definition", "light_azimuth", "light_elevation",
                                          "light_intensity", "light_color", "light_inherit_sun"}));
    dir->light_dir_definition = Dir_Light_Definition_Type::Positions;
    EXPECT_EQ(node_test::entries(dir), (L{"active", "light_dir_definition", "light_source_position",
                                          "light_target_position", "light_intensity", "light_color",
                                          "light_inherit_sun"}));
    auto* spot = g.add<Node_Light_Spot>();
    spot->light_dir_definition = Spot_Light_Definition_Type::Positions;
    // The spot light lists its own position before the definition switch, followed by the target
    // once it is in Positions mode.
    EXPECT_EQ(node_test::entries(spot), (L{"active", "light_position", "light_dir_definition", "light_target_position",
                                           "light_intensity", "light_color", "light_cone_angle",
                                           "light_penumbra_angle", "light_bulb_size"}));

    using fumorant_simulator::Background_Style;
    using fumorant_simulator::Ground_Style;
    auto* sky = g.add<Node_Skybox>();
    // The default sky style lists five rows. None leaves only the style switch, and Shade lists
    // six rows.
    EXPECT_EQ(node_test::entries(sky), (L{"background_style", "background_atm_color", "background_intensity",
                                          "background_atm_MIE", "background_atm_RAYLEIGH"}));
    sky->background_style = Background_Style::None;
    EXPECT_EQ(node_test::entries(sky), (L{"background_style"}));
    sky->background_style = Background_Style::Shade;
    EXPECT_EQ(node_test::entries(sky).size(), 6u);

    auto* ground = g.add<Node_Ground>();
    // The ground follows the same pattern: None leaves only the style, and Uniform_Color ends with
    // its primary colour.
    EXPECT_EQ(node_test::entries(ground),
              (L{"ground_style", "ground_distance", "ground_lit_radius", "ground_shadow", "ground_scale"}));
    ground->ground_style = Ground_Style::None;
    EXPECT_EQ(node_test::entries(ground), (L{"ground_style"}));
    ground->ground_style = Ground_Style::Uniform_Color;
    EXPECT_EQ(node_test::entries(ground).back(), "ground_primary");
}

// The Skybox's "Sun" takes a directional light only.
TEST(Lights, SkyboxSunAcceptsOnlyTheDirectionalLight) {
    Lights g;
    auto* sky = g.add<Node_Skybox>();
    auto* spot = g.add<Node_Light_Spot>();
    auto* dir = g.add<Node_Light_Directional>();
    graph::Input_Pin* sun = graph::find_input_pin_by_label(sky, "Sun");
    // validate_link is asked about each light's output against the Sun input, and only the
    // directional light's result is ok.
    EXPECT_FALSE(graph::validate_link(spot->outputs[0], sun, false).ok);
    EXPECT_TRUE(graph::validate_link(dir->outputs[0], sun, false).ok);
}

}  // namespace
