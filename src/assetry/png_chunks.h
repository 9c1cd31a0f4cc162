#pragma once
// The PNG container: its signature and the checksums of its chunks. stb's decoder skips
// the checksums, so a damaged file would decode to wrong pixels or a wrong size; the
// reader checks them first.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace assetry {

inline constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The first chunk that fails its CRC-32, is cut short or has no valid type, described
// with its name and offset; nothing when every chunk up to IEND (or the end) is sound.
// `png` begins with the 8-byte signature.
std::optional<std::string> png_chunk_fault(std::span<const uint8_t> png);

}  // namespace assetry
