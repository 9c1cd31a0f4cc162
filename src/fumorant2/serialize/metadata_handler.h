#pragma once
// The handler through which node types write and read curve keys kept in their own
// metadata: the keys go to the key section, and the entry holds an i64 whose low 32 bits
// are the array's offset and whose high 32 bits its length.

#include <vector>

#include "fumorant2/serialize/reader.h"
#include "fumorant2/serialize/writer.h"
#include "graph/metadata.h"

namespace serialize {

// Its user data is the Writer while writing, the Reader while reading.
extern const graph::Metadata_Vtable metadata_vtable;

graph::Metadata_Entry_Value metadata_write_keys(graph::Metadata_Handler* handler, std::span<const curve::Key> keys);

// Another kind, or an array outside the container, gives no keys.
std::vector<curve::Key> metadata_read_keys(graph::Metadata_Handler* handler, const graph::Metadata_Entry_Value& value);

}  // namespace serialize
