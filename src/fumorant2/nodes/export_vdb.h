/*
 * Declares the VDB exporter's record and the functions that build its parameter table, its
 * Node_Info and the path of each frame's file. Most fields take their names from the rows of
 * export_vdb_parameters. The last two fields hold the state of an export in progress.
 */
#pragma once
// "Export: VDB": the record and parameter table of the node that writes the simulated
// volume to sparse volume files, one grid per exported quantity.

#include <string>
#include <vector>

#include "fumorant2/nodes/output_names.h"
#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"
#include "graph/parameter_info.h"

namespace nodes {

struct Node_Export_VDB : graph::Node {
    bool export_density = false;
    bool export_temperature = false;
    bool export_fuel = false;
    bool export_flames = false;
    bool export_velocity = false;
    std::string density_name{};
    std::string temperature_name{};
    std::string fuel_name{};
    std::string flames_name{};
    std::string velocity_name{};
    // Value-initialized grid classes start at the enumerator whose value is zero, while the
    // table's default is Unknown.
    fumorant_simulator::VDB_Grid_Class density_grid_class{};
    fumorant_simulator::VDB_Grid_Class temperature_grid_class{};
    fumorant_simulator::VDB_Grid_Class fuel_grid_class{};
    fumorant_simulator::VDB_Grid_Class flames_grid_class{};
    fumorant_simulator::VDB_Grid_Class velocity_grid_class{};
    bool single_velocity_grid = false;
    bool apply_imported_mesh_transform = false;  // no parameter; nothing reads it
    fumorant_simulator::CoordinateSystem coordinate_system = fumorant_simulator::CoordinateSystem::Z_Up_Right_Handed;
    fumorant_simulator::Length_Units length_units = fumorant_simulator::Length_Units::Meters;
    bool remap_values = false;
    // The field starts at 0, while the threshold row's default is 0.002.
    double threshold = 0;
    // The table's defaults for these ranges run from 0.002 up to each quantity's maximum.
    graph::Min_Max_Float density_range{};
    graph::Min_Max_Float temperature_range{};
    graph::Min_Max_Float fuel_range{};
    graph::Min_Max_Float flames_range{};
    graph::Integer first_frame = 0;
    graph::Integer num_frames = 0;
    // The field starts at 0, although the stride row's lower bound and default are both 1.
    graph::Integer stride_frames = 0;
    graph::Integer numbering_offset = 0;
    bool absolute_frames = false;
    std::string filename{};
    std::string directory{};
    int64_t num_exported_frames = 0;  // export pipeline state
    bool ready_for_export = false;
};
// Every field declared above appears in this list, in the order of declaration, including the
// fields that have no parameter row.
FUMO_DERIVED_RECORD_FIELDS(Node_Export_VDB, export_density, export_temperature, export_fuel, export_flames,
                           export_velocity, density_name, temperature_name, fuel_name, flames_name, velocity_name,
                           density_grid_class, temperature_grid_class, fuel_grid_class, flames_grid_class,
                           velocity_grid_class, single_velocity_grid, apply_imported_mesh_transform, coordinate_system, length_units, remap_values,
                           threshold, density_range, temperature_range, fuel_range, flames_range, first_frame,
                           num_frames, stride_frames, numbering_offset, absolute_frames, filename, directory,
                           num_exported_frames, ready_for_export)

std::vector<graph::Parameter_Info> export_vdb_parameters();

// A global shared by every VDB export node.
extern graph::Node_Info export_vdb_node_info;  // complete once init_export_vdb_node_info has run
// Overwrites export_vdb_node_info completely on each call.
void init_export_vdb_node_info();

// The path of one frame's file; negative frames are numbered too, without the offset.
std::string node_export_vdb_get_filename(const Node_Export_VDB* node, int64_t frame,
                                         std::span<const Caller_Variable> variables);

}  // namespace nodes
