#include "fumorant2/nodes/parameter_lists.h"

namespace nodes {

void append_with_optional_warning(Entries* res, std::string_view key, std::string_view warning) {
    if (warning.empty()) {
        res->emplace_back(key);
        return;
    }
    std::string entry = "#attention ";
    entry.append(key).append(" ").append(warning);
    res->push_back(std::move(entry));
}

}  // namespace nodes
