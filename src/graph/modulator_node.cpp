#include "graph/modulator_node.h"

#include "graph/registry.h"

namespace graph {

void modulator_get_parameters(Node* node, std::string_view tab, std::vector<std::string>* res) {
    if (tab == modulator_output_tab) res->emplace_back("#modulator_output");
    if (tab == modulator_main_tab) default_get_parameters(node, tab, res);
}

}  // namespace graph
