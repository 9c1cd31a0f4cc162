/*
 * Writes the handles that belong to particular node types into the manipulated node. A torus force
 * record sets the push, repel and twist strengths of its axes while the handle is hot. A preview
 * record sets the node's active part, and also its slice axis and per-axis offsets. Only a changed
 * strength counts as a change toward re-evaluating the node.
 */
#include "fumorant2/manip_util/apply_manip_handles.h"

#include "fumorant2/manip_util/node_cast.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/node_simulation.h"

namespace fumorant2 {

namespace {

using overlay::Manip;
using overlay::Manip_Kind;

// Reports a change only when the value differs. A hot handle held still therefore does not trigger
// an update.
template <typename T>
bool assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

// The record keeps the twist negated, so that a released handle is built where it was let go.
bool write_strengths(nodes::Node_Force_Toroidal& force, const Manip& m) {
    // Nothing is written unless the handle is hot.
    if (!m.handle_hot) return false;
    bool changed = false;
    if (m.axis_hot[0]) changed |= assign(force.push_strength, m.values[0]);
    if (m.axis_hot[1]) changed |= assign(force.repel_strength, m.values[1]);
    if (m.axis_hot[2]) changed |= assign(force.twist_strength, -m.values[2]);
    return changed;
}

// Dragging a handle also makes its axis the slice's own. The forces with a gizmo of their
// own have no part to remember.
template <typename Node>
void write_slice(Node& node, const Manip& m) {
    // The loop runs from z down to x, so first ends on the lowest hot axis, or -1 if none is hot.
    // For example, with y and z hot, first is 1.
    int first = -1;
    for (int k = 2; k >= 0; --k)
        if (m.axis_hot[size_t(k)]) first = k;
    // Gives 0 when no axis is hot and 1 to 3 for x to z, so hovering alone changes the active
    // part. Types without an active_part member skip this line.
    if constexpr (requires { node.active_part; }) node.active_part = first + 1;
    if (first < 0) return;
    // The slice axis changes only during a drag, not on hover.
    if (m.dragging) node.visual_axis = fumorant_simulator::Vector_Grid_Vis_Axis(first);
    double* offsets[] = {&node.visual_offset_x, &node.visual_offset_y, &node.visual_offset_z};
    // Writes the offset of each hot axis from first onward. Axes below first are never hot.
    for (size_t k = size_t(first); k < 3; ++k)
        if (m.axis_hot[k]) *offsets[k] = m.values[k];
}

// Depends on the enum order: every kind from Vector_Force_Grid through Simulation_Grid counts as a
// preview.
bool is_preview(Manip_Kind k) { return k >= Manip_Kind::Vector_Force_Grid && k <= Manip_Kind::Simulation_Grid; }

// The fold tries each listed type, and only the type that matches the node's own type writes.
template <typename... Node>
void write_slice_of(graph::Node* node, const Manip& m) {
    ((is_one_of<Node>(node->info->type) ? write_slice(*static_cast<Node*>(node), m) : void()), ...);
}

}  // namespace

// Every record is applied. A torus record is ignored unless the node is a toroidal force.
bool apply_handles(graph::Node* node, const std::vector<Manip>& specific_manips) {
    using namespace nodes;
    bool changed = false;
    for (const Manip& m : specific_manips) {
        if (m.kind == Manip_Kind::Torus_Force) {
            if (auto* force = as<Node_Force_Toroidal>(node)) changed |= write_strengths(*force, m);
        } else if (is_preview(m.kind)) {
            write_slice_of<Node_Force_Vector_Field, Node_Force_Noise, Node_Simulation, Node_Force_Point,
                           Node_Force_Line, Node_Force_Toroidal, Node_Force_Vorticles>(node, m);
        }
    }
    // True only when a torus strength changed.
    return changed;
}

}  // namespace fumorant2
