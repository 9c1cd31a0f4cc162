/*
 * Builds the parameter rows for the frame range and the output path that the exporters share. Each
 * function returns a new Parameter_Info by value, so a caller can place the row anywhere in its
 * own table. Every row is marked fixed.
 */
#include "fumorant2/nodes/export_rows.h"

#include "fumorant2/nodes/parameter_defaults.h"

namespace nodes {

// The first frame defaults to 0. Its bounds run from 0 to 1000, and the row carries Enforce_Min.
graph::Parameter_Info first_frame_row() {
    return {.name = "first_frame", .label = "First frame", .description = "First frame that will be exported.",
            .fixed = true, .bounds = {0, 1000}, .enforced = Enforce_Min, .default_value = integer(0)};
}

graph::Parameter_Info num_frames_row() {
    return {.name = "num_frames", .label = "Num frames", .description = "Total number of frames that will be exported.",
            .fixed = true, .bounds = {0, 1000}, .enforced = Enforce_Min, .default_value = integer(64)};
}

// This is the only shared row whose lower bound is 1 rather than 0, so the default of 1 sits on
// that bound.
graph::Parameter_Info stride_frames_row() {
    return {.name = "stride_frames", .label = "Frame stride",
            .description = "Number of frames between exported frames. A value of 1 means that all consecutives frames "
                           "will be exported, a value of 2 means that every other frame is exported.",
            .fixed = true, .bounds = {1, 32}, .enforced = Enforce_Min, .default_value = integer(1)};
}

graph::Parameter_Info numbering_offset_row() {
    return {.name = "numbering_offset", .label = "Numbering offset",
            .description = "Offset applied to the frame numbers used in the resultant filenames. Eg. if this parameter "
                           "is set to 10000 the first file in the sequence will use the number 10000.",
            .fixed = true, .bounds = {0, 10000}, .enforced = Enforce_Min, .default_value = integer(0)};
}

// The default is the text "$(project)". node_export_vdb_get_filename hands this field to
// expand_exporter_path together with the caller's variables.
graph::Parameter_Info export_filename_row() {
    return {.name = "filename", .label = "Filename", .description = "Filename portion of the output filepath.",
            .fixed = true, .default_value = graph::default_text("$(project)")};
}

// An empty default leaves the directory part of the path blank until the user sets it.
graph::Parameter_Info export_directory_row() {
    return {.name = "directory", .label = "Directory", .description = "Directory portion of the output filepath.",
            .fixed = true, .default_value = graph::default_text("")};
}

}  // namespace nodes
