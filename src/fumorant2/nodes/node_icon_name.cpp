#include "fumorant2/nodes/node_icon_name.h"

#include "graph/node_midi.h"

namespace nodes {

static std::string_view midi_icon_name(graph::Node* node) {
    switch (graph::node_as<graph::Node_Midi>(node)->control_type) {
        case graph::Midi_Control_Type::Note_Trigger: return "midi_keyboard_node";
        case graph::Midi_Control_Type::Control_Change: return "midi_knob_node";
    }
    return {};
}

std::string_view node_icon_name(graph::Node* node) {
    if (node == nullptr || node->info == nullptr) return {};
    const graph::Type_Id type = node->info->type;
    if (type == graph::type_id_of<graph::Node_Midi>) return midi_icon_name(node);
    return {};
}

}  // namespace nodes
