#include "fumorant2/serialize/key_record.h"

namespace serialize {

namespace {

// Files carry any 32-bit value where an enumeration member is meant.
template <typename E>
E member_or_default(uint32_t stored) {
    const E value = E(int32_t(stored));
    return binser::enum_name(value).empty() ? E{} : value;
}

}  // namespace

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

}  // namespace serialize
