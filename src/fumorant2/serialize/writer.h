#pragma once
// Writing a project container in two passes. The content (a graph, a whole project) is
// written twice through the same calls with the same input: the preparing pass only
// counts records and heap bytes, then the buffer is allocated once at its exact size and
// the writing pass fills it.
//
//   serialize::Bytes bytes = serialize::write_in_two_passes(skip_string_cache, [&](serialize::Writer& w) {
//       serialize::Node node{...};
//       node.type = serialize::write_string(w, "Node_Noise");
//       serialize::write_record(w, node);
//       w.header.notes = serialize::write_bytes(w, notes_blob);
//   });
//
// Calls made in the preparing pass return zero references (record calls return the index
// the record will take). Content stores its own head fields (notes, tags, project
// metadata, thumbnail) in `header` during the writing pass; the sizes, sections, magic,
// version and checksum are filled when the head is finished.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fumorant2/serialize/record_codec.h"
#include "fumorant2/serialize/records.h"

namespace graph {
struct Node;
}

namespace serialize {

// A finished container; empty when it could not be made.
struct Bytes {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;

    bool empty() const { return size == 0; }
    std::span<uint8_t> span() { return {data.get(), size}; }
    std::span<const uint8_t> span() const { return {data.get(), size}; }
};

// Lets the string cache be searched with a string_view, without a copy per lookup.
struct String_Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

enum class Writer_State : int32_t { Preparing, Writing };

// `count` grows in the preparing pass; `next` is where the writing pass puts the next
// item (a record index, or for the heap a byte position relative to its start).
struct Writer_Section {
    int64_t next = 0;
    int64_t count = 0;
    int64_t offset = 0;
};

struct Writer {
    Writer_State state = Writer_State::Preparing;
    // Set for undo snapshots: strings are neither looked up in nor added to the cache, so
    // equal strings get one heap copy each.
    bool skip_string_cache = false;
    Bytes buffer;  // zero-filled at the start of the writing pass
    Header header;
    std::unordered_map<std::string, String, String_Hash, std::equal_to<>> string_cache;
    // The record index of every node written so far, for the links that point at them.
    std::unordered_map<const graph::Node*, Node_Index> node_indices;
    std::array<Writer_Section, section_count> sections{};
    Writer_Section extension;
    Writer_Section heap;
};

// A fresh writer in the preparing pass: every section holds its null entry, and the heap
// its 16 reserved bytes.
void writer_prepare(Writer& writer, bool skip_string_cache);

// Ends the preparing pass: lays the sections out, allocates the zero-filled buffer and
// switches to Writing. False (and logged) when the container would exceed the 4 GiB that
// its offsets can address, or the buffer cannot be allocated.
bool writer_start_writing(Writer& writer);

// After the writing pass: fills the head and the extension record and stores the
// body's checksum and the head check. The writing pass must have taken exactly what the preparing pass counted in
// every section and in the heap; otherwise the container is incomplete, so it is
// released, the mismatch logged, and the result is false.
bool writer_finish_header(Writer& writer);

// Frees the string cache and the node indices; the buffer stays.
void writer_destroy_cache(Writer& writer);

// The whole sequence: prepare, content, start writing, content again, finish, free the
// caches. An empty result means the container could not be made (logged).
template <typename Content>
Bytes write_in_two_passes(bool skip_string_cache, Content&& content) {
    Writer writer;
    writer_prepare(writer, skip_string_cache);
    content(writer);
    if (writer_start_writing(writer)) {
        content(writer);
        writer_finish_header(writer);
    }
    writer_destroy_cache(writer);
    return std::move(writer.buffer);
}

inline bool is_writing(const Writer& writer) { return writer.state == Writer_State::Writing; }

// The index the section's next record will take (in either pass).
uint32_t next_record_index(const Writer& writer, Section section);

// A heap copy of the text followed by a 0 byte; through the string cache unless the
// writer skips it.
String write_string(Writer& writer, std::string_view text);

// Raw bytes at the heap cursor, without rounding or terminator; no bytes give {0, 0}.
Array<uint8_t> write_bytes(Writer& writer, std::span<const uint8_t> bytes);

namespace writer_detail {

// Where the writing pass puts something: `at` is nullptr in the preparing pass, and when
// the item would run past the room counted for it.
struct Slot {
    uint32_t offset = 0;  // absolute; index for records
    uint8_t* at = nullptr;
};

Slot take_record(Writer& writer, Section section);
Slot take_heap(Writer& writer, uint64_t size, uint64_t alignment);
// The place of `size` bytes at an absolute offset inside the heap; nullptr outside it.
uint8_t* heap_place(Writer& writer, uint64_t offset, uint64_t size);

}  // namespace writer_detail

// One record of its section; returns its index.
template <Section_Record T>
uint32_t write_record(Writer& writer, const T& record) {
    const writer_detail::Slot slot = writer_detail::take_record(writer, Layout<T>::section);
    if (slot.at) encode_record(slot.at, record);
    return slot.offset;
}

// Consecutive records of their section (key lanes); the array points at the first. An
// empty array points where the next record would go.
template <Section_Record T>
Array<T> write_record_array(Writer& writer, std::span<const T> records) {
    const uint64_t first = next_record_index(writer, Layout<T>::section);
    for (const T& record : records) write_record(writer, record);
    if (!is_writing(writer)) return {};
    const Writer_Section& section = writer.sections[size_t(Layout<T>::section)];
    return {uint32_t(section.offset + first * Layout<T>::size), uint32_t(records.size())};
}

// Room for n entries at the heap cursor, rounded up to the entry's alignment; filled
// later with set_heap_entry. No entries give {0, 0} and leave the cursor alone.
template <Laid_Out T>
Array<T> reserve_heap_array(Writer& writer, size_t count) {
    if (count == 0) return {};
    const writer_detail::Slot slot = writer_detail::take_heap(writer, count * Layout<T>::size, Layout<T>::heap_alignment);
    if (!is_writing(writer)) return {};
    return {slot.offset, uint32_t(count)};
}

template <Laid_Out T>
void set_heap_entry(Writer& writer, Array<T> array, size_t i, const T& entry) {
    if (i >= array.length) return;
    if (uint8_t* at = writer_detail::heap_place(writer, array.offset + uint64_t(i) * Layout<T>::size, Layout<T>::size))
        encode_record(at, entry);
}

template <Laid_Out T>
Array<T> write_heap_array(Writer& writer, std::span<const T> entries) {
    const Array<T> array = reserve_heap_array<T>(writer, entries.size());
    for (size_t i = 0; i < entries.size(); ++i) set_heap_entry(writer, array, i, entries[i]);
    return array;
}

}  // namespace serialize
