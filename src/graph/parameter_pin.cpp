// Parameter pins, and the node types that could be linked to a pin.

#include <algorithm>

#include "graph/automation.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "graph/registry.h"

namespace graph {

struct Parameter_Pin_Kind {
    std::span<const Type_Id> types;  // empty: no node type drives it
    bool singleton = false;
};

static Parameter_Pin_Kind parameter_pin_kind(const Registry& registry, const Value_Kind& kind) {
    if (&kind == &kind_color_rgb || &kind == &kind_color_rgba) return {registry.compatible_types_color, false};
    if (&kind == &kind_color_rgb_gradient || &kind == &kind_color_rgba_gradient)
        return {registry.compatible_types_color_gradient, true};
    if (is_numeric_kind(kind) || kind.base == &kind_bool || is_enum_kind(kind))
        return {registry.compatible_types_modulator, false};
    return {};
}

Input_Pin* add_parameter_pin(Node* node, int64_t id) {
    auto ref = resolve_parameter(node, id);
    if (!ref || !is_parameter_drivable(node, id)) return nullptr;
    // A second pin would take the map entry and leave the first one driving nothing.
    if (const auto existing = node->parameter_pins.find(id);
        existing != node->parameter_pins.end() && existing->second != nullptr)
        return existing->second;
    const Parameter_Pin_Kind kind = parameter_pin_kind(*node->info->registry, *ref->info->type);
    Owned_Pin_Info* info = new_pin_info(ref->info->label, "Parameter override", kind.types, kind.singleton);
    info->param_idx = id + 1;
    Input_Pin* pin = add_input_pin(node, info);
    node->parameter_pins[id] = pin;

    // Parameter pins follow the other inputs, in parameter id order (exposed ids, from
    // 100000, come after the type's own).
    std::vector<std::pair<int64_t, Input_Pin*>> ordered(node->parameter_pins.begin(), node->parameter_pins.end());
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::erase_if(node->inputs, [&](Input_Pin* p) {
        return std::any_of(ordered.begin(), ordered.end(), [p](const auto& entry) { return entry.second == p; });
    });
    for (const auto& entry : ordered)
        if (entry.second != nullptr) node->inputs.push_back(entry.second);
    return pin;
}

// Whether an output described by `out_info` on a node of `out_node` could feed an input
// described by `in_info` on a node of `in_node`. The checker sees probe pins whose parents
// carry nothing but the node type's description.
static bool could_link(const Registry& registry, const Pin_Info_Base* out_info, Node_Info* out_node,
                       const Pin_Info_Base* in_info, Node_Info* in_node) {
    if (!pin_accepts_type(in_info, out_node->type) || !pin_accepts_type(out_info, in_node->type)) return false;
    if (registry.check_pin_compatibility == nullptr) return true;
    Node out_parent, in_parent;
    out_parent.info = out_node;
    in_parent.info = in_node;
    Output_Pin out;
    out.info = out_info;
    out.parent = &out_parent;
    Input_Pin in;
    in.info = in_info;
    in.parent = &in_parent;
    return registry.check_pin_compatibility(&out, &in).can_link;
}

std::vector<Type_Id> get_pins_compatible_types(const Registry& registry, Any_Pin_Ptr any_pin) {
    const bool is_output = std::holds_alternative<Output_Pin*>(any_pin);
    const Pin* pin = is_output ? static_cast<const Pin*>(std::get<Output_Pin*>(any_pin))
                               : static_cast<const Pin*>(std::get<Input_Pin*>(any_pin));
    std::vector<const Node_Traits*> found;
    if (pin == nullptr || pin->parent == nullptr) return {};
    for (const auto& [type, traits] : registry.node_traits) {
        const auto others = is_output ? registry.get_input_pin_info_bases(traits.info)
                                      : registry.get_output_pin_info_bases(traits.info);
        for (const Pin_Info_Base* other : others) {
            const bool ok = is_output ? could_link(registry, pin->info, pin->parent->info, other, traits.info)
                                      : could_link(registry, other, traits.info, pin->info, pin->parent->info);
            if (ok) {
                found.push_back(&traits);
                break;
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Node_Traits* a, const Node_Traits* b) { return a->name < b->name; });
    std::vector<Type_Id> types;
    for (const Node_Traits* traits : found) types.push_back(traits->info->type);
    return types;
}

}  // namespace graph
