#pragma once
// Tagged values between the graph's metadata variant and the container's 40-byte form.
// The variant's index is the tag, so both directions follow it.

#include <cstddef>
#include <vector>

#include "fumorant2/serialize/reader.h"
#include "fumorant2/serialize/records.h"
#include "fumorant2/serialize/writer.h"
#include "graph/metadata.h"

namespace serialize {

// Bytes of the payload a tag carries: the value for tags 1 to 12, a reference for 13 and
// 14, nothing for the rest.
size_t payload_size(Value_Tag tag);

// A value of tags 1 to 12 from its bytes (payload_size(tag) of them).
Parameter_Value plain_value(Value_Tag tag, const void* bytes);

// Strings and byte arrays go to the heap; the rest is copied into the payload.
Parameter_Value write_value(Writer& writer, const graph::Metadata_Entry_Value& value);

// Strings are copied; byte arrays point into the container. A tag outside 1 to 14 gives no
// value, and a reference outside the container an empty one. Bool bytes other than 0 read
// as true.
graph::Metadata_Entry_Value read_value(const Reader& reader, const Parameter_Value& value);

// Every entry of a metadata array: keys and strings are copies, byte arrays point into
// the container.
std::vector<graph::Metadata_Entry> read_metadata_entries(const Reader& reader, Array<Metadata_Entry> array);

// The value when it holds a T, else T's zero: what an entry of another kind counts as.
template <typename T>
T value_or_zero(const graph::Metadata_Entry_Value& value) {
    const T* held = std::get_if<T>(&value);
    return held ? *held : T{};
}

// The reference in the payload of a String or Bytes value.
String payload_reference(const Parameter_Value& value);

}  // namespace serialize
