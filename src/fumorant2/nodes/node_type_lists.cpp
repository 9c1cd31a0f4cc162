/*
 * Builds the lists of node type ids that pin descriptions use as compatible types. Each list is a
 * constexpr array of ids computed from type names. `init_node_type_lists` points the exported
 * spans at these arrays, so it has to run before any pin description copies a span; a span copied
 * earlier stays empty. The Import transform output list is the only one assembled at run time: it
 * joins two arrays in a function-local static vector.
 */
#include "fumorant2/nodes/node_type_lists.h"

#include <array>
#include <vector>

namespace nodes {

using graph::Type_Id;
using graph::type_id_from_name;

std::span<const Type_Id> light_node_types;
std::span<const Type_Id> force_node_types;
std::span<const Type_Id> shape_source_node_types;
std::span<const Type_Id> shape_target_node_types;
std::span<const Type_Id> import_shape_target_node_types;
std::span<const Type_Id> import_transform_target_node_types;
std::span<const Type_Id> camera_node_types;
std::span<const Type_Id> import_transform_output_node_types;

namespace {

constexpr Type_Id lights[] = {
    type_id_from_name("Node_Light_Point"),
    type_id_from_name("Node_Light_Directional"),
    type_id_from_name("Node_Light_Ambient"),
    type_id_from_name("Node_Light_Spot"),
};

constexpr Type_Id forces[] = {
    type_id_from_name("Node_Force_Point"),
    type_id_from_name("Node_Force_Line"),
    type_id_from_name("Node_Force_Toroidal"),
    type_id_from_name("Node_Force_Noise"),
    type_id_from_name("Node_Force_Vector_Field"),
    type_id_from_name("Node_Force_Vorticles"),
};

constexpr Type_Id shape_sources[] = {
    type_id_from_name("Node_Shape_Primitive"),
    type_id_from_name("Node_Shape_Burst"),
    type_id_from_name("Node_Shape_Noise"),
    type_id_from_name("Node_Shape_Particles"),
    type_id_from_name("Node_Shape_Modifier"),
    type_id_from_name("Node_Shape_Transform"),
    type_id_from_name("Node_Shape_Blend"),
    type_id_from_name("Node_Import"),
};

// The size is written out so that `import_shape_targets` can be built at compile time with the
// same length.
constexpr std::array<Type_Id, 12> shape_targets = {
    type_id_from_name("Node_Shape_Modifier"),
    type_id_from_name("Node_Shape_Transform"),
    type_id_from_name("Node_Shape_Blend"),
    type_id_from_name("Node_Emitter"),
    type_id_from_name("Node_Collider"),
    type_id_from_name("Node_Volume"),
    type_id_from_name("Node_Particles_Emitter"),
    type_id_from_name("Node_Force_Point"),
    type_id_from_name("Node_Force_Noise"),
    type_id_from_name("Node_Force_Line"),
    type_id_from_name("Node_Force_Vector_Field"),
    type_id_from_name("Node_Force_Toroidal"),
};

// The shape targets with Shape: Transform last: its "Shapes" input takes Import too.
constexpr std::array<Type_Id, 12> import_shape_targets = [] {
    // Every target except Shape: Transform is copied in order, and Shape: Transform goes into the
    // slot left free at the end. With twelve entries, one of them skipped, n ends at 11 and
    // targets[11] becomes Shape: Transform. This relies on Shape: Transform appearing exactly once
    // in `shape_targets`.
    std::array<Type_Id, 12> targets{};
    size_t n = 0;
    for (Type_Id type : shape_targets)
        if (type != type_id_from_name("Node_Shape_Transform")) targets[n++] = type;
    targets[n] = type_id_from_name("Node_Shape_Transform");
    return targets;
}();

// These are the types that Import's run-time pins accept; the list also seeds the Transform output
// list built below.
constexpr Type_Id import_transform_targets[] = {
    type_id_from_name("Node_Collider"),
    type_id_from_name("Node_Emitter"),
    type_id_from_name("Node_Particles_Emitter"),
    type_id_from_name("Node_Force_Line"),
    type_id_from_name("Node_Force_Noise"),
    type_id_from_name("Node_Force_Point"),
    type_id_from_name("Node_Force_Toroidal"),
    type_id_from_name("Node_Force_Vector_Field"),
    type_id_from_name("Node_Force_Vorticles"),
    type_id_from_name("Node_Shape_Burst"),
    type_id_from_name("Node_Shape_Primitive"),
    type_id_from_name("Node_Shape_Particles"),
    type_id_from_name("Node_Shape_Transform"),
    type_id_from_name("Node_Simulation"),
};

// These are appended only to the Transform output list, after the transform targets.
constexpr Type_Id file_exporters[] = {
    type_id_from_name("Node_Export_VDB"),
    type_id_from_name("Node_Export_Particles"),
};

constexpr Type_Id cameras[] = {type_id_from_name("Node_Camera")};

}  // namespace

void init_node_type_lists() {
    // Each span views a namespace-scope constexpr array, which lives for the whole program.
    light_node_types = lights;
    force_node_types = forces;
    shape_source_node_types = shape_sources;
    shape_target_node_types = shape_targets;
    import_shape_target_node_types = import_shape_targets;
    import_transform_target_node_types = import_transform_targets;
    camera_node_types = cameras;
    // Lives until the process ends, as the pins that copy the view do.
    static std::vector<Type_Id> transform_outputs;
    // `assign` replaces the contents, so a second call still leaves 14 transform targets followed
    // by the 2 exporters (16 ids) rather than appending again.
    transform_outputs.assign(std::begin(import_transform_targets), std::end(import_transform_targets));
    transform_outputs.insert(transform_outputs.end(), std::begin(file_exporters), std::end(file_exporters));
    // The exported span views the vector's current buffer.
    import_transform_output_node_types = transform_outputs;
}

}  // namespace nodes
