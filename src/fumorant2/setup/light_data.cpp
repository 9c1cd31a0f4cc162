/*
 * Turns the four light node types into the simulator's Light_Data variants, converting double
 * parameters to float. A directional or spot light that is defined by positions gets its azimuth
 * and elevation from the direction between those positions, not from the node's stored angles.
 * is_light_node and light_data_from_node test the same four types.
 */
#include "fumorant2/setup/light_data.h"

#include <cmath>

#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/setup/shading_values.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

std::array<float, 2> light_angles_from_direction(std::array<double, 3> d) {
    // Degrees per radian, 180 / pi.
    constexpr double degrees = 57.29577951308232;
    // The sign of the angle is flipped and it is shifted by -90. For d = (0, -1, 0) the result is
    // -(-90) - 90 = 0, and for d = (1, 0, 0) it is -0 - 90 = -90.
    const double azimuth = -std::atan2(d[1], d[0]) * degrees - 90;
    // A downward direction gives a positive elevation: d = (0, 0, -1) gives -atan2(-1, 0) = 90
    // degrees. A zero vector gives azimuth -90 and elevation 0.
    const double elevation = -std::atan2(d[2], std::sqrt(d[0] * d[0] + d[1] * d[1])) * degrees;
    return {float(azimuth), float(elevation)};
}

namespace {

// The vector from `from` to `to`, which is the direction the light shines.
std::array<double, 3> difference(const std::array<double, 3>& to, const std::array<double, 3>& from) {
    return {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
}

template <typename T>
bool is(const graph::Node* node) {
    return node->info->type == graph::type_id_of<T>;
}

fs::Directional_Light_Data directional(const nodes::Node_Light_Directional& n) {
    fs::Directional_Light_Data d{.azimuth = float(n.light_azimuth),
                                 .elevation = float(n.light_elevation),
                                 .intensity = float(n.light_intensity),
                                 .color = as_float(n.light_color.rgb),
                                 .inherit_sun = float(n.light_inherit_sun)};
    // The definition the node's editor last settled decides.
    if (n.light_dir_definition_prev == nodes::Dir_Light_Definition_Type::Positions) {
        // The light shines from the source position toward the target position.
        auto [azimuth, elevation] =
            light_angles_from_direction(difference(n.light_target_position, n.light_source_position));
        d.azimuth = azimuth;
        d.elevation = elevation;
    }
    return d;
}

fs::Spot_Light_Data spot(const nodes::Node_Light_Spot& n) {
    fs::Spot_Light_Data d{.position = as_float(n.light_position),
                          .azimuth = float(n.light_azimuth),
                          .elevation = float(n.light_elevation),
                          .cone_angle = float(n.light_cone_angle),
                          .penumbra_ramp = float(n.light_penumbra_ramp),
                          .penumbra_angle = float(n.light_penumbra_angle),
                          .intensity = float(n.light_intensity),
                          .bulb_size = float(n.light_bulb_size),
                          .color = as_float(n.light_color.rgb)};
    // A spot light uses its own position as the source, so no separate source position is read.
    if (n.light_dir_definition_prev == nodes::Spot_Light_Definition_Type::Positions) {
        auto [azimuth, elevation] = light_angles_from_direction(difference(n.light_target_position, n.light_position));
        d.azimuth = azimuth;
        d.elevation = elevation;
    }
    return d;
}

}  // namespace

bool is_light_node(const graph::Node* node) {
    return is<nodes::Node_Light_Point>(node) || is<nodes::Node_Light_Directional>(node) ||
           is<nodes::Node_Light_Ambient>(node) || is<nodes::Node_Light_Spot>(node);
}

// Each branch calls node_as only after the type id has matched, and the order of the tests does
// not matter because the types do not overlap.
std::optional<fs::Light_Data> light_data_from_node(graph::Node* node) {
    if (is<nodes::Node_Light_Point>(node)) {
        const auto& n = *graph::node_as<nodes::Node_Light_Point>(node);
        return fs::Point_Light_Data{.position = as_float(n.light_position),
                                    .intensity = float(n.light_intensity),
                                    .bulb_size = float(n.light_bulb_size),
                                    .color = as_float(n.light_color.rgb)};
    }
    if (is<nodes::Node_Light_Directional>(node)) return directional(*graph::node_as<nodes::Node_Light_Directional>(node));
    if (is<nodes::Node_Light_Ambient>(node)) {
        const auto& n = *graph::node_as<nodes::Node_Light_Ambient>(node);
        return fs::Ambient_Light_Data{.light_intensity = float(n.ambient_light_intensity),
                                      .color = as_float(n.ambient_color.rgb),
                                      .shadowing = float(n.ambient_shadowing),
                                      .occlusion_color = as_float(n.ambient_occlusion_color.rgb),
                                      .inherit_sky = float(n.ambient_inherit_sky)};
    }
    if (is<nodes::Node_Light_Spot>(node)) return spot(*graph::node_as<nodes::Node_Light_Spot>(node));
    return std::nullopt;
}

}  // namespace fumorant2
