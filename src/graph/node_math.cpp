/*
 * Computes the "Mod: Math" modulator signal. Each of the three output components is an expression
 * run by expr_lang. Its variables are resolved by math_variable, which returns the time t or a
 * component of the input a, b or c. An input is the sum of the linked modulators when its pin has
 * links, and otherwise the node's own slider values. A component whose expression does not give a
 * finite number outputs 0, and the main tab flags that expression with its error, evaluated at t =
 * 0.
 */
#include "graph/node_math.h"

#include <fmt/format.h>

#include "expr_lang/expr_lang.h"
#include "graph/modulator_node.h"
#include "graph/pin.h"

namespace graph {

// What the variable lookup of one evaluation knows.
struct Math_Lookup {
    Node_Math* node = nullptr;
    size_t component = 0;
    double t = 0;
};

// Input k at t: the raw sum of the modulators linked to its pin, or its slider when the pin
// has no link.
static std::array<double, 3> math_input(Node_Math* node, size_t k, double t) {
    // Each input index k has its own parameter pin, keyed by k; only real links make the input
    // follow the modulators.
    if (auto pin = node->parameter_pins.find(int64_t(k)); pin != node->parameter_pins.end())
        if (!linked_real_pins(pin->second).empty()) return sum_linked_modulator_outputs(node, pin->second, t);
    return node->ins[k];
}

static int64_t input_of_letter(char c) {
    switch (c) {
        case 'a': case 'A': return 0;
        case 'b': case 'B': return 1;
        case 'c': case 'C': return 2;
        default: return -1;
    }
}

// "x", "y", "z" after a point, or "0", "1", "2" between brackets; -1 for anything else.
static int64_t component_of_suffix(std::string_view suffix) {
    // For example ".y" gives 1 and "[2]" gives 2, while ".w" or "[3]" give -1.
    if (suffix.size() == 2 && suffix[0] == '.' && suffix[1] >= 'x' && suffix[1] <= 'z') return suffix[1] - 'x';
    if (suffix.size() == 3 && suffix[0] == '[' && suffix[2] == ']' && suffix[1] >= '0' && suffix[1] <= '2')
        return suffix[1] - '0';
    return -1;
}

static expr_lang::Value math_variable(std::string_view name, void* user_data) {
    const auto* lookup = static_cast<const Math_Lookup*>(user_data);
    if (name == "t" || name == "T") return lookup->t;
    // An empty name is rejected here, before name[0] is read below.
    if (name.empty()) return {};
    const int64_t input = input_of_letter(name[0]);
    if (input < 0) return {};
    // A bare letter takes the component being evaluated, so "b" inside expressions.1 reads b.y. A
    // name such as "ax" has the suffix "x", which has no point, so it yields an empty Value.
    const int64_t component = name.size() == 1 ? int64_t(lookup->component) : component_of_suffix(name.substr(1));
    if (component < 0) return {};
    // math_input runs again for every variable reference, so an expression that uses a linked
    // input twice sums the linked modulators twice.
    return math_input(lookup->node, size_t(input), lookup->t)[size_t(component)];
}

static expr_lang::Evaluation evaluate_expression(Node_Math* node, size_t i, double t) {
    Math_Lookup lookup{node, i, t};
    return expr_lang::evaluate(node->expressions[i], math_variable, &lookup);
}

static std::array<double, 3> math_output(Node* node, double t) {
    auto* self = node_as<Node_Math>(node);
    std::array<double, 3> signal{};
    for (size_t i = 0; i < 3; ++i) {
        const expr_lang::Evaluation e = evaluate_expression(self, i, t);
        // A non-number result or a non-finite one leaves that component at 0 instead of passing it
        // on.
        if (const double* number = std::get_if<double>(&e.value); number != nullptr && e.finite) signal[i] = *number;
    }
    return signal;
}

static void math_get_parameters(Node* node, std::string_view tab, std::vector<std::string>* res) {
    // The output tab gets only the modulator output entry; the rest of the list belongs to the
    // main tab.
    if (tab == modulator_output_tab) res->emplace_back("#modulator_output");
    if (tab != modulator_main_tab) return;
    auto* self = node_as<Node_Math>(node);
    for (std::string_view input : {"ins.0", "ins.1", "ins.2"}) res->emplace_back(input);
    for (size_t i = 0; i < 3; ++i) {
        const expr_lang::Evaluation e = evaluate_expression(self, i, 0);
        // The check evaluates at t = 0, so the attention text shows the error at that time and not
        // at the current one.
        res->push_back(e.finite ? fmt::format("expressions.{}", i) : fmt::format("#attention expressions.{} {}", i, e.error));
    }
}

static Parameter_Info input_parameter(std::string_view name, std::string_view label, std::string_view description) {
    // Each input defaults to zero in all three components, with slider bounds of -1 to 1.
    return {.name = name, .label = label, .description = description, .bounds = {-1, 1},
            .default_value = default_value(kind_f64x3, {0, 0, 0})};
}

static Parameter_Info expression_parameter(std::string_view name, std::string_view label,
                                           std::string_view description, std::string_view text) {
    return {.name = name, .label = label, .description = description, .default_value = default_text(text)};
}

Node_Info node_math_info() {
    Node_Info info;
    info.label = "Mod: Math";
    info.description = "Outputs a signal the result of mathematical expressions";
    info.toggleable = true;
    info.tabs = modulator_tabs;
    info.vtable.get_parameters = math_get_parameters;
    info.vtable.modulator_output = math_output;
    // The default expressions a.x, a.y and a.z pass input A through unchanged, one component each.
    info.parameters = {
        input_parameter("ins.0", "Input A",
                        "Sliders which can be referenced in the expressions by using the variable a. Specific "
                        "components can be accessed by using a.x, a.y, and a.z"),
        input_parameter("ins.1", "Input B",
                        "Sliders which can be referenced in the expressions by using the variable b. Specific "
                        "components can be accessed by using b.x, b.y, and b.z"),
        input_parameter("ins.2", "Input C",
                        "Sliders which can be referenced in the expressions by using the variable c. Specific "
                        "components can be accessed by using c.x, c.y, and c.z"),
        expression_parameter("expressions.0", "Expression 1", "Expression for the first component", "a.x"),
        expression_parameter("expressions.1", "Expression 2", "Expression for the second component", "a.y"),
        expression_parameter("expressions.2", "Expression 3", "Expression for the third component", "a.z"),
    };
    info.output_pins = {signal_output_pin()};
    return info;
}

}  // namespace graph
