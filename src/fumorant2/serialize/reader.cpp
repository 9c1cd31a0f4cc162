#include "fumorant2/serialize/reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fumorant2/serialize/checksum.h"

namespace serialize {

namespace {

// Enough of the head to find the magic, the sizes and the checksum.
constexpr size_t minimal_head = 28;

uint32_t u32_at(std::span<const uint8_t> bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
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

    const uint32_t header_size = u32_at(bytes, 20);
    const uint32_t checksum = u32_at(bytes, 24);
    if (checksum != 0) {
        const auto hashed = header_size < total_size ? reader.data.subspan(header_size) : std::span<const uint8_t>{};
        if (fnv1a_32(hashed) != checksum) return Reader_Error::Hash_Corruption;
    }

    std::array<uint8_t, 4> version;
    std::memcpy(version.data(), bytes.data() + 12, version.size());
    if (version != container_version && version != older_container_version) return Reader_Error::Old_Format;

    std::array<uint8_t, header_bytes> head{};
    const size_t copied = std::min<size_t>({header_size, header_bytes, total_size});
    std::memcpy(head.data(), bytes.data(), copied);
    reader.header = decode_record<Header>(head.data());
    return Reader_Error::None;
}

bool reference_is_valid(const Reader& reader, uint64_t offset, uint64_t count, uint64_t entry_size) {
    // Offsets and counts are u32 and entry sizes small, so the sums cannot overflow; the
    // division keeps that true for any caller.
    if (entry_size != 0 && count > (UINT64_MAX - offset) / entry_size) return false;
    return offset + count * entry_size <= reader.data.size();
}

std::span<const uint8_t> read_bytes(const Reader& reader, Array<uint8_t> array) {
    if (array.length == 0 || !reference_is_valid(reader, array.offset, array.length, 1)) return {};
    return {reader.base + array.offset, array.length};
}

std::string_view read_string(const Reader& reader, String string) {
    const auto bytes = read_bytes(reader, {string.offset, string.length});
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace serialize
