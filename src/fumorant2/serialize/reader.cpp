#include "fumorant2/serialize/reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fumorant2/serialize/checksum.h"
#include "runtime/log.h"

namespace serialize {

namespace {

// Enough of the head to find the magic, the sizes and the checksum.
constexpr size_t minimal_head = 28;

uint32_t u32_at(std::span<const uint8_t> bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Whether `count` entries of `entry_size` bytes at `offset` lie within [first, last).
bool lies_within(uint64_t offset, uint64_t count, uint64_t entry_size, uint64_t first, uint64_t last) {
    return count == 0 || (offset >= first && offset <= last && count <= (last - offset) / entry_size);
}

// Files written before the head check leave the head unprotected: a damaged offset or
// count would load as other content. Such a head must at least describe a container that
// can be: its sections after the head, in order, apart and inside the container, and its
// heap references behind the sections.
bool head_is_consistent(const Header& head, uint64_t head_end) {
    const uint64_t total_size = head.total_size;
    uint64_t end = head_end;
    for (size_t i = 0; i < section_count; ++i) {
        const Section_Ref ref = head.*section_field(Section(i));
        const uint64_t record_size = section_record_size(Section(i));
        if (!lies_within(ref.offset, ref.count, record_size, end, total_size)) return false;
        if (ref.count != 0) end = ref.offset + ref.count * record_size;
    }
    if (head.extension_offset != 0 &&
        !lies_within(head.extension_offset, 1, Layout<Extension>::size, end, total_size))
        return false;
    const uint64_t heap_end = head.extension_offset != 0 ? head.extension_offset : total_size;
    return lies_within(head.project_metadata.offset, head.project_metadata.length, Layout<Metadata_Entry>::size, end,
                       heap_end) &&
           lies_within(head.thumbnail.offset, head.thumbnail.length, thumbnail_record_size, end, heap_end) &&
           lies_within(head.tags.offset, head.tags.length, 1, end, heap_end) &&
           lies_within(head.notes.offset, head.notes.length, 1, end, heap_end);
}

// A version below ours, byte by byte.
bool is_older_version(const std::array<uint8_t, 4>& version) {
    return std::lexicographical_compare(version.begin(), version.end(), container_version.begin(),
                                        container_version.end());
}

}  // namespace

Reader_Error reader_init_from_bytes(Reader& reader, std::span<const uint8_t> bytes) {
    reader = {};
    if (bytes.size() < minimal_head) return Reader_Error::Short_Read;
    reader.data = bytes;
    reader.base = bytes.data();
    if (!std::equal(container_magic.begin(), container_magic.end(), bytes.begin())) return Reader_Error::Invalid_Header;

    const uint32_t total_size = u32_at(bytes, 16);
    if (total_size > bytes.size()) return Reader_Error::Short_Read;
    reader.data = bytes.first(total_size);

    const uint32_t stored_head_check = u32_at(bytes, 8);
    const bool head_checked = stored_head_check != 0;
    if (head_checked) {
        if (total_size < header_bytes) return Reader_Error::Invalid_Header;
        if (head_check(reader.data.first<header_bytes>()) != stored_head_check) return Reader_Error::Hash_Corruption;
    }
    const uint32_t header_size = u32_at(bytes, 20);
    const uint32_t checksum = u32_at(bytes, 24);
    const bool body_checked = head_checked || checksum != 0;
    if (body_checked) {
        const auto hashed = header_size < total_size ? reader.data.subspan(header_size) : std::span<const uint8_t>{};
        if (fnv1a_32(hashed) != checksum) return Reader_Error::Hash_Corruption;
    }

    std::array<uint8_t, 4> version;
    std::memcpy(version.data(), bytes.data() + 12, version.size());
    if (version != container_version && version != older_container_version) {
        // Without a check that holds, the version may be damage rather than an older file.
        return is_older_version(version) && body_checked ? Reader_Error::Old_Format : Reader_Error::Invalid_Header;
    }

    std::array<uint8_t, header_bytes> head{};
    const size_t copied = std::min<size_t>({header_size, header_bytes, total_size});
    std::memcpy(head.data(), bytes.data(), copied);
    const Header header = decode_record<Header>(head.data());
    if (!head_is_consistent(header, copied)) return Reader_Error::Invalid_Header;
    reader.header = header;
    reader.budget = read_budget_floor + read_budget_per_byte * total_size;
    return Reader_Error::None;
}

bool reference_is_valid(const Reader& reader, uint64_t offset, uint64_t count, uint64_t entry_size) {
    // Offsets and counts are u32 and entry sizes small, so the sums cannot overflow; the
    // division keeps that true for any caller.
    if (entry_size != 0 && count > (UINT64_MAX - offset) / entry_size) return false;
    return offset + count * entry_size <= reader.data.size();
}

bool spend_read_budget(const Reader& reader, uint64_t bytes) {
    if (bytes > reader.budget) {
        reader.over_budget = true;
        return false;
    }
    reader.budget -= bytes;
    return true;
}

Reader_Error check_read_budget(const Reader& reader) {
    if (!reader.over_budget) return Reader_Error::None;
    runtime::log_error(
        "serialization: the container's records refer to more than {} bytes, {} for each of its {} bytes; refused",
        read_budget_floor + read_budget_per_byte * reader.data.size(), read_budget_per_byte, reader.data.size());
    return Reader_Error::Invalid_Data;
}

std::span<const uint8_t> read_bytes(const Reader& reader, Array<uint8_t> array) {
    if (array.length == 0 || !reference_is_valid(reader, array.offset, array.length, 1)) return {};
    if (!spend_read_budget(reader, array.length)) return {};
    return {reader.base + array.offset, array.length};
}

std::string_view read_string(const Reader& reader, String string) {
    const auto bytes = read_bytes(reader, {string.offset, string.length});
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace serialize
