// The add-node categories cover every node type once; the modulator and colour lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "fumorant2/startup/node_categories.h"

namespace {

using graph::type_id_from_name;

// Every node type the application registers, by persistent name.
constexpr std::string_view registered_types[] = {
    "Node_Camera", "Node_Color_Gradient", "Node_Color_Selector", "Node_Light_Point", "Node_Light_Directional",
    "Node_Light_Ambient", "Node_Light_Spot", "Node_Simulation", "Node_Shading", "Node_Ground", "Node_Skybox",
    "Node_Volume", "Node_Scene", "Node_Emitter", "Node_Particles_Emitter", "Node_Shape_Primitive",
    "Node_Shape_Burst", "Node_Shape_Noise", "Node_Shape_Blend", "Node_Shape_Particles", "Node_Shape_Modifier",
    "Node_Shape_Transform", "Node_Import", "Node_Collider", "Node_Oscillator", "Node_Adsr", "Node_Midi",
    "Node_Cycle", "Node_Constant", "Node_Combine", "Node_Math", "Node_Time_Shift", "Node_Color",
    "Node_Force_Point", "Node_Force_Vorticles", "Node_Force_Line", "Node_Force_Toroidal",
    "Node_Force_Vector_Field", "Node_Force_Noise", "Node_Render", "Node_Export_VDB", "Node_Export_Particles",
    "Node_Camera_Utility_Look_At",
};

// Checks the add-node menu and the type lists built at start-up. The first test fills the
// categories and flattens their node types into one vector. It compares that vector, sorted, with
// the sorted ids of every registered name, so any type that is missing, listed twice or unknown
// fails. It then checks some labels, icons and the order of the categories. The second test builds
// the modulator and colour lists and checks their sizes, the prefix they share and where Midi,
// Constant and the colour nodes sit.
TEST(NodeCategories, EveryRegisteredTypeOnceWithItsIcons) {
    fumorant2::init_node_categories();
    ASSERT_EQ(fumorant2::node_categories.size(), 16u);
    std::vector<graph::Type_Id> listed;
    for (const auto& category : fumorant2::node_categories)
        listed.insert(listed.end(), category.node_types.begin(), category.node_types.end());
    std::vector<graph::Type_Id> expected;
    for (std::string_view name : registered_types) expected.push_back(type_id_from_name(name));
    // 43 is the number of names in registered_types; checking the count first stops the test
    // before the sorted comparison when a category gains or loses an entry.
    ASSERT_EQ(listed.size(), 43u);
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    // Returns a copy of the first category with that label, or a default-constructed category when
    // none matches, so a missing label makes the checks below compare against empty data instead
    // of reading past the list.
    auto find = [](std::string_view label) {
        for (const auto& category : fumorant2::node_categories)
            if (category.label == label) return category;
        return fumorant2::Node_Category{};
    };
    EXPECT_EQ(find("Color").icon, "color");
    EXPECT_EQ(find("Emitter").icon, "emitter_node_group");
    EXPECT_EQ(find("Export").icon, "export_node_group");
    EXPECT_EQ(find("Import").icon, "animation_node_small");
    EXPECT_EQ(find("Volume").icon, "volume_node_small");
    // Unlike the whole-list check above, this compares without sorting, so Node_Camera must come
    // before the look-at utility inside the Camera category.
    EXPECT_EQ(std::vector<graph::Type_Id>(find("Camera").node_types.begin(), find("Camera").node_types.end()),
              (std::vector{type_id_from_name("Node_Camera"), type_id_from_name("Node_Camera_Utility_Look_At")}));
    // The first and last labels pin both ends of the menu's order.
    EXPECT_EQ(fumorant2::node_categories.front().label, "Shape");
    EXPECT_EQ(fumorant2::node_categories.back().label, "Volume");
}

TEST(NodeCategories, ModulatorAndColourListsEndWithMidi) {
    fumorant2::init_modulator_and_color_lists();
    const auto midi = type_id_from_name("Node_Midi");
    // The modulator list has 8 entries and both colour lists have 10; the last entry of each is
    // Midi.
    ASSERT_EQ(fumorant2::modulator_node_types.size(), 8u);
    ASSERT_EQ(fumorant2::color_compatible_node_types.size(), 10u);
    ASSERT_EQ(fumorant2::color_gradient_compatible_node_types.size(), 10u);
    EXPECT_EQ(fumorant2::modulator_node_types.back(), midi);
    EXPECT_EQ(fumorant2::color_compatible_node_types.back(), midi);
    EXPECT_EQ(fumorant2::color_gradient_compatible_node_types.back(), midi);
    EXPECT_EQ(fumorant2::modulator_node_types.front(), type_id_from_name("Node_Constant"));
    // In the colour list, index 7 holds Node_Color and index 8 holds Node_Color_Selector, between
    // the shared modulators and the final Midi.
    EXPECT_EQ(fumorant2::color_compatible_node_types[7], type_id_from_name("Node_Color"));
    EXPECT_EQ(fumorant2::color_compatible_node_types[8], type_id_from_name("Node_Color_Selector"));
    EXPECT_EQ(fumorant2::color_gradient_compatible_node_types[8], type_id_from_name("Node_Color_Gradient"));
    // The first 7 modulators, from Node_Constant on, must also open the colour list in the same
    // order; the 8th modulator, Midi, is moved after the colour-specific entries instead.
    EXPECT_TRUE(std::equal(fumorant2::modulator_node_types.begin(), fumorant2::modulator_node_types.begin() + 7,
                           fumorant2::color_compatible_node_types.begin()));
}

}  // namespace
