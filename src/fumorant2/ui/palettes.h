#pragma once
// The three pick lists over the main window: the command palette runs a command, the
// parameter palette jumps to a node or one of its parameters, the project palette opens a
// recent project. Each is the toolkit window of its title, opened by the window-open
// request; the lists are built anew each frame a palette is open.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/ui/main_ui.h"
#include "graph/graph.h"
#include "tessel/context.h"
#include "tessel/searchable_list.h"

namespace fumorant2 {

// One item per command of `table` (the default bindings' commands, in their order), each
// once and never "open-command-palette"; the detail is the key stroke of the command's
// first binding. An item's value is its command's index in `table`.
std::vector<tessel::List_Item> command_palette_items(const tessel::Context* ctx,
                                                     std::span<const std::string_view> table);

// What a parameter palette item leads to; a parameter index of -1 is the node itself.
struct Parameter_Target {
    graph::Node* node = nullptr;
    int64_t parameter_index = -1;
};
struct Parameter_Palette {
    std::vector<tessel::List_Item> items;  // an item's value indexes `targets`
    std::vector<Parameter_Target> targets;
};
// Per node of the root graph: the node, then each parameter of each of its tabs.
Parameter_Palette parameter_palette_items(graph::Context* root);
// The node's parameters of the tab: "node › tab › parameter", or "node › parameter" for
// an empty tab name.
void add_parameters(Parameter_Palette* palette, graph::Node* node, std::string_view tab);
// Makes the node active and raised, shows the parameters panel's Node Details and, for a
// parameter, asks the view to jump to it.
void choose_parameter_target(tessel::Context* ctx, Main_Ui* ui, Parameter_Target target);

// The recent projects, newest first, by file name; an item's value indexes `recent`.
std::vector<tessel::List_Item> project_palette_items(std::span<const std::string> recent);

// The open palettes, in the order command, parameter, project.
void ui_palettes(tessel::Context* ctx, Main_Ui* ui);

}  // namespace fumorant2
