#pragma once
// The thumbnail record of a project container: a JPEG file in the heap and the flipbook
// layout it shows.

#include <cstdint>

#include "fumorant2/serialize/records.h"

namespace serialize {

struct Thumbnail_Record {
    uint32_t version = 1;
    uint32_t frame_count = 0;
    double frame_rate = 0;
    uint32_t columns = 0;
    uint32_t rows = 0;
    Array<uint8_t> image;
    uint8_t flags = 0;  // bit 0: chosen from a file

    bool operator==(const Thumbnail_Record&) const = default;
};

inline constexpr uint8_t thumbnail_imported = 1;

template <>
struct Layout<Thumbnail_Record> {
    static constexpr size_t size = thumbnail_record_size;
    static constexpr size_t heap_alignment = 8;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.version);
        io(4, r.frame_count);
        io(8, r.frame_rate);
        io(16, r.columns);
        io(20, r.rows);
        io(24, r.image);
        io(48, r.flags);
    }
};

}  // namespace serialize
