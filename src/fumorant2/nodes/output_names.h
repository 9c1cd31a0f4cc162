#pragma once
// Output paths of the exporting node types, expanded from the directory and file-name
// templates the user types: variables such as "$(name)" or "$(project)" and runs of "#"
// that stand for the frame number.
//
//   nodes::node_render_get_filename(render, &row->dst.name, 12, {{"$(project)", "demo"}})
//       -> "out/demo_render_all_0012.png" for the file name "$(project)_$(safename)_####"
//
// Names and variables stored in a project come into a path without separators or ".."
// components, so they cannot lead it out of the folder; the directory template itself is
// the user's choice, and `path_is_inside` lets the export refuse a path outside its folder.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "graph/node.h"

namespace nodes {

struct Node_Render;

// A variable the caller passes, with its "$(" and ")". A value stored in the project (a
// user's own variable) is substituted path-safe; values the program makes (the project
// name, its folder, the date) are substituted as they are.
struct Caller_Variable {
    std::string key;
    std::string value;
    bool stored_in_project = false;
};

using Key_Value = std::pair<std::string, std::string>;

// Every key found in the text replaced by its value, keys taken in list order: once, or
// in up to eight passes until a pass finds no key, so values that hold keys expand too.
std::string replace_keys_once(std::string_view text, std::span<const Key_Value> keys);
std::string replace_keys_repeated(std::string_view text, std::span<const Key_Value> keys);

// Each run of "#" becomes the number padded with zeros to the run's length; a path
// without "#" gets the number before its extension: out/smoke.png, 7 -> out/smoke_7.png.
std::string substitute_frame_number(std::string_view path, int64_t number);

// A value with path separators and "." and ".." components removed; the remaining
// components are joined by "_": "../../x" -> "x", "/etc/y" -> "etc_y".
std::string path_safe_value(std::string_view value);

// Whether the path, taken lexically, names something strictly inside the root folder.
bool path_is_inside(std::string_view root, std::string_view path);

// The node's label, or its type's label when the label is empty.
std::string node_display_name(const graph::Node* node);

// A graph.Integer as a whole number, halves away from zero; saturates, NaN gives 0.
int64_t round_integer(graph::Integer value);

// The frame number a file name carries: the offset is added to frames from 0 on only.
int64_t numbered_frame(int64_t frame, graph::Integer numbering_offset);

// directory/filename.extension with the caller's variables, then "$(node)" and
// "$(safenode)", replaced once: the path of the VDB and particle exporters before numbering.
std::string expand_exporter_path(const graph::Node* node, std::string_view directory, std::string_view filename,
                                 std::string_view extension, std::span<const Caller_Variable> variables);

// The Render node's path for one output (`dst_name`; nullptr replaces no row variable)
// and frame. Sequence paths are numbered; flipbook paths carry no number.
std::string node_render_get_filename(Node_Render* node, const std::string* dst_name, int64_t frame,
                                     std::span<const Caller_Variable> variables);

// How many frames the node exports: a flipbook holds at most columns times rows; with
// `cached`, the sizes taken when the export started, whose product is the count.
graph::Integer node_render_get_num_frames(const Node_Render* node, bool cached);

}  // namespace nodes
