// Every node type as the program registers it: the fixed order, each type's persistent
// name, parameter count, tabs and flags, and the link rules the registered pins give.

#include <gtest/gtest.h>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_vorticles.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "node_project.h"

namespace {

using test_nodes::Project;
using Tabs = std::vector<std::string>;

// Tab lists shared by all modulator rows and by the point, line and toroidal forces.
const Tabs modulator_tabs = {"Output", "Main"};
const Tabs transform_tabs = {"General", "Transform", "Chaos", "Masking", "Visual"};

// One expected registration. The defaults fit most rows, so a row spells out only what differs:
// max_instances 0, toggleable, and not an exporter.
struct Row {
    std::string_view name;
    // Compared with Node_Info::parameter_count, not with the tab contents.
    int64_t parameters;
    // These are the tabs get_tabs returns on a live node, not the tabs stored in Node_Info.
    Tabs tabs;  // as a new node lists them
    int64_t max_instances = 0;
    bool toggleable = true;
    bool exporter = false;
};

// In registration order.
const Row rows[] = {
    {"Node_Camera", 25, {"General", "Transform", "Display", "Preview", "Backplate"}, 0, false},
    {"Node_Color_Gradient", 1, {}, 0, false},
    {"Node_Color_Selector", 1, {}, 0, false},
    {"Node_Light_Point", 5, {}},
    {"Node_Light_Directional", 10, {}},
    {"Node_Light_Ambient", 7, {}},
    {"Node_Light_Spot", 12, {}},
    {"Node_Simulation",
     131,
     {"Domain", "Simulation", "Time Control", "Projection", "Combustion", "Dissipation", "Diffusion", "Vorticity",
      "Force", "Wind", "Shredding", "Mask", "Visual", "Particles"},
     1,
     false},
    {"Node_Shading",
     88,
     {"Lighting", "Scattering", "Emissive masking", "Flames", "Smoke", "Fuel", "Rendering"},
     1,
     false},
    {"Node_Ground", 7, {}},
    {"Node_Skybox", 9, {}},
    {"Node_Volume", 104, {"Post Process", "Post Modulation 1", "Slicing Mask"}, 1, false},
    {"Node_Scene", 55, {"Tonemapping", "Colors", "Vignetting", "Style"}, 1, false},
    {"Node_Emitter", 40, {"Activity", "Transform", "Emission", "Pressure", "Forces", "Visuals"}, 8},
    {"Node_Particles_Emitter",
     103,
     {"Emission", "Transform", "Freeze", "Life", "Initial forces", "Active forces", "Collisions", "Shape", "Rendering",
      "Injection"}},
    {"Node_Shape_Primitive", 41, {"General", "Transform"}},
    {"Node_Shape_Burst", 34, {"Main", "Transform", "Positions", "Shapes"}},
    {"Node_Shape_Noise", 9, {}},
    {"Node_Shape_Blend", 7, {}},
    {"Node_Shape_Particles", 65, {"Main", "Transform", "Emission", "Motion", "Shape", "Collisions"}},
    {"Node_Shape_Modifier", 8, {}},
    {"Node_Shape_Transform", 9, {}},
    {"Node_Import",
     58,
     {"Asset", "Animations", "Transform", "Playback", "Simulation", "Rendering", "Control", "Mask 1", "Mask 2",
      "Mask 3", "Mask 4"}},
    {"Node_Collider", 19, {"General", "Transform", "Physics", "Visuals"}, 8},
    {"Node_Oscillator", 8, modulator_tabs},
    {"Node_Adsr", 8, modulator_tabs},
    {"Node_Midi", 15, modulator_tabs},
    {"Node_Cycle", 5, modulator_tabs},
    {"Node_Constant", 5, modulator_tabs},
    {"Node_Combine", 2, modulator_tabs},
    {"Node_Math", 6, modulator_tabs},
    {"Node_Time_Shift", 2, modulator_tabs},
    {"Node_Color", 1, {}, 0, false},
    {"Node_Force_Point", 43, transform_tabs},
    {"Node_Force_Vorticles",
     56,
     {"Main", "Transform", "Position", "Orientation", "Life", "Force", "Size", "Visual"},
     1},
    {"Node_Force_Line", 49, transform_tabs},
    {"Node_Force_Toroidal", 48, transform_tabs},
    {"Node_Force_Vector_Field", 43, {"Asset", "Transform", "Chaos", "Masking", "Info", "Visual"}, 1},
    {"Node_Force_Noise", 42, {"General", "Transform", "Masking", "Visual"}},
    {"Node_Render", 60, {"Render Passes", "Export", "Render Settings"}, 0, false, true},
    {"Node_Export_VDB", 31, {"Export", "Controls", "Advanced"}, 0, false, true},
    {"Node_Export_Particles", 17, {"Export", "Controls"}, 0, false, true},
    {"Node_Camera_Utility_Look_At", 7, {}, 0, false},
};

// Row i must match registration_order[i]. A type added to or moved in the registration order needs
// its row at the same index here, or every later row fails.
TEST(Registration, EveryTypeInOrder) {
    Project p;
    // ASSERT rather than EXPECT, because the loop indexes registration_order by the row count.
    ASSERT_EQ(p.registry.registration_order.size(), std::size(rows));
    EXPECT_EQ(p.registry.node_traits.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        const graph::Type_Id id = p.registry.registration_order[i];
        const graph::Node_Traits* traits = graph::find_node_traits(p.registry, id);
        ASSERT_NE(traits, nullptr) << r.name;
        EXPECT_EQ(traits->name, r.name) << i;
        EXPECT_EQ(traits->info->parameter_count, r.parameters) << r.name;
        EXPECT_EQ(traits->info->max_instances, r.max_instances) << r.name;
        EXPECT_EQ(traits->info->toggleable, r.toggleable) << r.name;
        EXPECT_EQ(traits->info->exporter, r.exporter) << r.name;
        EXPECT_FALSE(traits->info->unique) << r.name;
        EXPECT_TRUE(traits->info->known_issues.empty()) << r.name;
        // Node_Simulation is the only type whose tab_descriptions may be non-empty; every other
        // type must have none.
        EXPECT_EQ(traits->info->tab_descriptions.empty(), r.name != "Node_Simulation") << r.name;
        // Each type is instantiated and added to the project's context so get_tabs runs on a real
        // node of that type.
        graph::Node* node = graph::new_node(&p.registry, id);
        graph::add_node_without_selecting(p.ctx, node);
        Tabs tabs;
        node->vtable->get_tabs(node, &tabs);
        EXPECT_EQ(tabs, r.tabs) << r.name;
    }
    // The camera's backplate images and the import's meshes and caches.
    EXPECT_EQ(graph::get_all_importable_file_extensions(p.registry).size(), 8u);
}

// For these two lights, the update, parameter and tab procedures must be the registry's defaults,
// compared as function pointers. The modulator-output and metadata hooks must stay null.
TEST(Registration, ProceduresTheLightsLeaveOpen) {
    Project p;
    for (std::string_view name : {"Node_Light_Point", "Node_Light_Ambient"}) {
        const graph::Node_Vtable& v = graph::find_node_traits(p.registry, graph::type_id_from_name(name))->info->vtable;
        const graph::Node_Vtable& d = p.registry.node_default_vtable;
        EXPECT_EQ(v.update, d.update) << name;
        EXPECT_EQ(v.get_parameters, d.get_parameters) << name;
        EXPECT_EQ(v.get_tabs, d.get_tabs) << name;
        EXPECT_EQ(v.modulator_output, nullptr) << name;
        EXPECT_EQ(v.read_metadata, nullptr) << name;
        EXPECT_EQ(v.write_metadata, nullptr) << name;
    }
}

// Node_Simulation allows one enabled instance and Node_Emitter allows eight. can_add_node_of_type
// is asked before and after the limit is reached.
TEST(Registration, InstanceLimit) {
    Project p;
    const graph::Type_Id simulation = graph::type_id_of<nodes::Node_Simulation>;
    EXPECT_TRUE(graph::can_add_node_of_type(p.ctx, simulation).ok);
    auto* first = p.add<nodes::Node_Simulation>();
    EXPECT_FALSE(graph::can_add_node_of_type(p.ctx, simulation).ok);
    // Only enabled nodes count.
    first->disabled = true;
    // The disabled first simulation no longer counts, so a second may be added.
    EXPECT_TRUE(graph::can_add_node_of_type(p.ctx, simulation).ok);
    // Seven emitters leave room for the eighth. After the eighth is added, the check fails.
    for (int i = 0; i < 7; ++i) p.add<nodes::Node_Emitter>();
    EXPECT_TRUE(graph::can_add_node_of_type(p.ctx, graph::type_id_of<nodes::Node_Emitter>).ok);
    p.add<nodes::Node_Emitter>();
    EXPECT_FALSE(graph::can_add_node_of_type(p.ctx, graph::type_id_of<nodes::Node_Emitter>).ok);
}

// validate_link reports which side refused the link. The input pin's type list rejecting the
// source node gives "Node is not compatible with input pin". The output pin's list rejecting the
// target node gives "Output pin is not compatible with node". An empty reason means the link is
// allowed.
TEST(Registration, LinksThePinListsRefuse) {
    Project p;
    struct Case {
        std::string_view what;
        graph::Output_Pin* output;
        graph::Input_Pin* input;
        std::string_view reason;  // empty: allowed
    };
    auto* spot = p.add<nodes::Node_Light_Spot>();
    auto* shading = p.add<nodes::Node_Shading>();
    auto* skybox = p.add<nodes::Node_Skybox>();
    auto* modifier = p.add<nodes::Node_Shape_Modifier>();
    auto* blend = p.add<nodes::Node_Shape_Blend>();
    auto* emitter = p.add<nodes::Node_Particles_Emitter>();
    auto* vorticles = p.add<nodes::Node_Force_Vorticles>();
    // Pins are found by label, so renaming "Mask Shapes" breaks the lookup.
    graph::Input_Pin* masks = graph::find_input_pin_by_label(emitter, "Mask Shapes");
    const Case cases[] = {
        {"spot light to the shading's lights", spot->outputs[0], graph::find_input_pin_by_label(shading, "Lights"), ""},
        {"spot light to the skybox's sun", spot->outputs[0], graph::find_input_pin_by_label(skybox, "Sun"),
         "Node is not compatible with input pin"},
        {"modifier to a particle emitter's masks", modifier->outputs[0], masks,
         "Output pin is not compatible with node"},
        {"blend to a particle emitter's masks", blend->outputs[0], masks, ""},
    };
    for (const Case& c : cases) {
        const graph::Link_Check check = graph::validate_link(c.output, c.input, false);
        EXPECT_EQ(check.ok, c.reason.empty()) << c.what;
        EXPECT_EQ(check.reason, c.reason) << c.what;
    }
    // Vorticles is registered with no input pins at all.
    EXPECT_TRUE(vorticles->inputs.empty());
}

// Only three Simulation tabs carry description texts. The sizes are character counts of the exact
// strings.
TEST(Registration, TabTextsAndMasterScaleTexts) {
    Project p;
    auto* sim = p.add<nodes::Node_Simulation>();
    const auto& texts = sim->info->tab_descriptions;
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts.at("Projection").size(), 634u);
    EXPECT_TRUE(texts.at("Projection").ends_with("good starting point for further tweaking. "));
    EXPECT_EQ(texts.at("Dissipation").size(), 720u);
    EXPECT_EQ(texts.at("Diffusion").size(), 719u);
    EXPECT_FALSE(texts.contains("Domain"));

    auto* import = p.add<nodes::Node_Import>();
    const std::vector<std::string> scale =
        graph::get_parameter_enum_strings(import, p.id(import, "curr_xform.master_scale"));
    // Nine steps by powers of ten, from × 0.0001 to × 10000, written with the multiplication sign.
    EXPECT_EQ(scale, (std::vector<std::string>{"\u00d7 0.0001", "\u00d7 0.001", "\u00d7 0.01", "\u00d7 0.1", "\u00d7 1",
                                               "\u00d7 10", "\u00d7 100", "\u00d7 1000", "\u00d7 10000"}));
    // The enum value of a new import node is used as an index, and must land on the middle step, ×
    // 1 at index 4.
    EXPECT_EQ(scale[size_t(import->curr_xform.master_scale)], "\u00d7 1");
}

}  // namespace
