#include "fumorant2/nodes/export_particles.h"

#include "fumorant2/nodes/export_rows.h"
#include "fumorant2/nodes/parameter_defaults.h"

namespace nodes {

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

}  // namespace nodes
