#pragma once
// Variation runs inside the program: the variation exporter's slots filled with the
// program's procedures, its configuration kept in every project file, and its steps in
// the frame and the progress window.
//
//   install_variation_exporter(app);   // before run_program; start-up then calls its init
//   app.seams.variation_exporter.start(app)   // the "Export Variations" window's button

#include <span>
#include <string>

namespace graph {
struct Node;
}

namespace fumorant2 {

struct App;

// Puts the variation exporter into the seam. Its init (at start-up, after the node
// registry) fills the exporter's slots, sets the copies' extension "fumo", resets the
// configuration and lets project files save and load it; its fini takes all that back.
void install_variation_exporter(App& app);

// "directory/file name" of a Render, Export: VDB or Export: Particles node, as typed,
// and an empty text for any other node.
std::string variation_node_path_template(graph::Node* node);

}  // namespace fumorant2
