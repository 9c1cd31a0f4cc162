/*
 * Samples the gradient linked to the node's one input at the node's position and, at each update,
 * writes that colour into every parameter pin linked to its output. selected_color follows the
 * input's links through passthrough pins to a gradient node. write_color_value copies three or
 * four components straight into the parameter's storage. A missing or wrong-typed source gives a
 * transparent black colour.
 */
#include "graph/node_color_selector.h"

#include <array>
#include <cstring>

#include "color_gradient/color_gradient.h"
#include "graph/node_color_gradient.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "graph/registry.h"
#include "runtime/log.h"

namespace graph {

// Its one input takes gradients alone.
static constexpr Type_Id gradient_types[] = {type_id_from_name("Node_Color_Gradient")};

std::array<double, 4> selected_color(Node_Color_Selector* self) {
    Input_Pin* input = find_input_pin_by_label(self, "Color gradient");
    if (input == nullptr) return {};
    // The first link that resolves to a node decides the result; a node of another type gives
    // zeros instead of falling through to later links.
    for (Pin* link : input->raw_links) {
        Pin* source = resolve_passthrough_pin(link, false);
        if (source == nullptr || source->parent == nullptr) continue;
        if (source->parent->info->type != type_id_of<Node_Color_Gradient>) return {};
        const auto* gradient = static_cast<Node_Color_Gradient*>(source->parent);
        // The percent becomes a gradient coordinate: 25 samples at 0.25.
        return color_gradient::sample(gradient->color_gradient, self->position / 100);
    }
    return {};
}

static void write_color_value(Node* node, int64_t id, const std::array<double, 4>& color) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return;
    const Value_Kind* base = parameter_base_type(*ref->info);
    // Three-component parameters take red, green and blue, four-component ones take all of RGBA;
    // anything else is logged and left unchanged.
    const size_t count = base == &kind_f64x3 ? 3 : base == &kind_f64x4 ? 4 : 0;
    if (count == 0) {
        runtime::log_error("bad generic type for parameter {}:{}", node->info->label, id);
        return;
    }
    // Raw doubles are copied, with no normalized setter and no bounds applied, unlike in Color:
    // Constant.
    std::memcpy(parameter_value(*ref), color.data(), count * sizeof(double));
}

// Writes the colour into every parameter whose pin is linked to the output.
static void selector_update(Node* node) {
    node->info->registry->node_default_vtable.update(node);
    if (node->outputs.empty()) return;
    const std::array<double, 4> color = selected_color(node_as<Node_Color_Selector>(node));
    for (Pin* input : linked_real_pins(node->outputs[0])) {
        Node* target = input->parent;
        if (target == nullptr) continue;
        for (const auto& [id, pin] : target->parameter_pins)
            if (pin == input) write_color_value(target, id, color);
    }
}

static void selector_get_parameters(Node* node, std::string_view tab, std::vector<std::string>* res) {
    res->emplace_back("#gradient_preview");
    // The node's own parameters are listed between the gradient preview and the colour preview.
    default_get_parameters(node, tab, res);
    res->emplace_back("#color_preview");
}

Node_Info node_color_selector_info() {
    Node_Info info;
    info.label = "Color Selector";
    info.description =
        "Using a color gradient as input, outputs a constant color from the gradient at a specific position.";
    info.vtable.update = selector_update;
    info.vtable.get_parameters = selector_get_parameters;
    info.parameters = {
        {.name = "position", .label = "Position",
         .description = "The position on the gradient of where to select the color from.", .unit = "%",
         .bounds = {0, 100}, .default_value = default_value(kind_f64, {0})},
    };
    info.input_pins = {{.label = "Color gradient", .description = "Input color gradient", .singleton = true,
                        .compatible_types = gradient_types}};
    info.output_pins = {
        {.label = "Color", .description = "Outputs a constant color from the input gradient at a specific position."}};
    return info;
}

}  // namespace graph
