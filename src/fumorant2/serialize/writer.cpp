/*
 * Implements the two-pass writer. The preparing pass only grows each section's `count` and the
 * heap's `count` through take_record and take_heap. writer_start_writing then places the sections
 * one after another behind the head, with the heap after them and the extension record at the next
 * 4-byte boundary, and allocates one zero-filled buffer. The writing pass repeats the same calls,
 * which now advance `next` and hand out places in that buffer. writer_finish_header checks every
 * `next` against its `count`, then encodes the head, its body checksum and its head check.
 */
#include "fumorant2/serialize/writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fumorant2/serialize/checksum.h"
#include "runtime/log.h"

namespace serialize {

namespace {

// The heap's first bytes are reserved and stay zero.
constexpr int64_t heap_reserved = 16;
// These reserve map buckets ahead, so the first few thousand strings or nodes cause no rehash.
constexpr size_t string_cache_room = 4096;
constexpr size_t node_indices_room = 1024;

// Needs a positive multiple. For example, round_up(13, 4) is 16/4*4 = 16, and round_up(16, 4) is
// 19/4*4 = 16.
int64_t round_up(int64_t value, int64_t multiple) { return (value + multiple - 1) / multiple * multiple; }

Writer_Section& section_of(Writer& writer, Section section) { return writer.sections[size_t(section)]; }

// Copies as much of the bytes as lies inside the heap.
void copy_clipped(Writer& writer, uint64_t offset, std::span<const uint8_t> bytes) {
    const uint64_t heap_end = uint64_t(writer.heap.offset + writer.heap.count);
    if (offset >= heap_end || bytes.empty()) return;
    // Example: with the heap ending at 1000, 10 bytes at offset 995 copy only 5. An offset at or
    // past the end returned early above.
    const size_t fits = size_t(std::min<uint64_t>(bytes.size(), heap_end - offset));
    std::memcpy(writer.buffer.data.get() + offset, bytes.data(), fits);
}

// A pass that took more or less than was counted would leave records or heap data out
// of the buffer, or leave room that nothing refers to.
bool pass_was_consistent(const Writer& writer) {
    bool consistent = true;
    for (size_t i = 0; i < section_count; ++i) {
        const Writer_Section& section = writer.sections[i];
        // `next` begins at the same value as `count` (set in writer_prepare), so equality means
        // this pass took exactly the records that were counted.
        if (section.next == section.count) continue;
        runtime::log_error("serialization: the writing pass took {} {} records where the preparing pass counted {}",
                           section.next, binser::enum_name(Section(i)), section.count);
        consistent = false;
    }
    if (writer.heap.next != writer.heap.count) {
        runtime::log_error("serialization: the writing pass took {} heap bytes where the preparing pass counted {}",
                           writer.heap.next, writer.heap.count);
        consistent = false;
    }
    return consistent;
}

}  // namespace

void writer_prepare(Writer& writer, bool skip_string_cache) {
    // Drops any buffer, caches and counts left by an earlier use of this writer.
    writer = Writer{};
    writer.skip_string_cache = skip_string_cache;
    writer.string_cache.reserve(string_cache_room);
    writer.node_indices.reserve(node_indices_room);
    // Index 0 of each section is its null entry, so both passes start at 1. `next` is set here
    // because writer_start_writing does not reset it.
    for (Writer_Section& section : writer.sections) section.next = section.count = 1;
    writer.extension.next = writer.extension.count = 1;
    // Heap positions are relative to the heap's start, so real data begins after the reserved
    // bytes in both passes.
    writer.heap.next = writer.heap.count = heap_reserved;
}

bool writer_start_writing(Writer& writer) {
    // The preparing pass cached zero references for its strings. Without clearing, the writing
    // pass would return those and take no heap, and its heap `next` would fall short of `count`.
    writer.string_cache.clear();
    writer.node_indices.clear();
    writer.state = Writer_State::Writing;

    int64_t offset = header_bytes;
    for (size_t i = 0; i < section_count; ++i) {
        writer.sections[i].offset = offset;
        // Each section's room is its counted records, including the null entry, times its record
        // size.
        offset += writer.sections[i].count * int64_t(section_record_size(Section(i)));
    }
    writer.heap.offset = offset;
    // Example: a heap at offset 100 holding 37 bytes ends at 137, so the extension starts at 140.
    writer.extension.offset = round_up(writer.heap.offset + writer.heap.count, 4);
    const int64_t total_size = writer.extension.offset + int64_t(Layout<Extension>::size) * writer.extension.count;
    // The head stores offsets and the total size as 32-bit values.
    if (total_size > int64_t(UINT32_MAX)) {
        runtime::log_error("serialization: a container of {} bytes is beyond the 4 GiB its offsets can address",
                           total_size);
        return false;
    }
    // The trailing () zero-fills the array, which write_string relies on for its terminators and
    // heap_reserved for its zero bytes.
    writer.buffer.data.reset(new (std::nothrow) uint8_t[size_t(total_size)]());
    if (!writer.buffer.data) {
        runtime::log_error("serialization: cannot allocate a container of {} bytes", total_size);
        return false;
    }
    // The size is set only after a successful allocation, so a failed start leaves the buffer
    // empty.
    writer.buffer.size = size_t(total_size);
    writer.header = Header{};
    writer.header.total_size = uint32_t(total_size);
    return true;
}

bool writer_finish_header(Writer& writer) {
    if (!is_writing(writer) || writer.buffer.empty()) return false;
    if (!pass_was_consistent(writer)) {
        // Releasing the buffer makes write_in_two_passes return an empty result.
        writer.buffer = {};
        return false;
    }
    Header& header = writer.header;
    for (size_t i = 0; i < section_count; ++i) {
        const Writer_Section& section = writer.sections[i];
        // Each section entry gets its offset and the number of records taken, the null entry
        // included.
        header.*section_field(Section(i)) = {uint32_t(section.offset), uint32_t(section.next)};
    }
    header.extension_offset = uint32_t(writer.extension.offset);
    // The extension is encoded before the checksum so that the checksum covers it.
    encode_record(writer.buffer.data.get() + writer.extension.offset, Extension{});
    header.magic = container_magic;
    header.version = container_version;
    header.header_size = header_bytes;
    // The body checksum covers every byte after the head: the sections, the heap and the
    // extension.
    header.checksum = fnv1a_32(writer.buffer.span().subspan(header_bytes));
    // Zero while the head is first encoded, so the field holds 0 in the bytes the head check is
    // taken from.
    header.head_check = 0;
    encode_record(writer.buffer.data.get(), header);
    // The head check covers the head as encoded, so it is taken from the bytes.
    header.head_check = head_check(writer.buffer.span().first<header_bytes>());
    encode_record(writer.buffer.data.get(), header);
    return true;
}

void writer_destroy_cache(Writer& writer) {
    // Assigning new maps also frees their bucket storage, which clear() would keep.
    writer.string_cache = {};
    writer.node_indices = {};
}

uint32_t next_record_index(const Writer& writer, Section section) {
    const Writer_Section& s = writer.sections[size_t(section)];
    // In the preparing pass `count` already equals the index the next record will take, because
    // take_record increments it after returning it.
    return uint32_t(is_writing(writer) ? s.next : s.count);
}

String write_string(Writer& writer, std::string_view text) {
    // In the preparing pass `result` stays {} and is cached. A repeated string then takes heap
    // room only once, and the writing pass, with its cache cleared, repeats exactly that.
    if (!writer.skip_string_cache) {
        const auto cached = writer.string_cache.find(text);
        if (cached != writer.string_cache.end()) return cached->second;
    }
    // The buffer is zero-filled, so the terminator is already in place.
    const writer_detail::Slot slot = writer_detail::take_heap(writer, text.size() + 1, 1);
    String result;
    if (is_writing(writer)) {
        copy_clipped(writer, slot.offset, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        // The length leaves out the terminator.
        result = {slot.offset, uint32_t(text.size())};
    }
    if (!writer.skip_string_cache) writer.string_cache.emplace(text, result);
    return result;
}

Array<uint8_t> write_bytes(Writer& writer, std::span<const uint8_t> bytes) {
    // Returning before take_heap keeps both passes consistent: an empty span never takes heap
    // room.
    if (bytes.empty()) return {};
    const writer_detail::Slot slot = writer_detail::take_heap(writer, bytes.size(), 1);
    if (!is_writing(writer)) return {};
    copy_clipped(writer, slot.offset, bytes);
    return {slot.offset, uint32_t(bytes.size())};
}

namespace writer_detail {

Slot take_record(Writer& writer, Section section) {
    Writer_Section& s = section_of(writer, section);
    // Preparing hands out 1, 2, 3 and so on, which are the same indices the writing pass will
    // produce.
    if (!is_writing(writer)) return {uint32_t(s.count++), nullptr};
    const int64_t index = s.next++;
    // A record beyond the counted ones would land in the next section.
    if (index >= s.count) return {uint32_t(index), nullptr};
    return {uint32_t(index), writer.buffer.data.get() + s.offset + index * int64_t(section_record_size(section))};
}

Slot take_heap(Writer& writer, uint64_t size, uint64_t alignment) {
    Writer_Section& heap = writer.heap;
    if (!is_writing(writer)) {
        // Example: count 21 with alignment 8 and size 12 becomes 24 + 12 = 36. The writing pass
        // repeats this arithmetic on `next`, which starts from the same 16, so each position
        // matches.
        heap.count = round_up(heap.count, int64_t(alignment)) + int64_t(size);
        return {};
    }
    const int64_t position = round_up(heap.next, int64_t(alignment));
    heap.next = position + int64_t(size);
    // Heap positions are relative, so the heap's offset in the buffer is added to get an absolute
    // one.
    const uint64_t offset = uint64_t(heap.offset + position);
    return {uint32_t(offset), heap_place(writer, offset, size)};
}

uint8_t* heap_place(Writer& writer, uint64_t offset, uint64_t size) {
    if (!is_writing(writer) || writer.buffer.empty()) return nullptr;
    const uint64_t heap_end = uint64_t(writer.heap.offset + writer.heap.count);
    // The comparison size > heap_end - offset cannot overflow, as offset + size could. An item
    // reaching past the counted heap gets nullptr.
    if (offset < uint64_t(writer.heap.offset) || offset > heap_end || size > heap_end - offset) return nullptr;
    return writer.buffer.data.get() + offset;
}

}  // namespace writer_detail

}  // namespace serialize
