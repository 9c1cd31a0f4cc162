#pragma once
// Curve keys as the 72-byte records of the key section.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "curve/curve.h"
#include "fumorant2/serialize/record_codec.h"
#include "fumorant2/serialize/records.h"

namespace serialize {

Key key_record(const curve::Key& key);
std::vector<Key> key_records(const curve::Key_Array& keys);

// A tangent mode or handle type that its enumeration does not know takes the default.
curve::Key convert_key(const Key& record);

// The 72-byte image of a curve key inside the "curvedata_keys_ver_%v" metadata bytes: the
// fields in curve::Key order (tangents, handle type, value, position).
struct Key_Image {
    std::array<Tangent, 2> tangents{};
    uint32_t handle_type = 0;
    double value = 0;
    double position = 0;
};

template <>
struct Layout<Key_Image> {
    static constexpr size_t size = 72;
    template <typename Io, typename R>
    static constexpr void fields(const Io& io, R& r) {
        io(0, r.tangents[0]);
        io(24, r.tangents[1]);
        io(48, r.handle_type);
        io(56, r.value);
        io(64, r.position);
    }
};
static_assert(codec_detail::layout_is_sound<Key_Image>());

// The images of the keys, one after the other.
std::vector<uint8_t> key_images(const curve::Key_Array& keys);

// A key for every whole image in the bytes; a shorter rest is ignored.
std::vector<curve::Key> keys_from_images(std::span<const uint8_t> bytes);

}  // namespace serialize
