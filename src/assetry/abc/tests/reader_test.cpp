/*
 * Tests the Ogawa archive reader in several ways. One test writes a small tree with the writer
 * into a `Memory_File` and reads every field back. Others hand-build files with `Ogawa_Builder`
 * and `Byte_List` to reach cases the writer never produces: bad headers and versions, metadata
 * text, indexed metadata, time samplings, narrow property headers and damaged trees. Failures are
 * checked both by `Error` value and by the message the reader prints to standard error, which
 * `load` captures. The last test checks that every truncated prefix of a valid file is rejected.
 */
#include "assetry/abc/reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "assetry/abc/spooky_hash.h"
#include "assetry/abc/writer.h"
#include "memory_file.h"
#include "ogawa_builder.h"

namespace {

using namespace alembic;
using alembic_test::Byte_List;
using alembic_test::data_bit;
using alembic_test::Memory_File;
using alembic_test::Ogawa_Builder;

template <typename T>
std::span<const uint8_t> bytes_of(const T& values) {
    // The size comes from `sizeof(values)`, so T must be a plain array or struct. For example, a
    // float[6] gives 24 bytes and a double[16] gives 128.
    return {reinterpret_cast<const uint8_t*>(std::data(values)), sizeof(values)};
}

// Comparing as strings gives readable failure output for byte mismatches.
std::string text_of(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// Loads with standard error captured; returns the error and what was printed.
std::pair<Error, std::string> load(std::span<const uint8_t> data, Archive* archive) {
    // Standard error is captured around the call, so a test can search the printed message for the
    // reason and the error name.
    testing::internal::CaptureStderr();
    Error e = load_ogawa_archive_from_data(data, archive);
    return {e, testing::internal::GetCapturedStderr()};
}

TEST(AlembicReader, ReadsBackWhatTheWriterWrote) {
    Memory_File file;
    Writer w;
    // The frame rate 30 later appears as "30.000000" and as 1/30 per sample. The 3 appears as
    // `max_samples[1]`.
    ASSERT_TRUE(writer_init(&w, file.target(), 30, 3));
    const Writer_Metadata_Entry object_md[] = {{"schema", "AbcGeom_Xform_v3"}, {"note", "a=b"}};
    const Writer_Metadata_Entry point_md[] = {{"interpretation", "point"}, {"geoScope", "var"}};
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::span<const uint8_t> vals_samples[] = {bytes_of(identity)};

    // Two objects named "smoke" sit at different depths, parent and child, to show that names only
    // need to be unique among siblings.
    Writer_Object* top = writer_add_obj(&w, "", {});
    Writer_Object* parent = writer_add_obj(&w, "smoke", object_md);
    Writer_Object* child = writer_add_obj(&w, "smoke", {});
    Writer_Object* sibling = writer_add_obj(&w, "other", {});
    writer_obj_add_child(top, parent);
    writer_obj_add_child(top, sibling);
    writer_obj_add_child(parent, child);
    Writer_Property* xform = writer_add_prop(&w, {.name = ".xform", .type = Property_Type::Compound});
    Writer_Property* vals = writer_add_prop(&w, {.name = ".vals",
                                                 .type = Property_Type::Scalar,
                                                 .data_type = {Plain_Old_Data_Type::Float64, 16},
                                                 .samples = vals_samples});
    Writer_Property* p = writer_add_prop(&w, {.name = "P",
                                              .type = Property_Type::Array,
                                              .data_type = {Plain_Old_Data_Type::Float32, 3},
                                              .metadata = point_md,
                                              .time_sampling_index = 1,
                                              .next_sample_index = 3});
    writer_obj_add_prop(parent, xform);
    writer_prop_add_prop(xform, vals);
    writer_obj_add_prop(child, p);
    uint64_t top_group = 0;
    // Headers are written only after the tree is complete. The returned group offset then becomes
    // the archive's top object.
    ASSERT_TRUE(write_object_headers(&w, top, &top_group));
    ASSERT_TRUE(writer_set_top_object(&w, top_group));
    // The frames have different lengths: 24 bytes hold 2 points, 12 bytes hold 1, and frame 2 is
    // empty.
    const float frames[3][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 0, 0, 0}, {}};
    const uint64_t frame_bytes[3] = {24, 12, 0};
    // Frames are written in the order 2, 0, 1; the reader must still return them by index.
    for (uint32_t f : {2u, 0u, 1u})
        ASSERT_TRUE(writer_write_sample(&w, p, bytes_of(frames[f]).first(frame_bytes[f]), f));
    // The file is read only after `writer_destroy`.
    writer_destroy(&w);

    Archive archive;
    ASSERT_EQ(load(file.bytes, &archive).first, Error::None);
    EXPECT_EQ(archive.archive_version, 0);
    EXPECT_EQ(archive.library_version, 10716);
    ASSERT_NE(archive.metadata, nullptr);
    EXPECT_EQ(archive.metadata->at("FramesPerTimeUnit"), "30.000000");
    EXPECT_EQ(archive.metadata->at("_ai_AlembicVersion"), "Alembic 1.7.16");
    // Even a writer that adds no indexed metadata yields one entry, the empty one at index 0.
    ASSERT_EQ(archive.indexed_metadata.size(), 1u);
    EXPECT_TRUE(archive.indexed_metadata[0]->empty());

    ASSERT_EQ(archive.time_samplings.size(), 2u);
    EXPECT_EQ(archive.max_samples, (std::vector<int64_t>{1, 3}));
    // Time sampling 0 is one sample per cycle of 1 time unit. Time sampling 1 has a 1/30 cycle
    // with the single sample time 1/30.
    EXPECT_EQ(archive.time_samplings[0].type.num_samples_per_cycle, 1u);
    EXPECT_EQ(archive.time_samplings[0].type.time_per_cycle, 1.0);
    EXPECT_EQ(archive.time_samplings[1].type.time_per_cycle, 1.0 / 30);
    EXPECT_EQ(archive.time_samplings[1].sample_times, std::vector<double>{1.0 / 30});

    const Object* t = archive.top;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->parent, nullptr);
    EXPECT_TRUE(t->properties.properties.empty());
    ASSERT_EQ(t->children.size(), 2u);
    EXPECT_EQ(t->children[0].name, "smoke");
    EXPECT_EQ(t->children[1].name, "other");
    // `child_map` gives a child's index in `children` by name.
    EXPECT_EQ(t->child_map.at("other"), 1u);
    EXPECT_EQ(*t->children[0].metadata,
              (Archive_Metadata{{"schema", "AbcGeom_Xform_v3"}, {"note", "a=b"}}));
    EXPECT_TRUE(t->children[1].metadata->empty());

    const Object* smoke = t->children[0].object;
    EXPECT_EQ(smoke->parent, t);
    const Property& xf = smoke->properties.properties.at(smoke->properties.property_map.at(".xform"));
    EXPECT_EQ(xf.header.type, Property_Type::Compound);
    const auto& xf_data = std::get<Compound_Property_Data>(xf.data);
    ASSERT_EQ(xf_data.properties.size(), 1u);
    const Property& v = xf_data.properties[0];
    EXPECT_EQ(v.header.name, ".vals");
    EXPECT_EQ(v.header.data_type.pod, Plain_Old_Data_Type::Float64);
    EXPECT_EQ(v.header.data_type.extent, 16);
    // `.vals` set no time sampling index, so it uses time sampling 0.
    EXPECT_EQ(v.header.time_sampling, &archive.time_samplings[0]);
    const auto& v_data = std::get<Scalar_Property_Data>(v.data);
    // Each scalar's data points back at its own property.
    EXPECT_EQ(v_data.header, &v);
    EXPECT_EQ(v_data.num_samples, 1u);
    EXPECT_TRUE(v_data.is_constant);  // a single sample is stored as all samples the same
    ASSERT_EQ(v_data.samples.size(), 1u);
    EXPECT_EQ(text_of(v_data.samples[0].data), text_of(bytes_of(identity)));
    auto digest = spooky_hash128(bytes_of(identity), 0, 0);
    // The sample key is the spooky hash of the sample's bytes with seeds 0 and 0.
    EXPECT_EQ(std::memcmp(v_data.samples[0].key.digest, digest.data(), 16), 0);

    ASSERT_EQ(smoke->children.size(), 1u);
    const Object* points = smoke->children[0].object;
    EXPECT_EQ(points->parent, smoke);
    const Property& pp = points->properties.properties.at(0);
    EXPECT_EQ(pp.header.name, "P");
    EXPECT_EQ(pp.header.type, Property_Type::Array);
    EXPECT_EQ(*pp.header.metadata, (Archive_Metadata{{"interpretation", "point"}, {"geoScope", "var"}}));
    EXPECT_EQ(pp.header.time_sampling, &archive.time_samplings[1]);
    EXPECT_EQ(pp.features.next_sample_index, 3u);
    const auto& p_data = std::get<Array_Property_Data>(pp.data);
    EXPECT_FALSE(p_data.is_constant);
    ASSERT_EQ(p_data.samples.size(), 3u);
    for (int f = 0; f < 3; ++f) {
        const Array_Sample& s = p_data.samples[f];
        EXPECT_EQ(text_of(s.data), text_of(bytes_of(frames[f]).first(frame_bytes[f]))) << f;
        ASSERT_EQ(s.dims.size(), 1u);
        // Float32 × 3 elements take 12 bytes, so the first dimension is bytes / 12: 24 gives 2, 12
        // gives 1, and 0 gives 0.
        EXPECT_EQ(s.dims[0], frame_bytes[f] / 12) << f;
    }
}

TEST(AlembicReader, RejectsFilesThatAreNotOgawaArchives) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Error error;
        const char* message;
    };
    // Starts from a builder holding an empty top group and lets each case finish or damage it.
    auto archive_with = [](auto&& change) {
        Ogawa_Builder b;
        uint64_t top = b.group({});
        change(b, top);
        return b.bytes;
    };
    const Case cases[] = {
        {"16 bytes", std::vector<uint8_t>(Ogawa_Builder().bytes), Error::Invalid_File, "too short"},
        {"wrong magic",
         archive_with([](Ogawa_Builder& b, uint64_t top) {
             b.finish(top);
             // Only the case of the first magic byte changes; the rest of the file is well formed.
             b.bytes[0] = 'o';
         }),
         Error::Unsupported_Format, "does not start with \"Ogawa\""},
        {"root past the end",
         archive_with([](Ogawa_Builder& b, uint64_t) { b.set_root(1 << 20); }),
         Error::Corrupted_Data, "root group at 1048576 lies past the end"},
        {"root of five children",
         archive_with([](Ogawa_Builder& b, uint64_t top) {
             // A root with five children, an 8-byte version and a data block as top object all
             // report archive version -1. The message shows the version was not read.
             b.set_root(b.group({b.u32_data(0), b.u32_data(10716), top, data_bit, data_bit}));
         }),
         Error::Invalid_Version, "archive version -1"},
        {"8-byte archive version",
         archive_with([](Ogawa_Builder& b, uint64_t top) {
             uint64_t version = b.data(Byte_List().add(uint64_t(0)).bytes);
             b.set_root(b.group({version, b.u32_data(10716), top, data_bit, data_bit, data_bit}));
         }),
         Error::Invalid_Version, "archive version -1"},
        {"archive version 1",
         archive_with([](Ogawa_Builder& b, uint64_t top) {
             b.set_root(b.group({b.u32_data(1), b.u32_data(10716), top, data_bit, data_bit, data_bit}));
         }),
         Error::Invalid_Version, "archive version 1"},
        {"library version 9998",
         archive_with([](Ogawa_Builder& b, uint64_t top) {
             b.set_root(b.group({b.u32_data(0), b.u32_data(9998), top, data_bit, data_bit, data_bit}));
         }),
         Error::Invalid_Version, "library version 9998"},
        {"top object is a data block",
         archive_with([](Ogawa_Builder& b, uint64_t) {
             b.set_root(b.group({b.u32_data(0), b.u32_data(10716), b.data("x"), data_bit, data_bit,
                                 data_bit}));
         }),
         Error::Invalid_Version, "archive version -1"},
        {"root group runs past the end",
         archive_with([](Ogawa_Builder& b, uint64_t) {
             // The group's count says 6, but only one slot follows before the file ends.
             b.align();
             uint64_t at = b.bytes.size();
             b.put(uint64_t(6));
             b.put(uint64_t(0));
             b.set_root(at);
         }),
         Error::Corrupted_Data, "lists 6 children, past the end"},
        {"metadata block past the end",
         archive_with([](Ogawa_Builder& b, uint64_t top) { b.finish(top, data_bit, data_bit, data_bit | 4096); }),
         Error::Corrupted_Data, "data block at 4096 lies past the end"},
    };
    for (const Case& c : cases) {
        Archive archive;
        auto [error, printed] = load(c.bytes, &archive);
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.what << ": " << printed;
        // The printed message must include the error's name as well as the reason.
        EXPECT_NE(printed.find(error_name(c.error)), std::string::npos) << c.what << ": " << printed;
    }
}

TEST(AlembicReader, MetadataTextKeepsFirstValuesAndBareKeys) {
    Archive_Arena arena;
    // A repeated key keeps its first value. A key without '=' gets an empty value. Only the first
    // '=' splits, so "k=v=w" gives "v=w". A trailing ';' adds nothing, and empty text gives an
    // empty map.
    EXPECT_EQ(*deserialize_metadata(&arena, "a=1;b=2;a=3"), (Archive_Metadata{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(*deserialize_metadata(&arena, "flag"), (Archive_Metadata{{"flag", ""}}));
    EXPECT_EQ(*deserialize_metadata(&arena, "k=v=w;"), (Archive_Metadata{{"k", "v=w"}}));
    EXPECT_TRUE(deserialize_metadata(&arena, "")->empty());
}

TEST(AlembicReader, IndexedMetadataStartsWithTheEmptyEntry) {
    Archive_Arena arena;
    std::vector<const Archive_Metadata*> list;
    // An empty block still yields the empty entry at index 0.
    ASSERT_EQ(read_indexed_metadata(&arena, {}, &list), Error::None);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0]->empty());

    Byte_List block;
    // The block holds length-prefixed strings: 3 "a=1", then a zero-length entry, then 3 "b=2".
    // Read after the empty entry, they give 4 entries in all. The list holds 4 rather than 5, so
    // each call replaces the list's contents.
    block.add(uint8_t(3)).text("a=1").add(uint8_t(0)).add(uint8_t(3)).text("b=2");
    ASSERT_EQ(read_indexed_metadata(&arena, block.bytes, &list), Error::None);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1]->at("a"), "1");
    EXPECT_TRUE(list[2]->empty());
    EXPECT_EQ(list[3]->at("b"), "2");

    // The appended length of 9 promises more bytes than the 3 of "c=3" that follow.
    block.add(uint8_t(9)).text("c=3");
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_indexed_metadata(&arena, block.bytes, &list), Error::Invalid_Metadata);
    // The captured output is read only to end the capture.
    testing::internal::GetCapturedStderr();
}

TEST(AlembicReader, TimeSamplingsAreValidatedBeforeUse) {
    std::vector<Time_Sampling> samplings;
    std::vector<int64_t> max;
    // An empty block yields no time samplings at all.
    ASSERT_EQ(read_time_samples_and_max({}, &samplings, &max), Error::None);
    EXPECT_TRUE(samplings.empty());

    Byte_List ok;
    // Each entry is a uint32 max sample count, a double time per cycle, a uint32 count of sample
    // times, and that many doubles. Here that is max 7, acyclic, and times 0.5 and 0.75.
    ok.add(uint32_t(7)).add(acyclic_time_per_cycle).add(uint32_t(2)).add(0.5).add(0.75);
    ASSERT_EQ(read_time_samples_and_max(ok.bytes, &samplings, &max), Error::None);
    ASSERT_EQ(samplings.size(), 1u);
    EXPECT_EQ(samplings[0].type.num_samples_per_cycle, 0xFFFFFFFFu);
    EXPECT_EQ(samplings[0].sample_times, (std::vector<double>{0.5, 0.75}));
    EXPECT_EQ(max, std::vector<int64_t>{7});

    // The bad entries, in order, have a negative time per cycle, a NaN time per cycle, two sample
    // times promised but one given, and 4 trailing bytes too few for another entry.
    const std::vector<uint8_t> bad[] = {
        Byte_List().add(uint32_t(1)).add(-1.0).add(uint32_t(0)).bytes,
        Byte_List().add(uint32_t(1)).add(std::nan("")).add(uint32_t(0)).bytes,
        Byte_List().add(uint32_t(1)).add(1.0).add(uint32_t(2)).add(0.5).bytes,
        Byte_List().add(uint32_t(1)).add(1.0).add(uint32_t(0)).add(uint32_t(1)).bytes,
    };
    for (const auto& b : bad) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_time_samples_and_max(b, &samplings, &max), Error::Corrupted_Data);
        testing::internal::GetCapturedStderr();
    }
}

// ---- hand-made property trees ----

// An archive whose top object holds one child object "o" with the given properties
// compound group; the archive's indexed metadata holds one entry "k=v".
std::vector<uint8_t> archive_with_properties(Ogawa_Builder& b, uint64_t properties_group,
                                             uint32_t declared_children = 1) {
    // The child object's group holds its properties group first, then a 32-byte zero block.
    uint64_t child = b.group({properties_group, b.data(std::string(32, '\0'))});
    Byte_List headers;
    // Each child entry is a uint32 name length, the name "o", and a one-byte metadata index, where
    // 1 selects "k=v". Raising `declared_children` lists more children than the top group holds.
    for (uint32_t i = 0; i < declared_children; ++i) headers.add(uint32_t(1)).text("o").add(uint8_t(1));
    headers.text(std::string(32, '\0'));
    // The top object's own properties slot holds 0, the empty group.
    uint64_t top = b.group({0, child, b.data(headers.bytes)});
    b.finish(top, data_bit, b.data(Byte_List().add(uint8_t(3)).text("k=v").bytes));
    return b.bytes;
}

TEST(AlembicReader, ReadsNarrowHeadersIndexedMetadataAndChangedRanges) {
    Ogawa_Builder b;
    // Each sample block is a 16-byte key followed by the value.
    uint64_t s0 = b.data(Byte_List().text(std::string(16, 'k')).add(int32_t(10)).bytes);
    uint64_t s1 = b.data(Byte_List().text(std::string(16, 'k')).add(int32_t(11)).bytes);
    uint64_t s2 = b.data(Byte_List().text(std::string(16, 'k')).add(int32_t(12)).bytes);
    // Scalar Int32 × 1, 1-byte sizes (width bits 0), changed range 1..2 of 5 samples,
    // time sampling 0, indexed metadata 1.
    uint32_t info = 1 | (6 << 4) | (1 << 8) | (1 << 9) | (1 << 12) | (1u << 20);
    Byte_List headers;
    // After the info word come one-byte fields in the order the comment above lists them: 5
    // samples, changed range 1 to 2, time sampling 0. Then come the name length 1 and the name
    // "n".
    headers.add(info).add(uint8_t(5)).add(uint8_t(1)).add(uint8_t(2)).add(uint8_t(0));
    headers.add(uint8_t(1)).text("n");
    // A constant scalar (bit 11, no bit 9): all samples from group child 0.
    uint32_t constant = 1 | (6 << 4) | (1 << 11) | (1 << 12) | (0xFFu << 20);
    headers.add(constant).add(uint8_t(4)).add(uint8_t(1)).text("c").add(uint8_t(0));
    // The properties group holds one sample group per property, in header order, and the headers
    // block last.
    uint64_t properties = b.group({b.group({s0, s1, s2}), b.group({s2}), b.data(headers.bytes)});
    std::vector<uint8_t> file = archive_with_properties(b, properties);

    Archive archive;
    ASSERT_EQ(load(file, &archive).first, Error::None);
    EXPECT_EQ(archive.top->children[0].metadata->at("k"), "v");
    const auto& compound = archive.top->children[0].object->properties;
    const Property& n = compound.properties.at(0);
    EXPECT_EQ(n.header.metadata->at("k"), "v");
    EXPECT_EQ(n.features.first_changed_index, 1u);
    EXPECT_EQ(n.features.last_changed_index, 2u);
    EXPECT_EQ(n.header.time_sampling, nullptr);  // the archive has no time samplings
    const auto& samples = std::get<Scalar_Property_Data>(n.data).samples;
    ASSERT_EQ(samples.size(), 5u);
    // Samples 0 to 2 read slots 0 to 2. Samples 3 and 4 lie past the last changed index, so they
    // repeat the value 12.
    const int32_t expected[5] = {10, 11, 12, 12, 12};
    for (int s = 0; s < 5; ++s) {
        int32_t value;
        std::memcpy(&value, samples[s].data.data(), 4);
        EXPECT_EQ(value, expected[s]) << s;
    }
    const auto& c = std::get<Scalar_Property_Data>(compound.properties.at(1).data);
    EXPECT_TRUE(c.is_constant);
    ASSERT_EQ(c.samples.size(), 4u);
    // The constant property reads block s2, the same block as sample 2 of "n". The test expects
    // the same address, so a block referenced twice is not duplicated.
    for (const Scalar_Sample& s : c.samples) EXPECT_EQ(s.data.data(), samples[2].data.data());
}

TEST(AlembicReader, DamagedTreesFailWithTheirReason) {
    const std::string key(16, 'k');
    uint32_t scalar_i32 = 1 | (2 << 2) | (6 << 4) | (1 << 12) | (0xFFu << 20);
    uint32_t array_f32x3 = 2 | (2 << 2) | (10 << 4) | (3 << 12) | (0xFFu << 20);
    // Builds a header whose sample count and name length are uint32 fields, followed by a uint32
    // 0.
    auto header = [](uint32_t info, uint32_t samples, std::string_view name) {
        return Byte_List().add(info).add(samples).add(uint32_t(name.size())).text(name).add(uint32_t(0));
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* message;
    };
    std::vector<Case> cases;
    {
        Ogawa_Builder b;
        // Two children are declared, but the message expects the top group to hold 3 slots.
        cases.push_back({"more children than slots",
                         archive_with_properties(b, b.group({data_bit}), 2),
                         "object lists 2 children but its group has 3 slots"});
    }
    {
        Ogawa_Builder b;
        Byte_List h = header(scalar_i32, 1, "a");
        // Appending a copy of the header lists property "a" twice, while the group has one sample
        // slot besides the headers block.
        h.bytes.insert(h.bytes.end(), h.bytes.begin(), h.bytes.end());
        cases.push_back({"more properties than slots",
                         archive_with_properties(b, b.group({0, b.data(h.bytes)})),
                         "compound lists 2 properties but its group holds 1"});
    }
    {
        Ogawa_Builder b;
        uint64_t s0 = b.data(Byte_List().text(key).add(int32_t(1)).bytes);
        // The header declares 3 samples and sets bit 9 with extra uint32 fields, but the sample
        // group holds a single block.
        cases.push_back({"fewer samples than declared",
                         archive_with_properties(b, b.group({b.group({s0}), b.data(Byte_List().add(scalar_i32 | (1 << 9)).add(uint32_t(3)).add(uint32_t(0)).add(uint32_t(2)).add(uint32_t(1)).text("a").add(uint32_t(0)).bytes)})),
                         "sample 0 of 'a' needs group child 1 of 1"});
    }
    {
        // Slots of samples never written hold 0, the empty group.
        Ogawa_Builder b;
        // The sample slot holds 0, the empty group, instead of a data block.
        cases.push_back({"null sample slot",
                         archive_with_properties(b, b.group({b.group({0}), b.data(header(scalar_i32, 1, "a").bytes)})),
                         "sample 0 of 'a' has no data block (slot holds 0)"});
    }
    {
        Ogawa_Builder b;
        uint64_t s0 = b.data(Byte_List().text(key).add(1.0f).add(2.0f).add(3.0f).bytes);
        // The second slot of an array sample is its dimensions, and here it holds 0.
        cases.push_back({"null dimensions slot",
                         archive_with_properties(b, b.group({b.group({s0, 0}), b.data(header(array_f32x3, 1, "P").bytes)})),
                         "sample 0 of 'P' has no data block (slot holds 0)"});
    }
    {
        Ogawa_Builder b;
        uint64_t s0 = b.data("short");
        // "short" has only 5 bytes, fewer than the 16-byte key.
        cases.push_back({"sample shorter than its key",
                         archive_with_properties(b, b.group({b.group({s0}), b.data(header(scalar_i32, 1, "a").bytes)})),
                         "sample 0 of 'a' is shorter than its 16-byte key"});
    }
    {
        Ogawa_Builder b;
        uint64_t s0 = b.data(Byte_List().text(key).add(int64_t(1)).bytes);
        // The block holds 8 bytes after its key, but the declared type is Int32 × 1.
        cases.push_back({"scalar of the wrong size",
                         archive_with_properties(b, b.group({b.group({s0}), b.data(header(scalar_i32, 1, "a").bytes)})),
                         "sample 0 of 'a' holds 8 bytes, its type 4 bytes"});
    }
    {
        Ogawa_Builder b;
        uint64_t s0 = b.data(Byte_List().text(key).add(1.0f).add(2.0f).add(3.0f).bytes);
        uint64_t dims = b.data(Byte_List().add(uint32_t(1)).bytes);
        // Dimensions are read as u64 values, so a 4-byte block cannot hold them.
        cases.push_back({"dimensions not whole u64s",
                         archive_with_properties(b, b.group({b.group({s0, dims}), b.data(header(array_f32x3, 1, "P").bytes)})),
                         "dimensions of sample 0 of 'P' take 4 bytes"});
    }
    {
        Ogawa_Builder b;
        uint64_t s0 = b.data(Byte_List().text(key).add(1.0f).add(2.0f).add(3.0f).bytes);
        uint64_t dims = b.data(Byte_List().add(uint64_t(1000)).bytes);
        // 1000 elements of 12 bytes cannot fit in 12 bytes of data.
        cases.push_back({"dimensions larger than the data",
                         archive_with_properties(b, b.group({b.group({s0, dims}), b.data(header(array_f32x3, 1, "P").bytes)})),
                         "dimensions of sample 0 of 'P' do not match its 12 bytes"});
    }
    {
        Ogawa_Builder b;
        uint64_t s0 = b.data(Byte_List().text(key).add(1.0f).add(2.0f).bytes);
        // 8 bytes of data hold no whole 12-byte Float32 × 3 element.
        cases.push_back({"partial element",
                         archive_with_properties(b, b.group({b.group({s0, data_bit}), b.data(header(array_f32x3, 1, "P").bytes)})),
                         "holds 8 bytes, not whole 12-byte elements"});
    }
    {
        // A constant property that claims four billion samples in a tiny file.
        Ogawa_Builder b;
        uint64_t s0 = b.data(Byte_List().text(key).add(int32_t(1)).bytes);
        // Bit 11 marks the property constant, and 0xFFFFFFFF samples are declared. The reader
        // rejects counts the file's size cannot back.
        cases.push_back({"sample count beyond the file",
                         archive_with_properties(b, b.group({b.group({s0}), b.data(header(scalar_i32 | (1 << 11), 0xFFFFFFFF, "a").bytes)})),
                         "more objects, properties and samples than its size allows"});
    }
    {
        // An object whose only child is itself.
        Ogawa_Builder b;
        Byte_List headers;
        // Metadata index 0 selects the empty entry.
        headers.add(uint32_t(1)).text("o").add(uint8_t(0)).text(std::string(32, '\0'));
        uint64_t block = b.data(headers.bytes);
        b.align();
        // The group is written at the next aligned offset, so its own offset can appear among its
        // children before it is written.
        uint64_t self = b.bytes.size();
        b.group({0, self, block});
        b.finish(self);
        cases.push_back({"object cycle", b.bytes, "nest too deep"});
    }
    {
        Ogawa_Builder b;
        // Only the empty entry exists because `finish` is called without indexed metadata, so
        // index 7 is out of range.
        uint64_t top = b.group({0, b.data(Byte_List().add(uint32_t(1)).text("o").add(uint8_t(7)).text(std::string(32, '\0')).bytes)});
        b.finish(top);
        cases.push_back({"metadata index out of range", b.bytes, "object 'o' names metadata 7 of 1"});
    }
    for (const Case& c : cases) {
        Archive archive;
        auto [error, printed] = load(c.file, &archive);
        EXPECT_EQ(error, Error::Corrupted_Data) << c.what;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.what << ": " << printed;
        // Every damaged tree fails as `Corrupted_Data`, and the name is printed.
        EXPECT_NE(printed.find("Corrupted_Data"), std::string::npos) << c.what;
    }
}

TEST(AlembicReader, TruncatedArchivesNeverReadOutsideTheBuffer) {
    Memory_File file;
    Writer w;
    ASSERT_TRUE(writer_init(&w, file.target(), 24, 2));
    Writer_Object* top = writer_add_obj(&w, "", {});
    Writer_Object* o = writer_add_obj(&w, "o", {});
    writer_obj_add_child(top, o);
    Writer_Property* p = writer_add_prop(&w, {.name = "P",
                                              .type = Property_Type::Array,
                                              .data_type = {Plain_Old_Data_Type::Float32, 3},
                                              .time_sampling_index = 1,
                                              .next_sample_index = 2});
    writer_obj_add_prop(o, p);
    uint64_t group = 0;
    ASSERT_TRUE(write_object_headers(&w, top, &group));
    ASSERT_TRUE(writer_set_top_object(&w, group));
    const float xyz[6] = {1, 2, 3, 4, 5, 6};
    // Two 24-byte samples of two points each are written, so the file holds one data block per
    // sample.
    ASSERT_TRUE(writer_write_sample(&w, p, bytes_of(xyz), 0));
    ASSERT_TRUE(writer_write_sample(&w, p, bytes_of(xyz), 1));
    writer_destroy(&w);

    // Every block is needed, so every prefix fails, and cleanly.
    for (size_t n = 0; n < file.bytes.size(); ++n) {
        std::vector<uint8_t> prefix(file.bytes.begin(), file.bytes.begin() + n);
        Archive archive;
        // Each prefix from 0 bytes up to one byte short of the full file must load with some
        // error.
        EXPECT_NE(load(prefix, &archive).first, Error::None) << n;
    }
}

}  // namespace
