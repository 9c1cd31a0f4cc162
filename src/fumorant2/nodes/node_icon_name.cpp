/*
 * Picks a node's icon name from one of its own settings: the MIDI node's control type, the shape
 * blend's blend type, or the primitive's emit type. node_icon_name compares the node's type id and
 * hands off to the matching helper. That helper casts the node and switches on the setting. A null
 * node, a node without info, any other type, or a setting value with no case gives an empty view.
 * The names are string literals, so the returned views stay valid.
 */
#include "fumorant2/nodes/node_icon_name.h"

#include "fumorant2/nodes/node_shape_blend.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "graph/node_midi.h"

namespace nodes {

namespace {

// Must only be reached for a Node_Midi, since node_as is applied without its own type check.
std::string_view midi_icon_name(graph::Node* node) {
    switch (graph::node_as<graph::Node_Midi>(node)->control_type) {
        case graph::Midi_Control_Type::Note_Trigger: return "midi_keyboard_node";
        case graph::Midi_Control_Type::Control_Change: return "midi_knob_node";
    }
    // Reached only for a control type outside the listed cases; the caller then gets an empty
    // name.
    return {};
}

std::string_view blend_icon_name(graph::Node* node) {
    using fumorant_simulator::Blend_Type;
    switch (graph::node_as<Node_Shape_Blend>(node)->type) {
        // Smooth and sharp variants of each boolean operation share one icon. Only Add and Morph
        // have icons of their own.
        case Blend_Type::Union:
        case Blend_Type::Smooth_Union: return "union_node";
        case Blend_Type::Subtraction:
        case Blend_Type::Smooth_Subtraction: return "subtract_node";
        case Blend_Type::Intersection:
        case Blend_Type::Smooth_Intersection: return "intersect_node";
        case Blend_Type::Add: return "blend_add_node";
        case Blend_Type::Morph: return "blend_morph_node";
    }
    return {};
}

std::string_view primitive_icon_name(graph::Node* node) {
    using fumorant_simulator::Primitive_Emit_Type;
    switch (graph::node_as<Node_Shape_Primitive>(node)->type) {
        case Primitive_Emit_Type::Sphere: return "sphere_node";
        // Rounded variants map to the same icon as their plain shape: box to cube, cylinder and
        // cone likewise.
        case Primitive_Emit_Type::Box:
        case Primitive_Emit_Type::Rounded_Box: return "cube_node";
        case Primitive_Emit_Type::Capsule: return "capsule_node";
        case Primitive_Emit_Type::Torus: return "torus_node";
        case Primitive_Emit_Type::Cylinder:
        case Primitive_Emit_Type::Rounded_Cylinder: return "cylinder_node";
        case Primitive_Emit_Type::Tube: return "tube_node";
        case Primitive_Emit_Type::Cone:
        case Primitive_Emit_Type::Rounded_Cone: return "cone_node";
        case Primitive_Emit_Type::Ellipsoid: return "ellipsoid_node";
        case Primitive_Emit_Type::Hemisphere: return "hemisphere_node";
        case Primitive_Emit_Type::Spiral: return "spiral_node";
    }
    return {};
}

}  // namespace

std::string_view node_icon_name(graph::Node* node) {
    // Checked before info is dereferenced; both cases yield an empty name instead of failing.
    if (node == nullptr || node->info == nullptr) return {};
    const graph::Type_Id type = node->info->type;
    // The type-id comparison is what makes the unchecked cast inside each helper valid.
    if (type == graph::type_id_of<graph::Node_Midi>) return midi_icon_name(node);
    if (type == graph::type_id_of<Node_Shape_Blend>) return blend_icon_name(node);
    if (type == graph::type_id_of<Node_Shape_Primitive>) return primitive_icon_name(node);
    return {};
}

}  // namespace nodes
