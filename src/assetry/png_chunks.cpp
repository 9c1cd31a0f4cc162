/*
 * Walks the PNG chunk list after the signature, checking each chunk's size, type letters, length
 * limit and CRC-32 in that order, and returns a message for the first failure. The walk stops
 * after IEND or at the end of the data, so bytes after IEND are never examined.
 */
#include "assetry/png_chunks.h"

#include <fmt/format.h>
#include <zlib.h>

#include <string_view>

namespace assetry {

namespace {

constexpr uint64_t SIGNATURE_SIZE = 8;
constexpr uint32_t CHUNK_LENGTH_MAX = 0x7FFFFFFF;

uint32_t load_u32_be(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool is_letter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<std::string> png_chunk_fault(std::span<const uint8_t> png) {
    uint64_t at = SIGNATURE_SIZE;
    while (at < png.size()) {
        // length, type, data, CRC-32 of type and data
        if (png.size() - at < 12) return fmt::format("the file ends inside the chunk at offset {}", at);
        const uint8_t* chunk = png.data() + at;
        uint32_t length = load_u32_be(chunk);
        if (!is_letter(chunk[4]) || !is_letter(chunk[5]) || !is_letter(chunk[6]) || !is_letter(chunk[7]))
            return fmt::format("the chunk at offset {} has no valid type", at);
        std::string_view type(reinterpret_cast<const char*>(chunk + 4), 4);
        // The subtraction cannot wrap: the loop already knows at least 12 bytes remain. A chunk
        // that declares 100 data bytes when only 50 are left fails here.
        if (length > CHUNK_LENGTH_MAX || png.size() - at - 12 < length)
            return fmt::format("chunk {} at offset {} is cut short", type, at);
        uint32_t stored = load_u32_be(chunk + 8 + length);
        // The CRC covers the type and the data but not the length field. The 64-bit count keeps 4
        // + length from wrapping.
        uint32_t computed = uint32_t(crc32_z(0, chunk + 4, 4 + uint64_t(length)));
        if (stored != computed)
            return fmt::format("chunk {} at offset {} fails its CRC-32 check (stored {:08X}, computed {:08X})", type,
                               at, stored, computed);
        at += 12 + uint64_t(length);
        if (type == "IEND") break;
    }
    return std::nullopt;
}

}  // namespace assetry
