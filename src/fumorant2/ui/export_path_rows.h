#pragma once
// The output-path rows of the exporting nodes (Render, Export: VDB, Export: Particles):
// the directory and file-name templates with their menus of variables and frame padding,
// an example of the resulting file name, and the "Export Now" and "Open Folder" buttons.

#include <span>
#include <string>
#include <vector>

#include "fumorant2/nodes/output_names.h"
#include "fumorant2/nodes/render.h"
#include "graph/node.h"
#include "tessel/context.h"

namespace fumorant2 {

struct Main_Ui;

// One entry of a template menu, built for the frame.
struct Export_Template {
    std::string label;    // shown up to its last "##"; the whole label is the id
    std::string insert;   // inserted at the caret
    std::string example;  // shown at the right of the entry
};

// The menu of the Directory box, or with `filename_menu` the one of the Filename box, for
// the node's type and settings. `variables` are the program's path variables, whose
// values are the examples of "$(project)", "$(projectdir)" and "$(date)".
std::vector<Export_Template> export_path_templates(const graph::Node* node, bool filename_menu,
                                                   std::span<const nodes::Caller_Variable> variables);

// The Render node's file name for its type settings: the project name alone for the EXR
// files that hold every output, else the project and the output's name.
std::string render_default_filename(nodes::Exported_Image_File_Type file_type, nodes::EXR_Type exr_type);
// After a change of the file type or EXR type: a file name still at the default of the
// old settings follows to the default of the new ones; one the user wrote stays.
void render_default_name_swap(nodes::Node_Render* node, nodes::Exported_Image_File_Type old_file_type,
                              nodes::EXR_Type old_exr_type);

// The example file name (the last path element, without a mount's "scheme://"), or none
// when the node shows no example (no file name, or a Render node without rows).
std::optional<std::string> export_example_filename(graph::Node* node, std::span<const nodes::Caller_Variable> variables);

// The "#filepath" rows; edits apply at once.
void ui_parameters_export_filepath(tessel::Context* ctx, Main_Ui* ui, graph::Node* node);
// The "#export_now" buttons; true in the frame "Export Now" is pressed.
bool ui_parameters_export_now(tessel::Context* ctx, Main_Ui* ui, graph::Node* node);

}  // namespace fumorant2
