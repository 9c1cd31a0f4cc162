/*
 * Builds the shared descriptions of the four light nodes (point, directional, ambient and spot)
 * from small row helpers. It also handles switching a light's direction between angles and a
 * target position. Directional and spot lights register an update callback. When the chosen
 * definition differs from the remembered one, that callback converts the current direction into
 * the new form and records the switch. Their parameter-list callbacks show only the rows of the
 * active definition. The spot light adds a metadata hook so that the first update after loading
 * accepts the stored definition unchanged. Each init function resets its global description and
 * must run before it is read.
 */
#include "fumorant2/nodes/node_lights.h"

#include <cmath>
#include <numbers>

namespace nodes {

using graph::Node_Info;
using graph::Parameter_Info;
using graph::default_value;
using graph::kind_bool;
using graph::kind_color_rgb;
using graph::kind_f64;
using graph::kind_f64x3;

// About 57.2958. Dividing degrees by it gives radians, and multiplying radians by it gives
// degrees.
constexpr double degrees_per_radian = 180.0 / std::numbers::pi;

// Returns a unit vector, since its squared parts sum to sin²e·(sin²a+cos²a)… more exactly
// cos²e·(sin²a+cos²a) + sin²e = 1. Azimuth 0 with elevation 0 gives (0, -1, 0), and azimuth 90
// gives (-1, 0, 0). Positive elevation makes z negative. The defaults of 45/45 give (-0.5, -0.5,
// -0.7071).
std::array<double, 3> light_direction_from_angles(double azimuth, double elevation) {
    const double a = azimuth / degrees_per_radian, e = elevation / degrees_per_radian;
    return {-std::sin(a) * std::cos(e), -std::cos(a) * std::cos(e), -std::sin(e)};
}

// ---------------------------------------------------------------------------------------
// Rows the lights share

static Parameter_Info active_row() {
    return {.name = "active", .label = "Active", .description = "The light will be ignored if this is set to false.",
            .default_value = default_value(kind_bool, {1})};
}
static Parameter_Info position_row() {
    return {.name = "light_position", .label = "Position", .description = "The position of the light in world space.",
            .unit = "m",
            .bounds = {-50, 50}, .default_value = default_value(kind_f64x3, {0, 0, 5})};
}
static Parameter_Info intensity_row() {
    return {.name = "light_intensity", .label = "Light intensity", .description = "The intensity/strength of the light.",
            .bounds = {0, 50}, .default_value = default_value(kind_f64, {1})};
}
static Parameter_Info color_row() {
    return {.name = "light_color", .label = "Light color", .description = "The color that the light emits.",
            .bounds = {0, 1}, .default_value = default_value(kind_color_rgb, {1, 1, 1})};
}
// The upper bound is a parameter so the point light (100 m) and the spot light (50 m) can share
// the row with different ranges.
static Parameter_Info bulb_size_row(double max) {
    return {.name = "light_bulb_size", .label = "Bulb size", .description = "Size of the light bulb.", .unit = "m",
            .bounds = {0, max}, .default_value = default_value(kind_f64, {1})};
}
// The range and default are fixed here; only the wording differs per light.
static Parameter_Info azimuth_row(std::string_view description) {
    return {.name = "light_azimuth", .label = "Azimuth", .description = description, .unit = "°",
            .bounds = {-180, 180}, .default_value = default_value(kind_f64, {45})};
}
static Parameter_Info elevation_row(std::string_view description) {
    return {.name = "light_elevation", .label = "Elevation", .description = description, .unit = "°",
            .bounds = {-90, 90}, .default_value = default_value(kind_f64, {45})};
}
// The default equals the default light position (0, 0, 5). A fresh spot light therefore has its
// target on the light itself, which sends the first switch to Positions through the 10 m fallback
// below.
static Parameter_Info target_row(std::string_view description) {
    return {.name = "light_target_position", .label = "Target position", .description = description, .unit = "m",
            .bounds = {-50, 50}, .default_value = default_value(kind_f64x3, {0, 0, 5})};
}
static graph::Pin_Info_Base light_output(std::string_view description) {
    return {.label = "Light", .description = description};
}

// ---------------------------------------------------------------------------------------
// Direction definition switch

// Converts the direction the light had under its previous definition into the new one.
template <typename Light>
static void convert_light_direction(Light* light, const std::array<double, 3>& source) {
    // The update callback runs on every update, so the conversion happens only on the one call
    // after the user changes the definition.
    if (light->light_dir_definition == light->light_dir_definition_prev) return;
    std::array<double, 3>& target = light->light_target_position;
    // The vector from source to the current target. The Positions branch uses its length, and the
    // Angles branch reads angles off it.
    const double dx = target[0] - source[0], dy = target[1] - source[1], dz = target[2] - source[2];
    // For a spot light, its Spot_Light_Definition_Type value is compared by number against the
    // Dir_Light_Definition_Type enumerator.
    if (int(light->light_dir_definition) == int(Dir_Light_Definition_Type::Positions)) {  // same members in both types
        // Keeps the user's source-to-target distance. A target sitting on the source gives no
        // usable distance, so 10 m is used. Example: source and target both at (0, 0, 5) with
        // 45/45 angles put the new target at (-5, -5, -2.071).
        double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (length == 0) length = 10;
        const auto d = light_direction_from_angles(light->light_azimuth, light->light_elevation);
        for (int i = 0; i < 3; i++) target[i] = source[i] + length * d[i];
    } else {
        // Inverse of light_direction_from_angles. With dx = dy = -0.5, atan2 gives -135°, so
        // azimuth = 135 - 90 = 45. dz = -0.7071 over a horizontal length of 0.7071 gives elevation
        // 45. A target equal to the source makes both atan2 calls 0, giving azimuth -90 and
        // elevation 0.
        light->light_azimuth = -std::atan2(dy, dx) * degrees_per_radian - 90;
        light->light_elevation = -std::atan2(dz, std::sqrt(dx * dx + dy * dy)) * degrees_per_radian;
    }
    light->active_part = 0;
    // Recording the new definition makes later updates return early until the user switches again.
    light->light_dir_definition_prev = light->light_dir_definition;
}

// The directional light measures its direction from light_source_position.
static void directional_update(graph::Node* node) {
    auto* light = graph::node_as<Node_Light_Directional>(node);
    convert_light_direction(light, light->light_source_position);
}

static void spot_update(graph::Node* node) {
    auto* light = graph::node_as<Node_Light_Spot>(node);
    // After a load, the remembered definition is first set to the loaded one. The conversion below
    // then returns at once and does not overwrite the stored target.
    if (light->definition_just_loaded) {
        light->light_dir_definition_prev = light->light_dir_definition;
        light->definition_just_loaded = false;
    }
    // The spot light measures its direction from its own light_position.
    convert_light_direction(light, light->light_position);
}

// The remembered definition is not saved, and the reader stores the parameters only after
// the metadata; so the first update takes the loaded definition as it is instead of
// rebuilding a Positions light's target from the stored angles.
static void spot_read_metadata(graph::Node* node, graph::Metadata_Handler*) {
    // Cleared again by the next spot_update.
    graph::node_as<Node_Light_Spot>(node)->definition_just_loaded = true;
}

// ---------------------------------------------------------------------------------------
// Parameter lists

static void directional_get_parameters(graph::Node* node, std::string_view, std::vector<std::string>* res) {
    // Example with Angles: active, light_dir_definition, light_azimuth, light_elevation,
    // light_intensity, light_color, light_inherit_sun. Positions swaps the two angle rows for the
    // source and target positions.
    auto* light = graph::node_as<Node_Light_Directional>(node);
    res->insert(res->end(), {"active", "light_dir_definition"});
    if (light->light_dir_definition == Dir_Light_Definition_Type::Positions)
        res->insert(res->end(), {"light_source_position", "light_target_position"});
    else
        res->insert(res->end(), {"light_azimuth", "light_elevation"});
    res->insert(res->end(), {"light_intensity", "light_color", "light_inherit_sun"});
}

// Unlike the directional light, the position row is always listed, because it is both the light's
// location and the conversion source. Positions mode adds only the target.
static void spot_get_parameters(graph::Node* node, std::string_view, std::vector<std::string>* res) {
    auto* light = graph::node_as<Node_Light_Spot>(node);
    res->insert(res->end(), {"active", "light_position", "light_dir_definition"});
    if (light->light_dir_definition == Spot_Light_Definition_Type::Positions)
        res->push_back("light_target_position");
    else
        res->insert(res->end(), {"light_azimuth", "light_elevation"});
    res->insert(res->end(),
                {"light_intensity", "light_color", "light_cone_angle", "light_penumbra_angle", "light_bulb_size"});
}

// ---------------------------------------------------------------------------------------
// Descriptions

graph::Node_Info light_point_node_info;

void init_light_point_node_info() {
    graph::Node_Info& info = light_point_node_info;
    // Clears any earlier fill so that repeated init calls do not pile up callbacks or rows.
    info = {};
    info.label = "Light: Point";
    info.description = "This node represents a point light.";
    info.toggleable = true;
    // Registers no update or parameter-list callbacks; the point light has no direction to
    // convert.
    info.parameters = {active_row(), position_row(), intensity_row(), color_row(), bulb_size_row(100)};
    info.output_pins = {light_output("Represents point light data.")};
}

graph::Node_Info light_directional_node_info;

void init_light_directional_node_info() {
    graph::Node_Info& info = light_directional_node_info;
    info = {};
    info.label = "Light: Directional";
    info.description = "This node represent a directional light. This light type mimics the sun.";
    info.toggleable = true;
    info.vtable.update = directional_update;
    info.vtable.get_parameters = directional_get_parameters;
    // light_dir_definition_prev is a row with no label. directional_get_parameters never lists it,
    // so it is kept with the node's parameters but never shown. The spot description has no such
    // row, which is why the spot light relies on the load flag instead.
    info.parameters = {
        active_row(),
        {.name = "light_dir_definition", .label = "Direction definition",
         .description = "How is the direction determined.",
         .default_value = graph::default_enum(Dir_Light_Definition_Type::Angles)},
        {.name = "light_dir_definition_prev", .default_value = graph::default_enum(Dir_Light_Definition_Type::Angles)},
        azimuth_row("The rotation of the directional light."),
        elevation_row("The elevation of the directional light."),
        {.name = "light_source_position", .label = "Source position",
         .description = "The position of the light source in world space.", .unit = "m", .bounds = {-50, 50},
         .default_value = default_value(kind_f64x3, {0, 0, 5})},
        target_row("The position of the lights target in world space."),
        intensity_row(),
        color_row(),
        {.name = "light_inherit_sun", .label = "Inherit sun color",
         .description =
             "The percentage at which the directional light colors are inherited from the sun in the skybox. The sun "
             "changes position as this light changes position, which in turn affects the color of the sun due to "
             "light scattering in the atmosphere. This can help shade your volume more realistically similar to how "
             "a HDRI map would.",
         .unit = "%", .bounds = {-100, 300}, .enforced = graph::Bounds_Enforcement::Min,
         .default_value = default_value(kind_f64, {50})},
    };
    info.output_pins = {light_output("Represents directional light data.")};
}

graph::Node_Info light_ambient_node_info;

void init_light_ambient_node_info() {
    graph::Node_Info& info = light_ambient_node_info;
    info = {};
    info.label = "Light: Ambient";
    info.description =
        "This node represents an ambient light. Ambient light can help lighten or darken areas not affected by light, "
        "as well as increase shadowing in occluded areas.";
    info.toggleable = true;
    // Registers no callbacks: ambient light has no direction and a fixed set of rows.
    info.parameters = {
        active_row(),
        {.name = "ambient_light_intensity", .label = "Ambient intensity",
         .description = "The intensity/strength of the ambient lighting.", .bounds = {0, 10},
         .default_value = default_value(kind_f64, {0.5})},
        {.name = "ambient_color", .label = "Ambient color", .description = "The color of the ambient lighting intensity.",
         .bounds = {0, 1}, .default_value = default_value(kind_color_rgb, {1, 1, 1})},
        {.name = "ambient_occlusion_color", .label = "Occlusion color",
         .description = "The color to be used in the occluded areas.", .bounds = {0, 1},
         .default_value = default_value(kind_color_rgb, {0.35, 0.35, 0.35})},
        {.name = "ambient_shadowing", .label = "Occlusion shadow intensity",
         .description = "The intensity of the occlusion color. Higher values will result in more occlusion for the "
                        "area not exposed to the sky.",
         .unit = "%", .bounds = {0, 200}, .default_value = default_value(kind_f64, {50})},
        {.name = "ambient_inherit_sky", .label = "Inherit sky color",
         .description = "The percentage at which the sky colors are inherited from the skybox. This can help shade "
                        "your volume more realistically similar to how a HDRI map would.",
         .unit = "%", .bounds = {0, 300}, .default_value = default_value(kind_f64, {100})},
        {.name = "ambient_position", .label = "Position", .description = "The position of the light in 3D space.",
         .unit = "m", .bounds = {-50, 50}, .default_value = default_value(kind_f64x3, {0, 0, -2.5})},
    };
    info.output_pins = {light_output("Represents ambient light data.")};
}

graph::Node_Info light_spot_node_info;

void init_light_spot_node_info() {
    graph::Node_Info& info = light_spot_node_info;
    info = {};
    info.label = "Light: Spot";
    info.description = "This node represent a spot light.";
    info.toggleable = true;
    // Conversion runs through spot_update, and spot_read_metadata sets the flag that update
    // consumes.
    info.vtable.update = spot_update;
    info.vtable.get_parameters = spot_get_parameters;
    info.vtable.read_metadata = spot_read_metadata;
    // Cone and penumbra angles enforce both ends of 0..180°. The bulb size row is capped at 50 m
    // here, against 100 m for the point light.
    info.parameters = {
        active_row(),
        position_row(),
        {.name = "light_dir_definition", .label = "Direction definition",
         .description = "Method of defining the direction of the spotlight.",
         .default_value = graph::default_enum(Spot_Light_Definition_Type::Angles)},
        azimuth_row("The rotation of the light."),
        elevation_row("The elevation of the light."),
        target_row("The position of the light target in 3D space."),
        intensity_row(),
        color_row(),
        {.name = "light_cone_angle", .label = "Cone angle", .description = "The opening of the light cone in degrees.",
         .unit = "°", .bounds = {0, 180}, .enforced = graph::Bounds_Enforcement::Both,
         .default_value = default_value(kind_f64, {45})},
        {.name = "light_penumbra_angle", .label = "Penumbra angle", .description = "The angle of the penumbra.",
         .unit = "°", .bounds = {0, 180}, .enforced = graph::Bounds_Enforcement::Both,
         .default_value = default_value(kind_f64, {20})},
        {.name = "light_penumbra_ramp", .label = "Penumbra ramp", .description = "The ramp of the penumbra.",
         .bounds = {1, 10}, .default_value = default_value(kind_f64, {3})},
        bulb_size_row(50),
    };
    info.output_pins = {light_output("Represents spot light data.")};
}

}  // namespace nodes
