/*
 * Converts curve keys to and from key records and packed key images for metadata blobs.
 * Enumeration fields loaded from files are checked against known members.
 */
#include "fumorant2/serialize/key_record.h"

namespace serialize {

namespace {

// Files carry any 32-bit value where an enumeration member is meant.
template <typename E>
E member_or_default(uint32_t stored) {
    // The 32 bits are read as signed, and any value that names no member becomes E{}.
    const E value = E(int32_t(stored));
    return binser::enum_name(value).empty() ? E{} : value;
}

}  // namespace

// Copies the handle type, both tangents, value and position into a record, where position becomes
// time.
Key key_record(const curve::Key& key) {
    Key record;
    record.handle_type = uint32_t(key.handle_type);
    for (size_t i = 0; i < 2; ++i) {
        const curve::Tangent& tangent = key.tangents[i];
        record.tangents[i] = {uint32_t(tangent.mode), tangent.delta_time, tangent.delta_value};
    }
    record.value = key.value;
    record.time = key.position;
    return record;
}

std::vector<Key> key_records(const curve::Key_Array& keys) {
    std::vector<Key> records;
    records.reserve(keys.size());
    for (const auto& key : keys) records.push_back(key_record(*key));
    return records;
}

// The inverse of key_record, except that unknown handle types and tangent modes fall back to their
// defaults.
curve::Key convert_key(const Key& record) {
    curve::Key key;
    key.handle_type = member_or_default<curve::Tangent_Handle_Type>(record.handle_type);
    for (size_t i = 0; i < 2; ++i) {
        const Tangent& tangent = record.tangents[i];
        key.tangents[i] = {member_or_default<curve::Tangent_Mode>(tangent.mode), tangent.delta_time,
                           tangent.delta_value};
    }
    key.value = record.value;
    key.position = record.time;
    return key;
}

std::vector<uint8_t> key_images(const curve::Key_Array& keys) {
    // One fixed-size image per key, back to back.
    std::vector<uint8_t> bytes(keys.size() * Layout<Key_Image>::size);
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key record = key_record(*keys[i]);
        encode_record(bytes.data() + i * Layout<Key_Image>::size,
                      Key_Image{record.tangents, record.handle_type, record.value, record.time});
    }
    return bytes;
}

std::vector<curve::Key> keys_from_images(std::span<const uint8_t> bytes) {
    std::vector<curve::Key> keys;
    // Trailing bytes shorter than one image are ignored: 2.5 images' worth yields two keys.
    for (size_t at = 0; at + Layout<Key_Image>::size <= bytes.size(); at += Layout<Key_Image>::size) {
        const Key_Image image = decode_record<Key_Image>(bytes.data() + at);
        Key record;
        record.tangents = image.tangents;
        record.handle_type = image.handle_type;
        record.value = image.value;
        record.time = image.position;
        keys.push_back(convert_key(record));
    }
    return keys;
}

}  // namespace serialize
