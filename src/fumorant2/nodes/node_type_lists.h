#pragma once
// Which node types the pins of the simulation node types accept. Each list is a view of a
// constant array; pin descriptions copy the view, so the pins of one kind share the array.
// The views are empty until the start-up initialiser calls `init_node_type_lists`.

#include <span>

#include "graph/common.h"

namespace nodes {

extern std::span<const graph::Type_Id> light_node_types;             // "Lights" of Shading
extern std::span<const graph::Type_Id> force_node_types;             // "Forces" pins
extern std::span<const graph::Type_Id> shape_source_node_types;      // every input that takes shapes
extern std::span<const graph::Type_Id> shape_target_node_types;      // every shape output
extern std::span<const graph::Type_Id> import_shape_target_node_types;     // Import's geometry and masks
extern std::span<const graph::Type_Id> import_transform_target_node_types; // Import's run-time pins
extern std::span<const graph::Type_Id> camera_node_types;            // Import's run-time camera pins
// Import's "Transform" output: the transform targets, then the two exporters of files.
extern std::span<const graph::Type_Id> import_transform_output_node_types;

void init_node_type_lists();

}  // namespace nodes
