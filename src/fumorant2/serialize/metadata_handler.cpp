/*
 * Connects the graph's metadata hooks to the container. Written keys become key records in the key
 * section, and the entry keeps only where they are; reading turns that position back into keys.
 * The handler's user data must be the Writer when writing and the Reader when reading, because
 * each function casts it to that type.
 */
#include "fumorant2/serialize/metadata_handler.h"

#include "fumorant2/serialize/graph_writer.h"
#include "fumorant2/serialize/key_record.h"

namespace serialize {

const graph::Metadata_Vtable metadata_vtable = {.read_keys = metadata_read_keys, .write_keys = metadata_write_keys};

graph::Metadata_Entry_Value metadata_write_keys(graph::Metadata_Handler* handler, std::span<const curve::Key> keys) {
    std::vector<Key> records;
    records.reserve(keys.size());
    for (const curve::Key& key : keys) records.push_back(key_record(key));
    const Array<Key> array = write_key_array(*static_cast<Writer*>(handler->user_data), records);
    // The offset goes in the low 32 bits and the length in the high ones: offset 256 with 3 keys
    // packs to 3 << 32 | 256.
    return int64_t(uint64_t(array.offset) | uint64_t(array.length) << 32);
}

std::vector<curve::Key> metadata_read_keys(graph::Metadata_Handler* handler, const graph::Metadata_Entry_Value& value) {
    std::vector<curve::Key> keys;
    const auto* packed = std::get_if<int64_t>(&value);
    if (packed == nullptr) return keys;
    // Splits the i64 back into the offset (low half) and the length (high half), the reverse of
    // metadata_write_keys.
    const Array<Key> array{uint32_t(uint64_t(*packed)), uint32_t(uint64_t(*packed) >> 32)};
    const Records<Key> records = read_array(*static_cast<const Reader*>(handler->user_data), array);
    for (size_t i = 0; i < records.size(); ++i) keys.push_back(convert_key(records[i]));
    return keys;
}

}  // namespace serialize
