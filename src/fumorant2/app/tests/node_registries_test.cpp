// The node types as start-up registers them, and how the UI shows each.

#include <gtest/gtest.h>

#include <array>
#include <algorithm>

#include "fumorant2/app/ui_node_registry.h"
#include "fumorant2/startup/node_categories.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/startup/startup.h"
#include "tessel/builtin_icons.h"

namespace fumorant2 {
namespace {

// One expected type: its registered name and UI label. The table's order is also the expected
// registration order.
struct Named_Type {
    std::string_view name, label;
};

// The registered names (the identifiers inside project files) with their labels.
constexpr std::array<Named_Type, 43> program_node_types{{
    {"Node_Camera", "Camera"},
    {"Node_Color_Gradient", "Color: Gradient"},
    {"Node_Color_Selector", "Color Selector"},
    {"Node_Light_Point", "Light: Point"},
    {"Node_Light_Directional", "Light: Directional"},
    {"Node_Light_Ambient", "Light: Ambient"},
    {"Node_Light_Spot", "Light: Spot"},
    {"Node_Simulation", "Simulation"},
    {"Node_Shading", "Shading"},
    {"Node_Ground", "Ground"},
    {"Node_Skybox", "Skybox"},
    {"Node_Volume", "Volume Processing"},
    {"Node_Scene", "Scene"},
    {"Node_Emitter", "Emitter: Volume"},
    {"Node_Particles_Emitter", "Emitter: Particles"},
    {"Node_Shape_Primitive", "Shape: Primitive"},
    {"Node_Shape_Burst", "Shape: Burst"},
    {"Node_Shape_Noise", "Shape: Noise"},
    {"Node_Shape_Blend", "Shape: Blend"},
    {"Node_Shape_Particles", "Shape: Particles"},
    {"Node_Shape_Modifier", "Shape: Modifier"},
    {"Node_Shape_Transform", "Shape: Transform"},
    {"Node_Import", "Import"},
    {"Node_Collider", "Collider"},
    {"Node_Oscillator", "Mod: Oscillator"},
    {"Node_Adsr", "Mod: ADSR"},
    {"Node_Midi", "Mod: MIDI"},
    {"Node_Cycle", "Mod: Cycle"},
    {"Node_Constant", "Mod: Constant"},
    {"Node_Combine", "Mod: Combine"},
    {"Node_Math", "Mod: Math"},
    {"Node_Time_Shift", "Mod: Time Shift"},
    {"Node_Color", "Color: Constant"},
    {"Node_Force_Point", "Force: Point"},
    {"Node_Force_Vorticles", "Force: Vorticles"},
    {"Node_Force_Line", "Force: Line"},
    {"Node_Force_Toroidal", "Force: Toroidal"},
    {"Node_Force_Vector_Field", "Force: Vector Field"},
    {"Node_Force_Noise", "Force: Noise"},
    {"Node_Render", "Render"},
    {"Node_Export_VDB", "Export: VDB"},
    {"Node_Export_Particles", "Export: Particles"},
    {"Node_Camera_Utility_Look_At", "Camera: Look At"},
}};

struct Node_Registries : ::testing::Test {
    // Runs once before the suite's first test, ahead of every fixture constructor.
    static void SetUpTestSuite() { init_package_globals(); }
    graph::Registry registry;
    UI_Node_Registry ui;
    // Each test gets registries of its own, filled here and freed in the destructor, UI first.
    Node_Registries() {
        nodes::register_all_node_types(registry);
        init_ui_node_registry(ui);
    }
    // NothingIsFoundAfterTheRegistriesAreFreed frees both itself, so for that test these calls
    // meet registries already emptied.
    ~Node_Registries() override {
        fini_ui_node_registry(ui);
        graph::registry_fini(registry);
    }
};

TEST_F(Node_Registries, EveryRegisteredTypeIsAProgramTypeUnderItsNameAndLabel) {
    // Element i of the registration order must be the id of table entry i, so reordering either
    // the registration or the table fails here.
    ASSERT_EQ(registry.registration_order.size(), program_node_types.size());
    for (size_t i = 0; i < program_node_types.size(); ++i)
        EXPECT_EQ(registry.registration_order[i], graph::type_id_from_name(program_node_types[i].name)) << i;
    // Equal sizes: the name map holds as many entries as there are registered types.
    EXPECT_EQ(registry.node_string_type_map.size(), registry.node_traits.size());
    for (const auto& [type, traits] : registry.node_traits) {
        // The projection compares traits.name with each entry's name field, so an unlisted type
        // fails the next assertion.
        auto it = std::ranges::find(program_node_types, traits.name, &Named_Type::name);
        ASSERT_NE(it, program_node_types.end()) << traits.name;
        EXPECT_EQ(traits.info->label, it->label) << traits.name;
        // The lookup by name and the id computed from the name must both give the key the traits
        // are stored under.
        EXPECT_EQ(graph::find_node_type_by_name(registry, traits.name), type);
        EXPECT_EQ(type, graph::type_id_from_name(traits.name)) << traits.name;
    }
}

TEST_F(Node_Registries, UiEntriesForEveryProgramTypeAndNoOther) {
    // Together with the containment loop below, an equal count means the UI holds exactly the
    // registered types.
    EXPECT_EQ(ui.types.size(), program_node_types.size());
    for (const Named_Type& t : program_node_types) {
        const UI_Node_Info info = find_ui_node_info(ui, graph::type_id_from_name(t.name));
        EXPECT_FALSE(info.icon.empty()) << t.name;
    }
    // Every registered type finds its entry.
    for (const auto& [type, traits] : registry.node_traits) EXPECT_TRUE(ui.types.contains(type)) << traits.name;
    // The add-node menu offers the program's categories.
    EXPECT_EQ(ui.categories.data(), node_categories.data());
    // With the data pointer equal, an equal size makes both name the same elements.
    EXPECT_EQ(ui.categories.size(), node_categories.size());
}

TEST_F(Node_Registries, EveryIconHasBothSizesInTheBuiltInSet) {
    // A match is a built-in icon file whose name begins with the given name and a dot, so
    // "render_node_small.png" counts while "render_node_smaller.png" does not.
    auto built_in = [](const std::string& name) {
        const std::span<const tessel::Icon_File> table(tessel::builtin_icon_table, tessel::builtin_icon_table_count);
        return std::ranges::any_of(table, [&](const tessel::Icon_File& f) { return f.name.starts_with(name + "."); });
    };
    for (const auto& [type, info] : ui.types) {
        EXPECT_TRUE(built_in(std::string(info.icon) + "_small")) << info.icon;
        EXPECT_TRUE(built_in(std::string(info.icon) + "_large")) << info.icon;
    }
}

// Icons and colours come from a table, not from the type's name: Node_Scene takes the Render
// colour and Node_Render the Export one. An unknown type gets an empty icon and the Text colour.
TEST_F(Node_Registries, UiEntriesFollowTheTableNotTheNames) {
    auto entry = [&](std::string_view name) { return find_ui_node_info(ui, graph::type_id_from_name(name)); };
    struct Case {
        std::string_view type, icon;
        tessel::Color_Id color;
    };
    const Case cases[] = {
        {"Node_Camera_Utility_Look_At", "camera_node", tessel::Color_Id::Node_Camera},
        {"Node_Scene", "scene_node", tessel::Color_Id::Node_Render},
        {"Node_Render", "render_node", tessel::Color_Id::Node_Export},
        {"Node_Midi", "midi_keyboard_node", tessel::Color_Id::Node_Primitive3},
        {"Node_Color", "color_node", tessel::Color_Id::Node_Gradient},
        {"Node_Volume", "volume_node", tessel::Color_Id::Node_Primitive2},
        {"Node_Not_A_Type", "", tessel::Color_Id::Text},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entry(c.type).icon, c.icon) << c.type;
        EXPECT_EQ(entry(c.type).color, c.color) << c.type;
    }
}

// Frees both registries before looking: the name lookup then gives nullopt and the traits lookup
// nullptr.
TEST_F(Node_Registries, NothingIsFoundAfterTheRegistriesAreFreed) {
    fini_ui_node_registry(ui);
    graph::registry_fini(registry);
    EXPECT_TRUE(ui.types.empty());
    EXPECT_TRUE(ui.categories.empty());
    EXPECT_EQ(graph::find_node_type_by_name(registry, "Node_Camera"), std::nullopt);
    EXPECT_EQ(graph::find_node_traits(registry, graph::type_id_from_name("Node_Camera")), nullptr);
}

}  // namespace
}  // namespace fumorant2
