// Byte layouts of the format and the decoding rules for damaged or unusual input.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "binser/binser.h"

namespace {

using Bytes_Vec = std::vector<uint8_t>;

// Encodes the values one after another with a fresh writer and returns a copy of its bytes, taken
// before destroy_writer empties the writer.
Bytes_Vec written(std::initializer_list<binser::Value> values) {
    binser::Writer w = binser::make_writer();
    for (const auto& v : values) binser::write(w, v);
    Bytes_Vec out = w.data;
    binser::destroy_writer(w);
    return out;
}

TEST(BinserLayout, ScalarsAndVectorsHaveTheirFixedLayout) {
    // Static, so the Bytes view in the table below refers to storage that outlives the loop.
    static const uint8_t blob[] = {7, 8};
    struct Case {
        const char* what;
        binser::Value value;
        Bytes_Vec bytes;
    };
    // Payloads are little-endian. 1.0 is the double 0x3FF0000000000000, low byte first, and
    // Int2{1, 258} gives 1 and then 258 = 0x0102 as two 8-byte integers. The empty value writes no
    // bytes.
    const Case cases[] = {
        {"true", true, {1, 1}},
        {"false", false, {1, 0}},
        {"float 1.0", 1.0, {9, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"int -2", int64_t(-2), {5, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"bool3", binser::Bool3{true, false, true}, {3, 1, 0, 1}},
        {"int2", binser::Int2{1, 258}, {6, 1, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0}},
        {"bytes", binser::Bytes(blob), {13, 2, 0, 0, 0, 7, 8}},
        {"long int -1", binser::Long_Int{-1}, Bytes_Vec{19, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"empty value", std::monostate{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(written({c.value}), c.bytes) << c.what;
}

TEST(BinserLayout, RepeatedStringBecomesBackReference) {
    Bytes_Vec bytes = written({std::string_view("mode"), std::string_view("mode")});
    // The first "mode" is written in full, with its length field at offset 1. The second becomes
    // tag 15 followed by the 32-bit offset 1 of that length field.
    EXPECT_EQ(bytes, (Bytes_Vec{14, 4, 0, 0, 0, 'm', 'o', 'd', 'e', 15, 1, 0, 0, 0}));

    binser::Reader r = binser::make_memory_reader(bytes);
    for (int i = 0; i < 2; ++i) {
        binser::Value v = binser::read_value(r);
        ASSERT_TRUE(std::holds_alternative<std::string_view>(v)) << i;
        EXPECT_EQ(std::get<std::string_view>(v), "mode");
    }
    // The two values used all 14 bytes, so a third read starts at the end of input.
    EXPECT_TRUE(std::holds_alternative<binser::Error>(binser::read_value(r)));
}

TEST(BinserLayout, ObjectMarkersMoveTheLevel) {
    binser::Writer w = binser::make_writer();
    binser::write_marker(w, binser::Value_Tag::Object);
    binser::write(w, std::string_view("value"));
    binser::write(w, 2.5);
    binser::write_marker(w, binser::Value_Tag::End);
    // Object and End are single bytes with no payload, and 2.5 is the double 0x4004000000000000,
    // stored low byte first.
    EXPECT_EQ(w.data, (Bytes_Vec{17, 14, 5, 0, 0, 0, 'v', 'a', 'l', 'u', 'e', 9, 0, 0, 0, 0, 0, 0, 0x04, 0x40, 18}));

    binser::Reader r = binser::make_memory_reader(w.data);
    binser::Value obj = binser::read_value(r);
    ASSERT_TRUE(std::holds_alternative<binser::Object>(obj));
    // A fresh reader starts at level 0. The object's contents are at level 1, and its End brings
    // the level back to 0.
    EXPECT_EQ(std::get<binser::Object>(obj).level, 1);
    EXPECT_EQ(std::get<std::string_view>(binser::read_value(r)), "value");
    EXPECT_EQ(std::get<double>(binser::read_value(r)), 2.5);
    EXPECT_TRUE(std::holds_alternative<binser::End>(binser::read_value(r)));
    EXPECT_EQ(r.level, 0);
    binser::destroy_writer(w);
}

TEST(BinserLayout, SkipToLevelPassesOverNestedContainers) {
    binser::Writer w = binser::make_writer();
    binser::write_marker(w, binser::Value_Tag::Object);
    binser::write(w, std::string_view("nested"));
    binser::write_marker(w, binser::Value_Tag::Array);
    binser::write_marker(w, binser::Value_Tag::Object);
    binser::write(w, std::string_view("deep"));
    binser::write(w, int64_t(1));
    binser::write_marker(w, binser::Value_Tag::End);
    binser::write_marker(w, binser::Value_Tag::End);
    binser::write(w, std::string_view("after"));
    binser::write(w, int64_t(7));
    binser::write_marker(w, binser::Value_Tag::End);

    binser::Reader r = binser::make_memory_reader(w.data);
    const int64_t level = std::get<binser::Object>(binser::read_value(r)).level;
    EXPECT_EQ(std::get<std::string_view>(binser::read_value(r)), "nested");
    EXPECT_TRUE(std::holds_alternative<binser::Array>(binser::read_value(r)));  // not read member by member
    // The reader is at level 2, inside the array. The skip reads the inner Object (level 3),
    // "deep", 1 and two Ends, and stops when the level is back at 1, just before "after".
    ASSERT_TRUE(binser::skip_to_level(r, level));
    EXPECT_EQ(std::get<std::string_view>(binser::read_value(r)), "after");
    EXPECT_EQ(std::get<int64_t>(binser::read_value(r)), 7);

    // A truncated nested container ends the skip with an error instead of looping.
    binser::Reader cut = binser::make_memory_reader(std::span(w.data).first(14));
    // The first 14 bytes are the Object tag, "nested" (tag, length and 6 bytes, 11 in all), the
    // Array tag and the inner Object tag. Three reads leave the reader at level 2, with only the
    // inner Object tag left.
    binser::read_value(cut);
    binser::read_value(cut);
    binser::read_value(cut);
    // Reading the inner Object raises the level to 3, then the end of input gives an Error, so the
    // skip returns false.
    EXPECT_FALSE(binser::skip_to_level(cut, level));
    binser::destroy_writer(w);
}

TEST(BinserLayout, DamagedInputDecodesToErrorOrEmpty) {
    // Ends inside a Float payload.
    Bytes_Vec cut_float{9, 0, 0, 0, 0, 0, 0};
    binser::Reader r = binser::make_memory_reader(cut_float);
    // These 7 bytes hold the tag and only 6 of the 8 payload bytes.
    EXPECT_TRUE(std::holds_alternative<binser::Error>(binser::read_value(r)));

    // A string whose length runs past the input.
    Bytes_Vec long_string{14, 9, 0, 0, 0, 'a', 'b'};
    r = binser::make_memory_reader(long_string);
    // The length 9 exceeds the 2 bytes left after the length field.
    EXPECT_TRUE(std::holds_alternative<binser::Error>(binser::read_value(r)));

    // Tag 0 is the error marker; the reader does not step over it twice.
    Bytes_Vec zero{0};
    r = binser::make_memory_reader(zero);
    EXPECT_TRUE(std::holds_alternative<binser::Error>(binser::read_value(r)));
    EXPECT_TRUE(std::holds_alternative<binser::Error>(binser::read_value(r)));

    // An unknown tag is a value of no interest, and reading goes on behind it.
    Bytes_Vec unknown{200, 1, 1};
    r = binser::make_memory_reader(unknown);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(binser::read_value(r)));
    // Only the tag byte 200 was consumed, so the next read decodes {1, 1} as Bool true.
    EXPECT_EQ(r.offset, 1);
    EXPECT_EQ(std::get<bool>(binser::read_value(r)), true);

    // Reading past the end.
    EXPECT_TRUE(std::holds_alternative<binser::Error>(binser::read_value(r)));
}

// A back-reference must name a string that lies wholly in the bytes before it.
TEST(BinserLayout, BackReferenceOutsideReadDataIsAnError) {
    struct Case {
        const char* what;
        Bytes_Vec bytes;
        int values_before;
    };
    // Itself: ref 1 lies after the tag at 0. Forward: ref 6 lies after the tag at 0. Third case:
    // the Int payload at 1 holds 8, and 1+4 = 5 <= 9, but 5+8 = 13 > 9. Far beyond: ref 0xFFFFFFFF
    // plus 4 is checked in 64 bits, so it cannot wrap.
    const Case cases[] = {
        {"points at itself", {15, 1, 0, 0, 0}, 0},
        {"points forward", {15, 6, 0, 0, 0, 14, 1, 0, 0, 0, 'x'}, 0},
        {"length field before, text reaches over the reference", {5, 8, 0, 0, 0, 0, 0, 0, 0, 15, 1, 0, 0, 0}, 1},
        {"far beyond the input", {1, 1, 15, 0xFF, 0xFF, 0xFF, 0xFF}, 1},
    };
    for (const auto& c : cases) {
        binser::Reader r = binser::make_memory_reader(c.bytes);
        // values_before counts the values that must decode without error before the faulty
        // reference.
        for (int i = 0; i < c.values_before; ++i)
            EXPECT_FALSE(std::holds_alternative<binser::Error>(binser::read_value(r))) << c.what;
        EXPECT_TRUE(std::holds_alternative<binser::Error>(binser::read_value(r))) << c.what;
    }

    // The text of a string may be read by a reference that follows directly behind it.
    Bytes_Vec ok{14, 2, 0, 0, 0, 'h', 'i', 15, 1, 0, 0, 0};
    binser::Reader r = binser::make_memory_reader(ok);
    binser::read_value(r);
    EXPECT_EQ(std::get<std::string_view>(binser::read_value(r)), "hi");
}

TEST(BinserLayoutDeathTest, ContainerAndErrorValuesCannotBeWritten) {
    const std::pair<binser::Value, const char*> cases[] = {
        {binser::Error{}, "'Error' should not be used with write\\(\\)"},
        {binser::Object{}, "'Object' should not be used with write\\(\\)"},
        {binser::Array{}, "'Array' should not be used with write\\(\\)"},
        {binser::End{}, "'End' should not be used with write\\(\\)"},
    };
    // Each case runs in a child process that must abort. The expected text is a regular
    // expression, hence the escaped parentheses of write().
    for (const auto& [value, message] : cases) {
        EXPECT_DEATH(
            {
                binser::Writer w = binser::make_writer();
                binser::write(w, value);
            },
            message);
    }
}

}  // namespace
