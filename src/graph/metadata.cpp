/*
 * Appends a key and value to the handler's list; when keys repeat, lookups find the first.
 */
#include "graph/metadata.h"

namespace graph {

void add_metadata_entry(Metadata_Handler* handler, std::string_view key, Metadata_Entry_Value value) {
    handler->entries->push_back({std::string(key), std::move(value)});
}

}  // namespace graph
