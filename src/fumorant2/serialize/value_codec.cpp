/*
 * Converts parameter and metadata values between the graph's variant and the container's tagged
 * payload, with the variant index as the tag. Plain alternatives are copied byte for byte into the
 * payload. Strings and byte blobs go to the heap, and the payload holds their {offset, length}
 * reference. read_value reverses write_value, and read_metadata_entries applies it to a whole heap
 * array of entries.
 */
#include "fumorant2/serialize/value_codec.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

namespace serialize {

namespace {

using Value = graph::Metadata_Entry_Value;
// These asserts keep Value_Tag numbers equal to variant indices, with string and bytes as the last
// two; write_value and read_value rely on that.
constexpr size_t string_index = 13;
constexpr size_t bytes_index = 14;
static_assert(std::is_same_v<std::variant_alternative_t<string_index, Value>, std::string>);
static_assert(std::is_same_v<std::variant_alternative_t<bytes_index, Value>, graph::Metadata_Bytes>);
static_assert(std::variant_size_v<Value> == size_t(Value_Tag::Bytes) + 1);

// Gives the element type of a std::array, or the type itself, so decode_plain recognizes arrays of
// bool as well.
template <typename T>
struct Element {
    using type = T;
};
template <typename T, size_t N>
struct Element<std::array<T, N>> {
    using type = T;
};

// A stored byte other than 0 or 1 must not reach a bool as it is.
template <typename T>
T decode_plain(const uint8_t* bytes) {
    T value{};
    if constexpr (std::is_same_v<typename Element<T>::type, bool>) {
        bool* out = reinterpret_cast<bool*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i) out[i] = bytes[i] != 0;
    } else {
        std::memcpy(&value, bytes, sizeof value);
    }
    return value;
}

// Unrolls at compile time over alternatives 1 to 12, the plain ones: tag 3 fails at I = 1 and 2
// and decodes alternative 3. Tag 0 or any tag from 13 up yields a default Value.
template <size_t I = 1>
Value decode_plain_at(size_t tag, const uint8_t* bytes) {
    if constexpr (I < string_index) {
        if (tag == I) return Value(std::in_place_index<I>, decode_plain<std::variant_alternative_t<I, Value>>(bytes));
        return decode_plain_at<I + 1>(tag, bytes);
    } else {
        return {};
    }
}

template <size_t I = 1>
size_t plain_size(size_t tag) {
    // The size of the alternative for plain tags, and 0 for every other tag, so plain_value copies
    // nothing for those.
    if constexpr (I < string_index) return tag == I ? sizeof(std::variant_alternative_t<I, Value>) : plain_size<I + 1>(tag);
    else return 0;
}

Parameter_Value reference_value(Value_Tag tag, String reference) {
    Parameter_Value value;
    value.tag = tag;
    encode_record(value.payload.data(), reference);
    return value;
}

}  // namespace

size_t payload_size(Value_Tag tag) {
    // Strings and bytes store only a heap reference in the payload.
    if (tag == Value_Tag::String || tag == Value_Tag::Bytes) return Layout<String>::size;
    return plain_size(size_t(tag));
}

Parameter_Value plain_value(Value_Tag tag, const void* bytes) {
    Parameter_Value value;
    value.tag = tag;
    std::memcpy(value.payload.data(), bytes, plain_size(size_t(tag)));
    return value;
}

String payload_reference(const Parameter_Value& value) { return decode_record<String>(value.payload.data()); }

Parameter_Value write_value(Writer& writer, const Value& value) {
    // The variant index is the tag, as the asserts above guarantee.
    const Value_Tag tag = Value_Tag(value.index());
    if (const auto* text = std::get_if<std::string>(&value)) return reference_value(tag, write_string(writer, *text));
    if (const auto* bytes = std::get_if<graph::Metadata_Bytes>(&value)) {
        // A byte blob's Array<uint8_t> reference is stored in a String-shaped payload with the
        // same offset and length.
        const auto raw = std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        const Array<uint8_t> array = write_bytes(writer, raw);
        return reference_value(tag, {array.offset, array.length});
    }
    return std::visit(
        [&](const auto& plain) {
            using T = std::decay_t<decltype(plain)>;
            // An empty value writes a default payload.
            if constexpr (std::is_same_v<T, std::monostate>) return Parameter_Value{};
            else return plain_value(tag, &plain);
        },
        value);
}

Value read_value(const Reader& reader, const Parameter_Value& value) {
    const size_t tag = size_t(value.tag);
    if (tag == string_index) return Value(std::in_place_index<string_index>, read_string(reader, payload_reference(value)));
    if (tag == bytes_index) {
        const String ref = payload_reference(value);
        return Value(std::in_place_index<bytes_index>, std::as_bytes(read_bytes(reader, {ref.offset, ref.length})));
    }
    // Plain tags decode from the payload; unknown tags give a default Value.
    return decode_plain_at(tag, value.payload.data());
}

std::vector<graph::Metadata_Entry> read_metadata_entries(const Reader& reader, Array<Metadata_Entry> array) {
    const Records<Metadata_Entry> records = read_array(reader, array);
    std::vector<graph::Metadata_Entry> entries;
    entries.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const Metadata_Entry record = records[i];
        // The key is copied into an owned std::string, and each value is decoded as its entry is
        // read.
        entries.push_back({std::string(read_string(reader, record.key)), read_value(reader, record.value)});
    }
    return entries;
}

}  // namespace serialize
