/*
 * Describes the particle export node. It lists the parameter rows and their defaults, which
 * parameters each tab shows, how an export file name is built for a frame, and the Node_Info
 * registered for the type. init_export_particles_node_info rebuilds the global info from scratch
 * and wires in the tab callback and the parameter list. The Export tab needs a connected upstream
 * simulation before it offers the file path and the export action.
 */
#include "fumorant2/nodes/export_particles.h"

#include "fumorant2/nodes/export_rows.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/parameter_defaults.h"

namespace nodes {

// Every row is fixed. The name fields are the keys that export_particles_get_parameters returns.
// The custom-name rows default to density, texture, age and size, and the frame and file rows come
// from the shared export_rows helpers.
std::vector<graph::Parameter_Info> export_particles_parameters() {
    return {
        {.name = "export_densities", .label = "Export densities",
         .description = "If checked, the particle densities will be exported.", .fixed = true,
         .default_value = boolean(false)},
        {.name = "export_colors", .label = "Export colors",
         .description = "If checked, the particle colors will be exported.", .fixed = true,
         .default_value = boolean(false)},
        {.name = "export_ages", .label = "Export lifetimes",
         .description = "If checked, the particle lifetimes will be exported.", .fixed = true,
         .default_value = boolean(false)},
        {.name = "export_sizes", .label = "Export sizes",
         .description = "If checked, the particle display sizes will be exported.", .fixed = true,
         .default_value = boolean(false)},
        {.name = "coordinate_system", .label = "Coordinate system",
         .description = "Coordinate system used in the exported file.", .fixed = true,
         .default_value = graph::default_enum(fumorant_simulator::CoordinateSystem::Z_Up_Right_Handed)},
        {.name = "single_file", .label = "Single file",
         .description = "If checked, a single file will be exported instead of a sequence of files.", .fixed = true,
         .default_value = boolean(false)},
        first_frame_row(),
        num_frames_row(),
        stride_frames_row(),
        numbering_offset_row(),
        {.name = "absolute_frames", .label = "Use absolute frames",
         .description = "If checked, it uses time step instead of incrementing from 0.", .fixed = true,
         .default_value = boolean(false)},
        export_filename_row(),
        export_directory_row(),
        {.name = "export_densities_custom_name", .label = "Custom densities name",
         .description = "Custom densities attribute/property name (default is \"density\")", .fixed = true,
         .default_value = graph::default_text("density")},
        {.name = "export_colors_custom_name", .label = "Custom colors name",
         .description = "Custom color attribute/property name (default is \"texture\")", .fixed = true,
         .default_value = graph::default_text("texture")},
        {.name = "export_ages_custom_name", .label = "Custom lifetimes name",
         .description = "Custom lifetimes attribute/property name (default is \"age\")", .fixed = true,
         .default_value = graph::default_text("age")},
        {.name = "export_sizes_custom_name", .label = "Custom sizes name",
         .description = "Custom sizes attribute/property name (default is \"size\")", .fixed = true,
         .default_value = graph::default_text("size")},
    };
}

// ---------------------------------------------------------------------------------------
// Tabs and file names

static void export_particles_get_parameters(graph::Node* node, std::string_view tab, std::vector<std::string>* res) {
    // Fills res with the entries for one tab; an unknown tab adds nothing. Entries that start with
    // # are not parameter names.
    auto* self = graph::node_as<Node_Export_Particles>(node);
    if (tab == "Export") {
        // With no simulation found upstream, the file path and export entries are replaced by a
        // warning line.
        if (find_connected_simulation_node(self, Search_Direction::Upstream) != nullptr)
            res->insert(res->end(), {"#filepath", "#export_now"});
        else
            res->emplace_back("#warning No simulation node attached");
        // The frame-range rows follow whether or not a simulation was found.
        res->insert(res->end(), {"#space", "single_file", "absolute_frames", "first_frame", "num_frames",
                                 "stride_frames", "numbering_offset"});
    } else if (tab == "Controls") {
        // Colours come first here although the densities come first among the ids.
        const std::pair<bool, const char*> attributes[] = {{self->export_colors, "export_colors"},
                                                           {self->export_densities, "export_densities"},
                                                           {self->export_ages, "export_ages"},
                                                           {self->export_sizes, "export_sizes"}};
        // Each toggle is listed, and its custom-name row follows it only while the toggle is on.
        // With only export_ages on, the list is export_colors, export_densities, export_ages,
        // export_ages_custom_name, export_sizes, then coordinate_system.
        for (const auto& [on, key] : attributes) {
            res->emplace_back(key);
            if (on) res->push_back(std::string(key) + "_custom_name");
        }
        res->emplace_back("coordinate_system");
    }
}

std::string node_export_particles_get_filename(const Node_Export_Particles* node, int64_t frame,
                                               std::span<const Caller_Variable> variables) {
    // The directory and file name are expanded with the caller's variables and the "abc"
    // extension.
    const std::string path = expand_exporter_path(node, node->directory, node->filename, "abc", variables);
    // A negative frame returns the expanded path without putting in a frame number. Any other
    // frame is shifted by numbering_offset before it is substituted.
    if (frame < 0) return path;
    return substitute_frame_number(path, numbered_frame(frame, node->numbering_offset));
}

// ---------------------------------------------------------------------------------------
// Description

static constexpr graph::Type_Id simulation_types[] = {graph::type_id_from_name("Node_Simulation")};
// These ids are computed from the type names at compile time and limit what the two input pins
// accept.
static constexpr graph::Type_Id import_types[] = {graph::type_id_from_name("Node_Import")};

// The one Node_Info for this type, filled by init_export_particles_node_info.
graph::Node_Info export_particles_node_info;

void init_export_particles_node_info() {
    graph::Node_Info& info = export_particles_node_info;
    // Resetting first means a second call does not keep fields from the earlier one.
    info = {};
    info.label = "Export: Particles";
    info.description = "This node represents the ability to export particles to .abc Alembic files.";
    info.exporter = true;
    info.tabs = {"Export", "Controls"};
    info.vtable.get_parameters = export_particles_get_parameters;
    info.parameters = export_particles_parameters();
    // Both pins are singletons: Particles accepts only a simulation node and Transform only an
    // Import node.
    info.input_pins = {
        {.label = "Particles", .description = "Emitted Particles", .singleton = true,
         .compatible_types = simulation_types},
        {.label = "Transform",
         .description = "The transform of an Import node can be used to align particles to the geometry. This works "
                        "by transforming particles using the inverse transform of the Import node.",
         .singleton = true, .compatible_types = import_types},
    };
}

}  // namespace nodes
