#pragma once
// The command "import-file": an open-file dialog offering every file type that some node
// type imports; the chosen file becomes a new node of the first type that imports it, in
// the root graph below the lowest node, and that node reads the file.
//
//   if (tessel::shortcut_performed(ctx, "import-file")) import_file_with_dialog(app);

#include <string_view>

namespace graph {
struct Node;
}

namespace fumorant2 {

struct App;

// Asks for the file and makes its node; nothing when the dialog is cancelled or no node
// type imports the file.
void import_file_with_dialog(App& app);

// Hands a file to a node that imports it: an Import node reads it as its model, a Camera
// shows it as its backplate; other nodes are left as they are.
void import_file_to_node(graph::Node* node, std::string_view path);

}  // namespace fumorant2
