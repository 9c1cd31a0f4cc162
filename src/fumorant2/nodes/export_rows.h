#pragma once
// The rows that the exporters (and, for `numbering_offset`, the Render node) share: the
// frame range and the output path. Each record keeps fields of the same names.

#include "graph/parameter_info.h"

namespace nodes {

graph::Parameter_Info first_frame_row();
graph::Parameter_Info num_frames_row();
graph::Parameter_Info stride_frames_row();
graph::Parameter_Info numbering_offset_row();
graph::Parameter_Info export_filename_row();
graph::Parameter_Info export_directory_row();

}  // namespace nodes
