/*
 * Pushes a constant RGBA colour into other nodes' parameters at each update, instead of sending it
 * as a modulator signal. color_update walks the real pins linked to the first output and, in each
 * target node, picks the parameters whose pin has this output as its first link.
 * write_color_components then sets as many components as the parameter's base type holds, each
 * through the normalized setter.
 */
#include "graph/node_color.h"

#include "graph/parameter.h"
#include "graph/pin.h"
#include "graph/registry.h"

namespace graph {

// Channels as normalized components; colour bounds are 0..1, so they are the channels.
static void write_color_components(Node* node, int64_t id, const std::array<double, 4>& color) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return;
    const Value_Kind* base = parameter_base_type(*ref->info);
    // A type other than the three vectors gets one component, red; f64x3 takes red, green and blue
    // and drops alpha.
    size_t count = 1;
    if (base == &kind_f64x2) count = 2;
    if (base == &kind_f64x3) count = 3;
    if (base == &kind_f64x4) count = 4;
    for (size_t k = 0; k < count; ++k) set_component_from_normalized_f64(node, id, int64_t(k), color[k]);
}

// Writes the colour into each parameter whose pin has this node as its first link.
static void color_update(Node* node) {
    node->info->registry->node_default_vtable.update(node);
    // A node without output pins has nothing linked, so it writes nothing.
    if (node->outputs.empty()) return;
    Output_Pin* output = node->outputs[0];
    const std::array<double, 4> color = node_as<Node_Color>(node)->RGBA.rgba;
    for (Pin* input : linked_real_pins(output)) {
        Node* target = input->parent;
        if (target == nullptr) continue;
        std::vector<int64_t> driven;
        for (const auto& [id, pin] : target->parameter_pins) {
            const std::vector<Pin*> links = linked_real_pins(pin);
            // When a pin has several sources, only the first one writes, so two colour nodes never
            // both set it in one update.
            if (!links.empty() && links.front() == output) driven.push_back(id);
        }
        for (int64_t id : driven) write_color_components(target, id, color);
    }
}

static void color_get_parameters(Node*, std::string_view, std::vector<std::string>* res) { res->emplace_back("RGBA"); }

Node_Info node_color_info() {
    Node_Info info;
    info.label = "Color: Constant";
    info.description = "This node represents a constant color.";
    info.vtable.update = color_update;
    info.vtable.get_parameters = color_get_parameters;
    info.parameters = {
        {.name = "RGBA", .label = "Color",
         .description = "This is the color that this node will output. Click the colored rectangle to select a new color.",
         .bounds = {0, 1}, .default_value = default_value(kind_color_rgba, {1, 1, 1, 1})},
    };
    info.output_pins = {
        {.label = "Color",
         .description = "Represents a color that can be plugged into any exposed color pin. Useful for generating "
                        "random colors via oscillators."},
    };
    return info;
}

}  // namespace graph
