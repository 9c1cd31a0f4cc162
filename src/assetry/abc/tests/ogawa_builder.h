#pragma once
// Builds Ogawa files by hand, block by block, for reader cases that our writer never
// produces (other widths, indexed metadata, damaged files).

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace alembic_test {

constexpr uint64_t data_bit = uint64_t(1) << 63;

struct Ogawa_Builder {
    std::vector<uint8_t> bytes;

    Ogawa_Builder() {
        const uint8_t header[16] = {'O', 'g', 'a', 'w', 'a', 0xFF, 0x00, 0x01};
        bytes.assign(header, header + 16);
    }

    template <typename T>
    void put(const T& value) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }

    void align() {
        while (bytes.size() % 8 != 0) bytes.push_back(0);
    }

    // A data block; returns its reference (bit 63 set).
    uint64_t data(std::span<const uint8_t> content) {
        align();
        uint64_t at = bytes.size();
        put(uint64_t(content.size()));
        bytes.insert(bytes.end(), content.begin(), content.end());
        return at | data_bit;
    }
    uint64_t data(std::string_view text) {
        return data({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }
    uint64_t u32_data(uint32_t value) {
        return data({reinterpret_cast<const uint8_t*>(&value), 4});
    }

    uint64_t group(std::initializer_list<uint64_t> children) {
        align();
        uint64_t at = bytes.size();
        put(uint64_t(children.size()));
        for (uint64_t c : children) put(c);
        return at;
    }

    void set_root(uint64_t root) { std::memcpy(bytes.data() + 8, &root, 8); }

    // A root of six children around the given top object group.
    void finish(uint64_t top, uint64_t time_samplings = data_bit, uint64_t indexed_metadata = data_bit,
                uint64_t metadata = data_bit) {
        uint64_t version = u32_data(0);
        uint64_t library = u32_data(10716);
        set_root(group({version, library, top, metadata, time_samplings, indexed_metadata}));
    }
};

// Bytes of any plain values, in order.
struct Byte_List {
    std::vector<uint8_t> bytes;
    template <typename T>
    Byte_List& add(const T& value) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
        return *this;
    }
    Byte_List& text(std::string_view t) {
        bytes.insert(bytes.end(), t.begin(), t.end());
        return *this;
    }
};

}  // namespace alembic_test
