#pragma once
// Copies records field by field between their structs and container bytes, at the
// offsets of their Layout. Bytes that no field covers (padding) are left as they are:
// the writer's buffer is zero-filled, so they stay zero.

#include <array>
#include <cstring>
#include <type_traits>

#include "fumorant2/serialize/records.h"

namespace serialize {

namespace codec_detail {

// Values copied as their memory bytes: no padding inside them to leak or misplace.
template <typename V>
struct Is_Plain : std::bool_constant<std::is_arithmetic_v<V> || std::is_enum_v<V>> {};
template <typename V, size_t N>
struct Is_Plain<std::array<V, N>> : std::bool_constant<std::is_arithmetic_v<V>> {};

struct Encoder {
    uint8_t* at;
    template <typename V>
    void operator()(size_t offset, const V& value) const {
        if constexpr (Is_Plain<V>::value) {
            std::memcpy(at + offset, &value, sizeof value);
        } else {
            static_assert(Laid_Out<V>, "a field of records must be a number, an enumeration or a Layout");
            Layout<V>::fields(Encoder{at + offset}, value);
        }
    }
};

struct Decoder {
    const uint8_t* at;
    template <typename V>
    void operator()(size_t offset, V& value) const {
        if constexpr (Is_Plain<V>::value) {
            std::memcpy(&value, at + offset, sizeof value);
        } else {
            static_assert(Laid_Out<V>, "a field of records must be a number, an enumeration or a Layout");
            Layout<V>::fields(Decoder{at + offset}, value);
        }
    }
};

// Marks the bytes every field covers; a field that overlaps another or runs past the
// record's end makes the layout invalid. Checked at compile time below.
struct Coverage {
    std::array<bool, header_bytes>* covered;
    bool* ok;
    size_t base = 0;
    size_t limit = 0;
    template <typename V>
    constexpr void operator()(size_t offset, const V& value) const {
        if constexpr (Is_Plain<V>::value) {
            for (size_t i = base + offset; i < base + offset + sizeof(V); ++i) {
                if (i >= limit || (*covered)[i]) *ok = false;
                else (*covered)[i] = true;
            }
        } else {
            Layout<V>::fields(Coverage{covered, ok, base + offset, base + offset + Layout<V>::size}, value);
        }
    }
};

template <typename T>
constexpr bool layout_is_sound() {
    std::array<bool, header_bytes> covered{};
    bool ok = true;
    const T record{};
    Layout<T>::fields(Coverage{&covered, &ok, 0, Layout<T>::size}, record);
    return ok;
}

}  // namespace codec_detail

template <Laid_Out T>
void encode_record(uint8_t* at, const T& record) {
    Layout<T>::fields(codec_detail::Encoder{at}, record);
}

template <Laid_Out T>
T decode_record(const uint8_t* at) {
    T record{};
    Layout<T>::fields(codec_detail::Decoder{at}, record);
    return record;
}

static_assert(codec_detail::layout_is_sound<Header>());
static_assert(codec_detail::layout_is_sound<Node>());
static_assert(codec_detail::layout_is_sound<Automation>());
static_assert(codec_detail::layout_is_sound<Key>());
static_assert(codec_detail::layout_is_sound<Parameter>());
static_assert(codec_detail::layout_is_sound<Link>());
static_assert(codec_detail::layout_is_sound<Group>());
static_assert(codec_detail::layout_is_sound<Asset>());
static_assert(codec_detail::layout_is_sound<Metadata_Entry>());
static_assert(codec_detail::layout_is_sound<Bounds_Override>());
static_assert(codec_detail::layout_is_sound<Extension>());

}  // namespace serialize
