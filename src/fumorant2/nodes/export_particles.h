#pragma once
// "Export: Particles": the record and parameter table of the node that writes the
// simulated particles to files.

#include <string>
#include <vector>

#include "assetry/abc/particles.h"
#include "fumorant2/nodes/output_names.h"
#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"
#include "graph/parameter_info.h"

namespace nodes {

struct Node_Export_Particles : graph::Node {
    bool export_densities = false;
    bool export_colors = false;
    bool export_ages = false;
    bool export_sizes = false;
    fumorant_simulator::CoordinateSystem coordinate_system = fumorant_simulator::CoordinateSystem::Z_Up_Right_Handed;
    bool single_file = false;
    graph::Integer first_frame = 0;
    graph::Integer num_frames = 0;
    graph::Integer stride_frames = 0;
    graph::Integer numbering_offset = 0;
    bool absolute_frames = false;
    std::string filename{};
    std::string directory{};
    std::string export_densities_custom_name{};
    std::string export_colors_custom_name{};
    std::string export_ages_custom_name{};
    std::string export_sizes_custom_name{};
    // Owned by the export pipeline while an export runs.
    alembic::Particles_Writer writer{};
    alembic::Particles_Sample sample{};
    int64_t num_exported_frames = 0;
    bool ready_for_export = false;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Export_Particles, export_densities, export_colors, export_ages, export_sizes,
                           coordinate_system, single_file, first_frame, num_frames, stride_frames, numbering_offset,
                           absolute_frames, filename, directory, export_densities_custom_name,
                           export_colors_custom_name, export_ages_custom_name, export_sizes_custom_name, writer,
                           sample, num_exported_frames, ready_for_export)

std::vector<graph::Parameter_Info> export_particles_parameters();

extern graph::Node_Info export_particles_node_info;  // complete once init_export_particles_node_info has run
void init_export_particles_node_info();

// The path of one frame's file; a negative frame asks for the path without a number
// (one file for the whole range).
std::string node_export_particles_get_filename(const Node_Export_Particles* node, int64_t frame,
                                               std::span<const Caller_Variable> variables);

}  // namespace nodes
