#pragma once
// The transform block: the eight parameters with which a node stands in the scene, on its
// own or driven through "Import control". Every node type that has the block declares its
// fields with the two macros below and puts the rows at the block's place in its table.
//
//   struct Node_Thing : graph::Node {
//       double size = 0;
//       NODES_TRANSFORM_BLOCK_FIELDS
//   };
//   FUMO_DERIVED_RECORD_FIELDS(Node_Thing, size, NODES_TRANSFORM_BLOCK_FIELD_NAMES)
//   append_transform_block(&info.parameters, shape_transform_texts);

#include <array>
#include <string_view>
#include <vector>

#include "graph/parameter_info.h"

#define NODES_TRANSFORM_BLOCK_FIELDS              \
    std::array<double, 3> position{};             \
    std::array<double, 3> rotation{};             \
    bool parent_control = false;                  \
    std::array<double, 3> position_offset{};      \
    std::array<double, 3> rotation_offset{};      \
    std::array<bool, 3> position_inherit{};       \
    std::array<bool, 3> rotation_inherit{};       \
    std::array<bool, 3> scale_inherit{};

#define NODES_TRANSFORM_BLOCK_FIELD_NAMES                                                             \
    position, rotation, parent_control, position_offset, rotation_offset, position_inherit, rotation_inherit, \
        scale_inherit

namespace nodes {

// What each node type words or sets for itself in the block.
struct Transform_Block_Texts {
    std::string_view position_description;
    std::string_view rotation_description;
    std::array<double, 3> position_default{};
};

inline constexpr Transform_Block_Texts shape_transform_texts = {"The local position of the shape.",
                                                                "The rotation, in degrees, of the shape."};

inline constexpr size_t transform_block_rows = 8;

// Appends the eight rows in block order.
void append_transform_block(std::vector<graph::Parameter_Info>* rows, const Transform_Block_Texts& texts);

}  // namespace nodes
