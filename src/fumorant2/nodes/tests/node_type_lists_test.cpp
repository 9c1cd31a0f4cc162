// Which node types the simulation nodes' pins accept.

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/nodes/node_type_lists.h"

namespace {

using graph::type_id_from_name;

bool holds(std::span<const graph::Type_Id> list, std::string_view name) {
    return std::find(list.begin(), list.end(), type_id_from_name(name)) != list.end();
}

TEST(NodeTypeLists, SizesAndMembers) {
    nodes::init_node_type_lists();
    EXPECT_EQ(nodes::light_node_types.size(), 4u);
    EXPECT_EQ(nodes::force_node_types.size(), 6u);
    EXPECT_EQ(nodes::shape_source_node_types.size(), 8u);
    EXPECT_EQ(nodes::shape_target_node_types.size(), 12u);
    EXPECT_EQ(nodes::import_transform_target_node_types.size(), 14u);
    EXPECT_EQ(nodes::camera_node_types.size(), 1u);

    // Vorticles: a force and an Import transform target, but it takes no shapes.
    EXPECT_TRUE(holds(nodes::force_node_types, "Node_Force_Vorticles"));
    EXPECT_TRUE(holds(nodes::import_transform_target_node_types, "Node_Force_Vorticles"));
    EXPECT_FALSE(holds(nodes::shape_target_node_types, "Node_Force_Vorticles"));

    // Import's shapes go where other shapes go, Shape: Transform included, since its
    // "Shapes" input accepts Import.
    ASSERT_EQ(nodes::import_shape_target_node_types.size(), 12u);
    EXPECT_EQ(nodes::import_shape_target_node_types.back(), type_id_from_name("Node_Shape_Transform"));
    EXPECT_TRUE(std::is_permutation(nodes::shape_target_node_types.begin(), nodes::shape_target_node_types.end(),
                                    nodes::import_shape_target_node_types.begin(),
                                    nodes::import_shape_target_node_types.end()));

    // Import's "Transform" output: the 14 targets, then the two file exporters.
    const auto outputs = nodes::import_transform_output_node_types;
    ASSERT_EQ(outputs.size(), 16u);
    EXPECT_TRUE(std::equal(nodes::import_transform_target_node_types.begin(),
                           nodes::import_transform_target_node_types.end(), outputs.begin()));
    EXPECT_EQ(outputs[14], type_id_from_name("Node_Export_VDB"));
    EXPECT_EQ(outputs[15], type_id_from_name("Node_Export_Particles"));

    // Pins copy the view and share the array.
    std::span<const graph::Type_Id> copy = nodes::force_node_types;
    nodes::init_node_type_lists();
    EXPECT_EQ(copy.data(), nodes::force_node_types.data());
}

}  // namespace
