/*
 * Pins down the 72-byte record a curve key is encoded into, and the conversion back to a key.
 * key_record builds the record from a curve::Key, encode_record writes it into the byte array, and
 * at reads a field of a given type at a byte offset. convert_key turns a record back into a key,
 * restoring every field and replacing enumeration numbers it does not know with defaults.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fumorant2/serialize/key_record.h"
#include "fumorant2/serialize/record_codec.h"

namespace {

using namespace serialize;

// memcpy reads a field at any offset without needing alignment.
template <typename T>
T at(const std::array<uint8_t, 72>& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

curve::Key sample_curve_key() {
    curve::Key key;
    key.tangents[0] = {curve::Tangent_Mode::Constant, -0.5, 1.25};
    key.tangents[1] = {curve::Tangent_Mode::Smooth, 0.75, -2.0};
    key.handle_type = curve::Tangent_Handle_Type::Auto_Vectored;
    key.value = 3.5;
    key.position = 8.0;
    return key;
}

TEST(KeyRecord, FieldsSitAtTheirOffsets) {
    std::array<uint8_t, 72> bytes{};
    encode_record(bytes.data(), key_record(sample_curve_key()));
    EXPECT_EQ(at<uint32_t>(bytes, 0), 1u);  // version
    EXPECT_EQ(at<uint32_t>(bytes, 4), 3u);  // handle type
    // This is tangent 0: the mode, then four zero bytes, then delta_time and delta_value. Tangent
    // 1 repeats the same layout at offset 32.
    EXPECT_EQ(at<uint32_t>(bytes, 8), 3u);
    EXPECT_EQ(at<uint32_t>(bytes, 12), 0u);
    EXPECT_EQ(at<double>(bytes, 16), -0.5);
    EXPECT_EQ(at<double>(bytes, 24), 1.25);
    EXPECT_EQ(at<uint32_t>(bytes, 32), 1u);
    EXPECT_EQ(at<uint32_t>(bytes, 36), 0u);
    EXPECT_EQ(at<double>(bytes, 40), 0.75);
    EXPECT_EQ(at<double>(bytes, 48), -2.0);
    EXPECT_EQ(at<double>(bytes, 56), 3.5);
    EXPECT_EQ(at<double>(bytes, 64), 8.0);
}

TEST(KeyRecord, ConvertsBackAndDefaultsUnknownEnumerations) {
    const curve::Key key = sample_curve_key();
    const curve::Key back = convert_key(key_record(key));
    EXPECT_EQ(back.handle_type, key.handle_type);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.tangents[i].mode, key.tangents[i].mode);
        EXPECT_EQ(back.tangents[i].delta_time, key.tangents[i].delta_time);
        EXPECT_EQ(back.tangents[i].delta_value, key.tangents[i].delta_value);
    }
    EXPECT_EQ(back.value, key.value);
    EXPECT_EQ(back.position, key.position);

    // Out-of-range handle and tangent-mode numbers fall back to Aligned and Bezier, while the
    // other fields still convert.
    Key record = key_record(key);
    record.handle_type = 4;
    record.tangents[0].mode = 0xffffffff;
    record.tangents[1].mode = 7;
    const curve::Key defaulted = convert_key(record);
    EXPECT_EQ(defaulted.handle_type, curve::Tangent_Handle_Type::Aligned);
    EXPECT_EQ(defaulted.tangents[0].mode, curve::Tangent_Mode::Bezier);
    EXPECT_EQ(defaulted.tangents[1].mode, curve::Tangent_Mode::Bezier);
    EXPECT_EQ(defaulted.value, 3.5);
}

}  // namespace
