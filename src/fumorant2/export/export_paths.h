#pragma once
// Output paths of export nodes, the path check of export start and the overwrite prompt.
//
//   get_export_node_filename(host, vdb, 0, 0)  -> "out/smoke_0000.vdb" for "smoke_####"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fumorant2/export/export.h"

namespace fumorant2 {

// The directory and file name templates of a Render, VDB export or particle export node,
// as stored in the project; both null for any other node and for none.
struct Export_Path_Fields {
    std::string* directory = nullptr;
    std::string* filename = nullptr;
};
Export_Path_Fields export_path_fields(graph::Node* node);

// The path of one frame's file of a Render (destination `row`), VDB export or particle
// export node, with the host's path variables. Empty for a Render node without rows and
// for any other node.
std::string get_export_node_filename(const Export_Host& host, graph::Node* node, int64_t frame, int64_t row);

// The folder the node writes into: its directory template expanded as its file paths
// expand it. Empty for a node that is not a Render, VDB export or particle export node.
std::string get_export_node_folder(const Export_Host& host, graph::Node* node);

// Whether the node's files stay inside its folder: a file name template (it is stored in
// the project) that climbs out of the folder with ".." does not. True for other nodes.
bool export_node_files_stay_inside(const Export_Host& host, graph::Node* node);

// Whether the path names a file a mount can take: some mount resolves it to a non-empty
// path holding none of : * ? " < > | once a leading drive ("C:") and then a leading
// "\\?" or "\\." are dropped.
bool export_path_is_valid(vfsys::Context* fs, std::string_view path);

// Whether the first file the node would write exists (the one file of a single-file
// particle node); false for other nodes and for paths no mount takes.
bool export_first_file_exists(Export_Context* ctx, graph::Node* node);

// Raises the prompt "Files will be overwritten" when the first file of one of the Render,
// VDB export and particle export nodes exists, and returns false; true when none does.
// Answering "Overwrite" runs `continuation`, "Disable Warning" switches the warning off
// and starts nothing.
bool confirm_overwrite(Export_Context* ctx, std::span<graph::Node* const> nodes,
                       void (*continuation)(Export_Context* ctx));

// The prompt's answer handler (data: the Export_Context): 0 Overwrite, 1 Cancel,
// 2 Disable Warning.
void overwrite_prompt_answer(void* ctx, int64_t button);

}  // namespace fumorant2
