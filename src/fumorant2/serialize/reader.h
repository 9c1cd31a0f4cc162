#pragma once
// Reading a project container. The bytes are hostile input: reader_init_from_bytes
// accepts or refuses the head, and every later access checks its reference against the
// container's size first. A reference that does not fit reads as empty.
//
// Records may share references (the writer keeps one copy of equal strings), so a small
// crafted container could hand out one large string once per record. Every section,
// array and string handed out is counted against a budget proportional to the
// container's size; past it, references read as empty and check_read_budget refuses
// the read.
//
//   serialize::Reader reader;
//   if (serialize::reader_init_from_bytes(reader, bytes) != serialize::Reader_Error::None) ...
//   const auto nodes = serialize::section_records<serialize::Node>(reader);
//   for (size_t i = 1; i < nodes.size(); ++i) {
//       const serialize::Node node = nodes[i];
//       std::string_view type = serialize::read_string(reader, node.type);
//   }
//
// The reader copies nothing but the head: the caller keeps the bytes alive while it
// reads, and the strings handed out point into them.

#include <cstdint>
#include <span>
#include <string_view>

#include "binser/names.h"
#include "fumorant2/serialize/record_codec.h"
#include "fumorant2/serialize/records.h"

namespace serialize {

enum class Reader_Error : int32_t {
    None,
    Invalid_Path,
    Short_Read,
    Invalid_Header,
    Hash_Corruption,
    Old_Format,
    Unknown_Type,
    Invalid_Data,
};
FUMO_ENUM_NAMES(Reader_Error, None, Invalid_Path, Short_Read, Invalid_Header, Hash_Corruption, Old_Format,
                Unknown_Type, Invalid_Data)

// Bytes a container may hand out per byte of its size, and in any case.
inline constexpr uint64_t read_budget_per_byte = 16;
inline constexpr uint64_t read_budget_floor = uint64_t(1) << 20;

struct Reader {
    std::span<const uint8_t> data;  // the container; `total_size` bytes once accepted
    const uint8_t* base = nullptr;  // byte 0, from which offsets are resolved
    // The head's first min(header_size, 128, total_size) bytes; the rest stays zero. Only
    // set on success: a refused container leaves header_size 0.
    Header header;
    // Bytes the reader may still hand out over its life; reading through a const reader
    // spends it.
    mutable uint64_t budget = 0;
    mutable bool over_budget = false;
};

// Accepts the container or says why not:
// - Short_Read: fewer than 28 bytes, or `total_size` beyond them;
// - Invalid_Header: no magic; a version that is neither ours (1.0.0.0, or 0.7.5.0) nor
//   a checked older one; a head whose sections, or heap references, are out of order,
//   overlap or do not fit;
// - Hash_Corruption: a head check or a checksum that does not match;
// - Old_Format: a version below ours in a container whose checksum holds.
// A container with a head check (every one written now) has both checked, its checksum
// even when it is 0; an older one has its body checked when its checksum is not 0.
// Bytes beyond `total_size` are ignored.
Reader_Error reader_init_from_bytes(Reader& reader, std::span<const uint8_t> bytes);

// Whether `count` entries of `entry_size` bytes at `offset` lie inside the container.
bool reference_is_valid(const Reader& reader, uint64_t offset, uint64_t count, uint64_t entry_size);

// Takes `bytes` from the reader's budget; false, marking the reader over budget, when
// they are more than it holds.
bool spend_read_budget(const Reader& reader, uint64_t bytes);

// Invalid_Data, with a log line, when the reader ran over its budget; else None.
Reader_Error check_read_budget(const Reader& reader);

// The records of a section or an array, decoded one at a time on access. Empty when the
// reference does not fit the container or the budget.
template <Laid_Out T>
struct Records {
    const uint8_t* first = nullptr;
    size_t count = 0;

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // i < size().
    T operator[](size_t i) const { return decode_record<T>(first + i * Layout<T>::size); }
};

template <Laid_Out T>
Records<T> records_at(const Reader& reader, uint32_t offset, uint32_t count) {
    if (count == 0 || !reference_is_valid(reader, offset, count, Layout<T>::size)) return {};
    if (!spend_read_budget(reader, uint64_t(count) * Layout<T>::size)) return {};
    return {reader.base + offset, count};
}

// A section's records, the null entry 0 included.
template <Section_Record T>
Records<T> section_records(const Reader& reader) {
    const Section_Ref ref = reader.header.*section_field(Layout<T>::section);
    return records_at<T>(reader, ref.offset, ref.count);
}

template <Laid_Out T>
Records<T> read_array(const Reader& reader, Array<T> array) {
    return records_at<T>(reader, array.offset, array.length);
}

std::string_view read_string(const Reader& reader, String string);
std::span<const uint8_t> read_bytes(const Reader& reader, Array<uint8_t> array);

}  // namespace serialize
