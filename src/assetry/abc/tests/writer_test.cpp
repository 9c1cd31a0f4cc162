/*
 * Checks the archive writer against byte layouts rebuilt by hand and reads the results back from
 * an in-memory target through its bytes and u64_at. Expected appends raw native-order values,
 * text, zero padding to a multiple of 8 and two-half digests, which mirrors what the writer
 * appends, so a test can compare a whole file or a single block. The tests cover a full empty
 * archive, the metadata and time step that depend on frame rate, refused frame rates, reclaimed
 * empty blocks, property headers, sample slots and a target that fails partway through
 * writer_init.
 */
#include "assetry/abc/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "assetry/abc/spooky_hash.h"
#include "memory_file.h"

namespace {

using namespace alembic;
using alembic_test::Memory_File;

// Expected file contents, built from the layout rules independently of the writer.
struct Expected {
    // Grows in call order, so every offset the tests assert is a position in this vector.
    std::vector<uint8_t> bytes;
    template <typename T>
    void put(const T& value) {
        // Copies the value's bytes as they sit in memory; they come out little-endian only because
        // the writer also requires a little-endian host.
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void text(std::string_view t) { bytes.insert(bytes.end(), t.begin(), t.end()); }
    // Matches the writer's alignment of every group and data block; a size that is already a
    // multiple of 8 gets no padding.
    void pad() {
        while (bytes.size() % 8 != 0) bytes.push_back(0);
    }
    // Appends both 64-bit halves of the seed-0 hash, the 16 bytes the writer uses for header
    // digests and for sample keys.
    void digest(std::span<const uint8_t> data) {
        for (uint64_t half : spooky_hash128(data, 0, 0)) put(half);
    }
};

// The sample count of 3 only appears in the second time sampling entry; the object has no children
// or properties, so each block after the root is the smallest the writer makes.
TEST(AlembicWriter, EmptyArchiveIsLaidOutByteForByte) {
    Memory_File file;
    Writer w;
    ASSERT_TRUE(writer_init(&w, file.target(), 24, 3));
    Writer_Object* top = writer_add_obj(&w, "", {});
    uint64_t top_group = 0;
    ASSERT_TRUE(write_object_headers(&w, top, &top_group));
    ASSERT_TRUE(writer_set_top_object(&w, top_group));
    writer_destroy(&w);

    // 61 characters long, so the block at 104 runs to 104 + 8 + 61 = 173 and pads to 176.
    const std::string metadata = "FramesPerTimeUnit=24.000000;_ai_AlembicVersion=Alembic 1.7.16";
    Expected e;
    e.text("Ogawa");
    e.put(uint8_t(0xFF));  // stamped by writer_destroy
    e.put(uint8_t(0x00));
    e.put(uint8_t(0x01));
    // The root group follows the 16-byte header directly, and its 6 slots end at 16 + 8 + 6 * 8 =
    // 72.
    e.put(uint64_t(16));  // root group
    // root group: 6 children
    e.put(uint64_t(6));
    e.put(uint64_t(72) | data_reference_bit);   // archive version
    e.put(uint64_t(88) | data_reference_bit);   // library version
    // This slot holds a group offset, so it carries no data reference bit.
    e.put(uint64_t(232));                       // top object
    e.put(uint64_t(104) | data_reference_bit);  // archive metadata
    e.put(uint64_t(176) | data_reference_bit);  // time samplings
    e.put(data_reference_bit);                  // indexed metadata: none
    ASSERT_EQ(e.bytes.size(), 72u);
    // Each version block is an 8-byte size of 4 plus a 4-byte value: 12 bytes padded to 16, so 72
    // to 88 and then 88 to 104.
    e.put(uint64_t(4));
    e.put(uint32_t(0));
    e.pad();
    e.put(uint64_t(4));
    e.put(uint32_t(10716));
    e.pad();
    ASSERT_EQ(e.bytes.size(), 104u);
    e.put(uint64_t(metadata.size()));
    e.text(metadata);
    e.pad();
    ASSERT_EQ(e.bytes.size(), 176u);
    // Two entries of 4 + 8 + 4 + 8 bytes with no padding between them give 48, so the block ends
    // at 176 + 8 + 48 = 232.
    e.put(uint64_t(48));
    e.put(uint32_t(1));  // time sampling 0: one sample, 1 s per cycle, at 1/24
    e.put(1.0);
    e.put(uint32_t(1));
    e.put(1.0 / 24);
    e.put(uint32_t(3));  // time sampling 1: the archive's 3 samples, every 1/24 s
    e.put(1.0 / 24);
    e.put(uint32_t(1));
    e.put(1.0 / 24);
    ASSERT_EQ(e.bytes.size(), 232u);
    // The group at 232 ends at 232 + 8 + 2 * 8 = 256, where its headers block begins; the
    // properties group comes after that block, at 296.
    e.put(uint64_t(2));  // top object group: properties, headers
    e.put(uint64_t(296));
    e.put(uint64_t(256) | data_reference_bit);
    e.put(uint64_t(32));  // headers block: no children, then the two digests
    // The size field 32 as 8 little-endian bytes; the writer hashes it together with the header
    // bytes, of which there are none here.
    const uint8_t size_field[8] = {32};
    e.digest(size_field);
    // The second digest always covers 16 zero bytes, whatever the object holds.
    const uint8_t zeros[16] = {};
    e.digest(zeros);
    ASSERT_EQ(e.bytes.size(), 296u);
    e.put(uint64_t(1));  // properties compound: only the (empty) headers block
    e.put(data_reference_bit);
    // The empty headers block's size field was taken back but its 8 bytes stay.
    e.put(uint64_t(0));

    // Comparing whole files means an extra or missing trailing byte also fails.
    EXPECT_EQ(file.bytes, e.bytes);
    EXPECT_EQ(metadata.size(), 61u);
}

// Up to the metadata block the layout matches the empty archive, so the block still starts at 104
// and its text starts at 112.
TEST(AlembicWriter, FrameRateGivesMetadataTextAndSampleTime) {
    struct Case {
        double frame_rate;
        const char* text;
    };
    const Case cases[] = {
        {60, "FramesPerTimeUnit=60.000000;_ai_AlembicVersion=Alembic 1.7.16"},
        {29.97, "FramesPerTimeUnit=29.970000;_ai_AlembicVersion=Alembic 1.7.16"},
    };
    for (const Case& c : cases) {
        Memory_File file;
        Writer w;
        ASSERT_TRUE(writer_init(&w, file.target(), c.frame_rate, 1));
        std::string text = c.text;
        ASSERT_EQ(file.u64_at(104), text.size());
        EXPECT_EQ(std::string(file.bytes.begin() + 112, file.bytes.begin() + 112 + text.size()), text);
        EXPECT_DOUBLE_EQ(w.time_per_frame, 1 / c.frame_rate);
    }
}

// NaN fails the greater-than-zero test just as zero and negative rates do, and the check runs
// before any write, so the file stays empty.
TEST(AlembicWriter, RefusesFrameRatesNotAboveZeroWithoutWriting) {
    for (double rate : {0.0, -24.0, std::nan("")}) {
        Memory_File file;
        Writer w;
        EXPECT_FALSE(writer_init(&w, file.target(), rate, 1)) << rate;
        EXPECT_TRUE(file.bytes.empty());
    }
}

// After "abc" at 0 the block aligns to 8 and puts its size field at 8 to 16; with no text,
// end_data rewinds current_offset to 8, but the file keeps all 16 bytes.
TEST(AlembicWriter, EmptyMetadataTakesItsBlockBack) {
    Memory_File file;
    Writer w;
    w.target = file.target();
    ASSERT_TRUE(write_at(&w, "abc", 3, 0));
    uint64_t reference = 0;
    ASSERT_TRUE(write_metadata_data(&w, {}, &reference));
    EXPECT_EQ(reference, data_reference_bit);
    EXPECT_EQ(w.current_offset, 8u);  // after the alignment, where the size field began
    EXPECT_EQ(file.bytes.size(), 16u);
}

// A compound .geom holds an array P of three Float32 values, with two samples reserved on time
// sampling 1.
TEST(AlembicWriter, PropertyHeadersCarryTypeWidthPodSamplingExtentAndInlineMetadata) {
    Memory_File file;
    Writer w;
    ASSERT_TRUE(writer_init(&w, file.target(), 24, 2));
    const Writer_Metadata_Entry point[] = {{"interpretation", "point"}};
    Writer_Property* geom = writer_add_prop(&w, {.name = ".geom", .type = Property_Type::Compound});
    Writer_Property* p = writer_add_prop(&w, {.name = "P",
                                              .type = Property_Type::Array,
                                              .data_type = {Plain_Old_Data_Type::Float32, 3},
                                              .metadata = point,
                                              .time_sampling_index = 1,
                                              .next_sample_index = 2});
    writer_prop_add_prop(geom, p);
    Writer_Property* list[] = {geom};
    uint64_t group = 0;
    ASSERT_TRUE(write_properties(&w, list, &group));

    // The outer compound: [0] the .geom group, [1] its headers block.
    uint64_t outer_headers = file.u64_at(group + 16) & ~data_reference_bit;
    // The outer header is 4 info bytes + 4 for the name length + 5 for ".geom" + 4 for the
    // metadata length; compounds carry no sample count or time sampling.
    EXPECT_EQ(file.u64_at(outer_headers), 4u + 4 + 5 + 4);
    uint32_t compound_info;
    std::memcpy(&compound_info, &file.bytes[outer_headers + 8], 4);
    // A compound's info word keeps only the fixed bits, with no pod, extent or constant flag.
    EXPECT_EQ(compound_info, (2u << 2) | (0xFFu << 20));

    // group + 8 is slot 0, the group of .geom itself; that group's slot 1 holds its headers block
    // because it has one child.
    uint64_t geom_group = file.u64_at(group + 8);
    uint64_t inner_headers = file.u64_at(geom_group + 16) & ~data_reference_bit;
    Expected e;
    // Type 2 for an array, pod 10 at bit 4 and extent 3 at bit 12; bit 11 stays clear because two
    // samples are reserved rather than one.
    e.put(uint32_t(2 | (2 << 2) | (10 << 4) | (1 << 8) | (3 << 12) | (0xFF << 20)));
    e.put(uint32_t(2));  // samples
    e.put(uint32_t(1));  // time sampling
    e.put(uint32_t(1));
    e.text("P");
    e.put(uint32_t(20));
    e.text("interpretation=point");
    ASSERT_EQ(file.u64_at(inner_headers), e.bytes.size());
    EXPECT_TRUE(std::equal(e.bytes.begin(), e.bytes.end(), file.bytes.begin() + inner_headers + 8));
    // Two samples reserved: four empty slots.
    EXPECT_EQ(file.u64_at(geom_group + 8), p->group_offset);
    // Two reserved samples of an array take 2 * 2 slots, one data reference and one dimensions
    // reference each.
    EXPECT_EQ(file.u64_at(p->group_offset), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(file.u64_at(p->group_offset + 8 + 8 * i), 0u);
}

// .inherits gets its single sample up front, so that sample goes out with the hierarchy and, with
// one reserved sample, is flagged constant; size reserves two samples to fill later.
TEST(AlembicWriter, SamplesAreKeyedBlocksPatchedIntoTheirSlots) {
    Memory_File file;
    Writer w;
    ASSERT_TRUE(writer_init(&w, file.target(), 24, 2));
    const uint8_t flag[1] = {1};
    const std::span<const uint8_t> up_front[] = {flag};
    Writer_Property* inherits = writer_add_prop(&w, {.name = ".inherits",
                                                     .type = Property_Type::Scalar,
                                                     .data_type = {Plain_Old_Data_Type::Boolean, 1},
                                                     .samples = up_front});
    Writer_Property* sizes = writer_add_prop(&w, {.name = "size",
                                                  .type = Property_Type::Array,
                                                  .data_type = {Plain_Old_Data_Type::Float32, 1},
                                                  .time_sampling_index = 1,
                                                  .next_sample_index = 2});
    Writer_Property* list[] = {inherits, sizes};
    uint64_t group = 0;
    ASSERT_TRUE(write_properties(&w, list, &group));

    // The scalar's sample went out with the hierarchy: key then the byte.
    uint64_t block = file.u64_at(inherits->group_offset + 8) & ~data_reference_bit;
    // The 16-byte key plus the one data byte.
    ASSERT_EQ(file.u64_at(block), 17u);
    Expected key;
    key.digest(flag);
    EXPECT_TRUE(std::equal(key.bytes.begin(), key.bytes.end(), file.bytes.begin() + block + 8));
    // block + 24 skips the 8-byte size field and the 16-byte key.
    EXPECT_EQ(file.bytes[block + 24], 1);

    // Sample 1 written first, then an empty sample 0.
    const float values[3] = {1, 2, 3};
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(values), sizeof(values));
    ASSERT_TRUE(writer_write_sample(&w, sizes, bytes, 1));
    ASSERT_TRUE(writer_write_sample(&w, sizes, {}, 0));
    // Array sample i uses slots 2i and 2i+1, so sample 1's data and dims references sit in slots 2
    // and 3, 16 bytes past sample 0's.
    uint64_t data1 = file.u64_at(sizes->group_offset + 8 + 16) & ~data_reference_bit;
    uint64_t dims1 = file.u64_at(sizes->group_offset + 16 + 16) & ~data_reference_bit;
    // The three floats are 12 bytes, placed after the 16-byte key.
    EXPECT_EQ(file.u64_at(data1), 16u + 12);
    EXPECT_EQ(file.u64_at(dims1), 8u);
    // 12 bytes divided by the 4-byte element size gives 3 elements.
    EXPECT_EQ(file.u64_at(dims1 + 8), 3u);
    // The empty sample still writes its key, so its block is not taken back.
    uint64_t data0 = file.u64_at(sizes->group_offset + 8) & ~data_reference_bit;
    uint64_t dims0 = file.u64_at(sizes->group_offset + 16) & ~data_reference_bit;
    EXPECT_EQ(file.u64_at(data0), 16u);  // only the key of no bytes
    Expected empty_key;
    empty_key.digest({});
    EXPECT_TRUE(std::equal(empty_key.bytes.begin(), empty_key.bytes.end(), file.bytes.begin() + data0 + 8));
    // No bytes give a count of zero elements.
    EXPECT_EQ(file.u64_at(dims0 + 8), 0u);

    // Outside the reserved slots nothing is written.
    size_t size_before = file.bytes.size();
    // Index 2 equals the reserved count, so writer_write_sample refuses before begin_data and the
    // file size stays the same.
    EXPECT_FALSE(writer_write_sample(&w, sizes, bytes, 2));
    EXPECT_EQ(file.bytes.size(), size_before);
}

// Each of these limits makes one of writer_init's writes fail, and init must report false instead
// of going on.
TEST(AlembicWriter, FailedWriteEndsTheOperation) {
    for (int64_t allowed : {0, 1, 5, 12}) {
        Memory_File file;
        file.writes_left = allowed;
        Writer w;
        EXPECT_FALSE(writer_init(&w, file.target(), 24, 1)) << allowed;
    }
}

}  // namespace
