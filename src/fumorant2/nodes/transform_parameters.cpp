/*
 * Fills in the eight parameter rows of the transform block for one node type. The rows come in the
 * same order as NODES_TRANSFORM_BLOCK_FIELD_NAMES, and each row's name matches one of the fields.
 * Only the two descriptions and the position default change from one node type to the next.
 * Everything else is fixed here: the units, the bounds of ±50 m and ±360°, and the inherit
 * switches that all start on.
 */
#include "fumorant2/nodes/transform_parameters.h"

#include "fumorant2/nodes/parameter_defaults.h"

namespace nodes {

void append_transform_block(std::vector<graph::Parameter_Info>* rows, const Transform_Block_Texts& texts) {
    // The position default comes from texts; shape_transform_texts leaves it at {0, 0, 0}.
    const auto& p = texts.position_default;
    // All eight rows go in with one insert at the end, so rows already in the table keep their
    // places and the block stays together.
    rows->insert(
        rows->end(),
        {
            {.name = "position", .label = "Position", .description = texts.position_description, .unit = "m",
             .bounds = {-50, 50}, .default_value = f64x3(p[0], p[1], p[2])},
            {.name = "rotation", .label = "Rotation", .description = texts.rotation_description, .unit = "°",
             .bounds = {-360, 360}, .default_value = f64x3(0, 0, 0)},
            {.name = "parent_control", .label = "Import control",
             .description = "If checked, this node's transform can be controlled by another node (for example by an "
                            "Import node).",
             .default_value = boolean(false)},
            {.name = "position_offset", .label = "Position offset",
             .description = "Additional world space position offset to the position from the control pin.",
             .unit = "m", .bounds = {-50, 50}, .default_value = f64x3(0, 0, 0)},
            {.name = "rotation_offset", .label = "Rotation offset",
             .description = "Additional world space rotation offset to the rotation from the control pin.",
             .unit = "°", .bounds = {-360, 360}, .default_value = f64x3(0, 0, 0)},
            {.name = "position_inherit", .label = "Position Inherit",
             .description = "Specify which position components to inherit.", .default_value = bool3(true, true, true)},
            {.name = "rotation_inherit", .label = "Rotation Inherit",
             .description = "Specify which rotation components to inherit.", .default_value = bool3(true, true, true)},
            {.name = "scale_inherit", .label = "Scale Inherit",
             .description = "Specify which scale components to inherit.", .default_value = bool3(true, true, true)},
        });
}

}  // namespace nodes
