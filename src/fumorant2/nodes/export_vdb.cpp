/*
 * Builds the VDB exporter's parameter table, its list of keys for each tab, the path of each
 * frame's file, and the global Node_Info that ties these together. init_export_vdb_node_info fills
 * export_vdb_node_info, so it must run before anything reads that info. The tab lists name keys
 * from the table that export_vdb_parameters returns, along with entries that begin with '#' and
 * match no row there. The Advanced tab reads the node's current remap_values, so what it shows
 * follows that field.
 */
#include "fumorant2/nodes/export_vdb.h"

#include "fumorant2/nodes/export_rows.h"
#include "fumorant2/nodes/parameter_defaults.h"

namespace nodes {

namespace {

using fumorant_simulator::VDB_Grid_Class;

// A checkbox row whose default is the given flag. The table turns density and flames on, and the
// other quantities off.
graph::Parameter_Info switch_row(std::string_view name, std::string_view label, std::string_view description,
                                 bool on) {
    return {.name = name, .label = label, .description = description, .fixed = true, .default_value = boolean(on)};
}

// A text row whose default is the grid name written into the file, for example "density".
graph::Parameter_Info grid_name_row(std::string_view name, std::string_view label, std::string_view description,
                                    std::string_view grid) {
    return {.name = name, .label = label, .description = description, .fixed = true,
            .default_value = graph::default_text(grid)};
}

// Every grid class row starts at VDB_Grid_Class::Unknown. The caller cannot choose this default.
graph::Parameter_Info grid_class_row(std::string_view name, std::string_view label, std::string_view description) {
    return {.name = name, .label = label, .description = description, .fixed = true,
            .default_value = graph::default_enum(VDB_Grid_Class::Unknown)};
}

// A range row with no description and no enforcement flag. The minimum defaults to 0.002, the same
// value as the threshold default. The maximum default is separate from the upper bound:
// temperature gets a default of 0.002 to 5000 inside bounds of 0 to 10000.
graph::Parameter_Info range_row(std::string_view name, std::string_view label, double max, double bound) {
    return {.name = name, .label = label, .fixed = true, .bounds = {0, bound}, .default_value = min_max(0.002, max)};
}

}  // namespace

// Each row's name matches a field of Node_Export_VDB with the same name. The fields
// apply_imported_mesh_transform, num_exported_frames and ready_for_export have no row.
std::vector<graph::Parameter_Info> export_vdb_parameters() {
    return {
        switch_row("export_density", "Export density", "If checked, the smoke density will be exported.", true),
        switch_row("export_temperature", "Export temperature", "If checked, the temperature will be exported.", false),
        switch_row("export_fuel", "Export fuel", "If checked, the fuel density will be exported.", false),
        switch_row("export_flames", "Export flames", "If checked, the flames density will be exported.", true),
        switch_row("export_velocity", "Export velocity", "If checked, the velocities will be exported.", false),
        grid_name_row("density_name", "Density name", "The name of the density grid in the VDB file.", "density"),
        grid_name_row("temperature_name", "Temperature name", "The name of the temperature grid in the VDB file.",
                      "temperature"),
        grid_name_row("fuel_name", "Fuel name", "The name of the fuel grid in the VDB file.", "fuel"),
        grid_name_row("flames_name", "Flames name", "The name of the flames grid in the VDB file.", "flames"),
        grid_name_row("velocity_name", "Velocity name", "The name of the velocity grid in the VDB file.", "velocity"),
        grid_class_row("density_grid_class", "Density grid class", "Grid class to use for VDB grid"),
        grid_class_row("temperature_grid_class", "Temperature grid class",
                       "Grid class to use for the temperature VDB grid"),
        grid_class_row("fuel_grid_class", "Fuel grid class", "Grid class to use for the fuel VDB grid"),
        grid_class_row("flames_grid_class", "Flames grid class", "Grid class to use for the flames VDB grid"),
        grid_class_row("velocity_grid_class", "Velocity grid class", "Grid class to use for the velocity VDB grids"),
        switch_row("single_velocity_grid", "Single velocity grid",
                   "If checked, only one vector grid will be used for velocity. Otherwise, three scalar grids will be "
                   "used, one for each component.",
                   false),
        {.name = "coordinate_system", .label = "Coordinate system", .description = "Coordinate system used in the file.",
         .fixed = true, .default_value = graph::default_enum(fumorant_simulator::CoordinateSystem::Z_Up_Right_Handed)},
        {.name = "length_units", .label = "Length unit",
         .description = "Length units of the exported file. Defaults to meters.", .fixed = true,
         .default_value = graph::default_enum(fumorant_simulator::Length_Units::Meters)},
        switch_row("remap_values", "Remap values",
                   "If checked, values in the specified min/max ranges will be remaped to the range [0, 1].", false),
        {.name = "threshold", .label = "Threshold",
         .description = "Minimum density value for a cell to be exported, any cell containing less than that "
                        "threshold will not be exported.",
         .fixed = true, .bounds = {0, 1}, .enforced = Enforce_Min, .default_value = f64(0.002)},
        range_row("density_range", "Density Range", 1, 1),
        range_row("temperature_range", "Temperature Range", 5000, 10000),
        range_row("fuel_range", "Fuel Range", 1, 1),
        range_row("flames_range", "Flames Range", 1, 1),
        first_frame_row(),
        num_frames_row(),
        stride_frames_row(),
        numbering_offset_row(),
        switch_row("absolute_frames", "Absolute frames",
                   "If checked, the absolute timeline frame number is used instead of starting at 0 and incrementing.",
                   false),
        export_filename_row(),
        export_directory_row(),
    };
}

// ---------------------------------------------------------------------------------------
// Tabs and file names

static void export_vdb_get_parameters(graph::Node* node, std::string_view tab, std::vector<std::string>* res) {
    // The cast is needed only by the Advanced tab, which reads remap_values.
    const auto* self = graph::node_as<Node_Export_VDB>(node);
    // "#filepath", "#export_now" and "#space" match no row of export_vdb_parameters. A tab name
    // that fits no branch appends nothing.
    if (tab == "Export") {
        res->insert(res->end(), {"#filepath", "#export_now", "#space", "first_frame", "num_frames", "stride_frames",
                                 "numbering_offset", "absolute_frames"});
    } else if (tab == "Controls") {
        // The order of this list sets the order of the Controls tab. It differs from the table,
        // which keeps the flag, name and class rows for each quantity grouped together.
        res->insert(res->end(),
                    {"export_density", "export_temperature", "export_fuel", "export_flames", "export_velocity",
                     "density_name", "temperature_name", "fuel_name", "flames_name", "velocity_name",
                     "density_grid_class", "temperature_grid_class", "fuel_grid_class", "flames_grid_class",
                     "velocity_grid_class", "single_velocity_grid", "coordinate_system", "length_units"});
    } else if (tab == "Advanced") {
        // remap_values is always listed, so the user can switch it on or off whichever branch
        // follows.
        res->emplace_back("remap_values");
        // Remapping swaps the threshold for the histograms and ranges. With remap_values off, the
        // tab shows only "remap_values" and "threshold".
        if (self->remap_values) {
            res->insert(res->end(), {"#density_histogram", "density_range", "#temperature_histogram",
                                     "temperature_range", "#fuel_histogram", "fuel_range", "#flames_histogram",
                                     "flames_range"});
        } else {
            res->emplace_back("threshold");
        }
    }
}

// The path comes from the directory, the filename, the extension "vdb" and the caller's variables.
// The frame number from numbered_frame, which takes numbering_offset, is then put into that path.
std::string node_export_vdb_get_filename(const Node_Export_VDB* node, int64_t frame,
                                         std::span<const Caller_Variable> variables) {
    const std::string path = expand_exporter_path(node, node->directory, node->filename, "vdb", variables);
    return substitute_frame_number(path, numbered_frame(frame, node->numbering_offset));
}

// ---------------------------------------------------------------------------------------
// Description

static constexpr graph::Type_Id volume_types[] = {graph::type_id_from_name("Node_Volume")};
// The Transform pin accepts only Import nodes, while the VDB pin takes volume_types.
static constexpr graph::Type_Id import_types[] = {graph::type_id_from_name("Node_Import")};

// This info stays in its default state until init_export_vdb_node_info fills it.
graph::Node_Info export_vdb_node_info;

// Assigning {} first returns any field this function does not set to its default on every call.
void init_export_vdb_node_info() {
    graph::Node_Info& info = export_vdb_node_info;
    info = {};
    info.label = "Export: VDB";
    info.description = "This node represents the ability to export VDB files to other packages.";
    info.exporter = true;
    // These strings must match the tab names compared in export_vdb_get_parameters. A tab named
    // here that matches no branch there gets an empty list.
    info.tabs = {"Export", "Controls", "Advanced"};
    info.vtable.get_parameters = export_vdb_get_parameters;
    info.parameters = export_vdb_parameters();
    // Both pins are singletons. Their compatible_types point at arrays with static storage, which
    // outlive the info.
    info.input_pins = {
        {.label = "VDB", .description = "Represents VDB data.", .singleton = true, .compatible_types = volume_types},
        {.label = "Transform",
         .description = "The transform of an Import node can be used to align the VDB grids to the geometry. This "
                        "works by using the inverse transform of the Import node as the transform of the VDB grids.",
         .singleton = true, .compatible_types = import_types},
    };
}

}  // namespace nodes
