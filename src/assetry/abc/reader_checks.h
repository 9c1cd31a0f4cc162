#pragma once
// Helpers shared by the reader's files: the report of a failed check and a cursor
// that never moves past the end of its bytes.

#include <cstdint>
#include <cstring>
#include <source_location>
#include <span>
#include <string_view>

#include "assetry/abc/reader.h"

namespace alembic {

// Prints "<file>:<line>: <what>: Corrupted_Data" on standard error and returns
// Corrupted_Data.
Error corrupted(std::string_view what,
                const std::source_location& location = std::source_location::current());

struct Byte_Cursor {
    std::span<const uint8_t> bytes;
    uint64_t pos = 0;

    uint64_t remaining() const { return bytes.size() - pos; }
    bool at_end() const { return pos >= bytes.size(); }

    // Unsigned little-endian value of `width` bytes (1, 2, 4 or 8); false when
    // fewer remain, and nothing is consumed then.
    bool read_uint(uint32_t width, uint64_t* out) {
        if (remaining() < width) return false;
        uint64_t v = 0;
        std::memcpy(&v, bytes.data() + pos, width);
        pos += width;
        *out = v;
        return true;
    }

    bool take(uint64_t count, std::span<const uint8_t>* out) {
        if (remaining() < count) return false;
        *out = bytes.subspan(pos, count);
        pos += count;
        return true;
    }

    bool take_text(uint64_t count, std::string_view* out) {
        std::span<const uint8_t> span;
        if (!take(count, &span)) return false;
        *out = {reinterpret_cast<const char*>(span.data()), span.size()};
        return true;
    }
};

}  // namespace alembic
