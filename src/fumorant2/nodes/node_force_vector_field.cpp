/*
 * Fills the shared Node_Info for the vector field force, and supplies its own parameter-listing
 * and metadata procedures. The loaded vectors travel as one 'vectors' byte entry of metadata. The
 * writer views the vector array as 16-byte records of four floats. The reader takes the last such
 * entry, refuses one with more records than FGA_MAX_CELLS, and then calls summarise_vector_field.
 * At most one instance is allowed, and the grid size and bounds are kept in fixed internal rows.
 * init_force_vector_field_node_info must run before force_vector_field_node_info is read.
 */
#include "fumorant2/nodes/node_force_vector_field.h"

#include "fumorant2/nodes/transform_control.h"
#include <bit>

#include "assetry/fga.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/vector_field_data.h"
#include "graph/metadata.h"

namespace nodes {

using graph::default_value;
using graph::kind_f64;
using graph::kind_f64x3;

// Both texts say that the node's own box, not the bounds stored in the file, places the field.
constexpr Transform_Block_Texts vector_field_transform_texts = {
    .position_description = "The position of the center of the vector field bounding box in world space. Note that the "
                            "original bounds are ignored.",
    .rotation_description = "The world space orientation of the vector field, in degrees, per axis of rotation."};

graph::Node_Info force_vector_field_node_info;

namespace {

using Vector = std::array<float, 4>;
// The metadata bytes are the vectors' own: little-endian floats on the machines we run on.
static_assert(std::endian::native == std::endian::little && sizeof(Vector) == 16);

// Compares the tab name against each of the six tabs; a name that matches none appends nothing.
// The Transform tab adds scale after the shared transform entries, and the Info tab shows only
// '#vf_stats'.
void vector_field_get_parameters(graph::Node* node, std::string_view tab, Entries* res) {
    auto* field = graph::node_as<Node_Force_Vector_Field>(node);
    if (tab == "Asset") {
        append(res, {"#open_file", "force_active", "tether_shape", "show_mask", "mode", "strength", "size"});
    } else if (tab == "Transform") {
        append_transform_params(field, res);
        res->emplace_back("scale");
    } else if (tab == "Chaos") {
        append_chaos_params(res);
    } else if (tab == "Masking") {
        append_masking_params(res);
    } else if (tab == "Info") {
        res->emplace_back("#vf_stats");
    } else if (tab == "Visual") {
        append_visual_params(field, res);
    }
}

// Each record is 16 bytes, as the static_assert requires, so the entry holds 16 bytes per vector
// in array order.
void vector_field_write_metadata(graph::Node* node, graph::Metadata_Handler* handler) {
    auto* field = graph::node_as<Node_Force_Vector_Field>(node);
    graph::add_metadata_entry_for_slice(handler, "vectors", std::span<const Vector>(field->vectors));
}

// A later "vectors" entry replaces an earlier one; one with more vectors than a file may
// hold is refused before anything is allocated for it. The grid parameters are stored after
// the metadata, so the vectors are not checked against them here: the setup refuses to
// upload a grid that does not hold them.
void vector_field_read_metadata(graph::Node* node, graph::Metadata_Handler* handler) {
    auto* field = graph::node_as<Node_Force_Vector_Field>(node);
    for (const graph::Metadata_Entry& entry : *handler->entries) {
        const auto* bytes = std::get_if<graph::Metadata_Bytes>(&entry.value);
        // Entries under other keys, and 'vectors' entries that do not hold bytes, are skipped and
        // leave the vectors untouched.
        if (entry.key != "vectors" || bytes == nullptr) continue;
        // Clearing before the size check means a refused entry empties the vectors rather than
        // keeping an earlier entry's. Example: with FGA_MAX_CELLS at 100, a 1616-byte entry is 101
        // records, so it is refused and vectors stays empty; a 1600-byte entry of 100 records is
        // read.
        field->vectors = {};
        if (bytes->size() / sizeof(Vector) > size_t(assetry::FGA_MAX_CELLS)) continue;
        field->vectors = graph::metadata_records<Vector>(*bytes);
    }
    // Runs whether or not a 'vectors' entry was found; with none, the vectors already on the node
    // are kept and summarised.
    summarise_vector_field(field);
}

}  // namespace

void init_force_vector_field_node_info() {
    graph::Node_Info& info = force_vector_field_node_info;
    info = {};
    info.label = "Force: Vector Field";
    info.description =
        "This node represents an imported .fga vector field that can be used to inject custom velocities into the "
        "simulation and apply forces to particles.";
    // Only one vector field node may exist.
    info.max_instances = 1;
    info.toggleable = true;
    info.tabs = {"Asset", "Transform", "Chaos", "Masking", "Info", "Visual"};
    info.vtable.update = update_transform_control<Node_Force_Vector_Field>;
    info.vtable.get_parameters = vector_field_get_parameters;
    info.vtable.read_metadata = vector_field_read_metadata;
    info.vtable.write_metadata = vector_field_write_metadata;
    // The transform rows are split below: first their opening two rows, then this node's scale
    // row, then the rest. The split needs at least two transform rows.
    const Rows transform = force_transform_rows(vector_field_transform_texts, true);
    Rows visual = force_visual_rows(false);
    // A local copy, so only this node's visual_enable text changes.
    set_description(visual, "visual_enable",
                    "If checked, this shows the force gizmo. This is useful for debugging and understanding what the "
                    "noise looks like in 2D or 3D space.");
    // num, min_bounds and max_bounds are fixed internal rows; num defaults to a 1 by 1 by 1 grid,
    // and both bounds default to the origin.
    info.parameters = concat({
        force_chaos_rows(),
        {{.name = "filename", .label = "Filename",
          .description = "Browse and select the .fga vector field to import. Generally .fga files are made with "
                         "Curlwind.",
          .fixed = true, .default_value = graph::default_text("")},
         force_active_row(),
         force_mode_row(),
         {.name = "strength", .label = "Strength",
          .description = "The magnitude of the vector field relative to the original vector magnitude. A value larger "
                         "than 100.0 will increase the magnitude. A negative value will reverse the direction.",
          .bounds = {-1000, 1000}, .default_value = default_value(kind_f64, {100})},
         {.name = "size", .label = "Size",
          .description = "The size of the vector field bounding box in simulation space. Note that the original "
                         "bounds are ignored.",
          .unit = "m", .bounds = {0, 100}, .default_value = default_value(kind_f64x3, {10, 10, 10})}},
        Rows(transform.begin(), transform.begin() + 2),
        {{.name = "scale", .label = "Scale", .description = "The relative scale of the vector field force.",
          .bounds = {0, 5}, .default_value = default_value(kind_f64, {1})}},
        Rows(transform.begin() + 2, transform.end()),
        visual,
        {{.name = "num", .label = "Internal Num", .fixed = true, .bounds = {0, 1000},
          .default_value = default_value(graph::kind_integer3, {1, 1, 1})},
         {.name = "min_bounds", .label = "Internal min_bounds", .fixed = true, .bounds = {-1000, 1000},
          .default_value = default_value(kind_f64x3, {0, 0, 0})},
         {.name = "max_bounds", .label = "Internal max_bounds", .fixed = true, .bounds = {-1000, 1000},
          .default_value = default_value(kind_f64x3, {0, 0, 0})}},
        force_masking_rows(),
    });
    // One mask-shapes input pin; the output pin carries the vector field data.
    info.input_pins = {force_mask_shapes_pin()};
    info.output_pins = {force_output_pin("Represents vector field data.")};
}

}  // namespace nodes
