/*
 * Folds the raw bytes of chosen parameter values into one number that a caller can compare with an
 * earlier result.
 */
#include "fumorant2/ui/parameter_hash.h"

#include "graph/parameter.h"
#include "graph/value_kind.h"

namespace fumorant2 {

uint64_t hash_parameter_values(graph::Node* node, std::span<const std::string_view> names) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (std::string_view name : names) {
        const auto found = node->info->parameter_name_map.find(name);
        if (found == node->info->parameter_name_map.end()) continue;
        const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, found->second);
        // Parameters that fail to resolve or have no type are skipped like unknown names. Names
        // are mixed in list order, so reordering them changes the hash.
        if (!ref || ref->info->type == nullptr) continue;
        const auto* bytes = static_cast<const uint8_t*>(graph::parameter_value(*ref));
        for (size_t i = 0; i < graph::value_size(*ref->info->type); ++i) hash = (hash * 0x100000001b3ull) ^ bytes[i];
    }
    return hash;
}

}  // namespace fumorant2
