#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "fumorant2/serialize/checksum.h"
#include "fumorant2/serialize/reader.h"
#include "fumorant2/serialize/tests/sample_container.h"

namespace {

using namespace serialize;
using namespace serialize_test;

using Buffer = std::vector<uint8_t>;

void put_u32(Buffer& b, size_t offset, uint32_t value) { std::memcpy(b.data() + offset, &value, sizeof value); }

void put_version(Buffer& b, std::array<uint8_t, 4> version) { std::memcpy(b.data() + 12, version.data(), 4); }

void rehash(Buffer& b) {
    uint32_t header_size;
    std::memcpy(&header_size, b.data() + 20, 4);
    put_u32(b, 24, fnv1a_32(std::span(b).subspan(header_size)));
}

Buffer empty_graph() {
    const Bytes bytes = write_in_two_passes(false, write_empty_graph);
    return Buffer(bytes.data.get(), bytes.data.get() + bytes.size);
}

Buffer minimal_head() {
    Buffer b(28, 0);
    std::memcpy(b.data(), container_magic.data(), 8);
    put_version(b, container_version);
    put_u32(b, 16, 28);
    put_u32(b, 20, 28);
    return b;
}

TEST(ContainerReader, AcceptanceChecks) {
    struct Case {
        const char* name;
        Buffer (*base)();
        std::function<void(Buffer&)> change;
        Reader_Error expected;
    };
    const Case cases[] = {
        {"27 bytes", minimal_head, [](Buffer& b) { b.pop_back(); }, Reader_Error::Short_Read},
        {"28-byte minimal head", minimal_head, [](Buffer&) {}, Reader_Error::None},
        {"total_size beyond the buffer", empty_graph, [](Buffer& b) { put_u32(b, 16, uint32_t(b.size() + 1)); },
         Reader_Error::Short_Read},
        {"bytes after total_size are not hashed", empty_graph, [](Buffer& b) { b.insert(b.end(), {1, 2, 3}); },
         Reader_Error::None},
        {"checksum 0 after a body change", empty_graph,
         [](Buffer& b) {
             put_u32(b, 24, 0);
             b[300] ^= 0xff;
         },
         Reader_Error::None},
        {"version 0.7.5.0", empty_graph, [](Buffer& b) { put_version(b, {0, 7, 5, 0}); }, Reader_Error::None},
        {"version 1.0.0.1", empty_graph, [](Buffer& b) { put_version(b, {1, 0, 0, 1}); }, Reader_Error::Old_Format},
        {"version 2.0.0.0", empty_graph, [](Buffer& b) { put_version(b, {2, 0, 0, 0}); }, Reader_Error::Old_Format},
        {"wrong magic whatever the rest holds", empty_graph,
         [](Buffer& b) {
             b[0] = 'f';
             put_u32(b, 16, 0xffffffff);
             put_version(b, {9, 9, 9, 9});
         },
         Reader_Error::Invalid_Header},
        {"changed body byte", empty_graph, [](Buffer& b) { b[509] ^= 1; }, Reader_Error::Hash_Corruption},
        {"changed body byte with an unacceptable version too", empty_graph,
         [](Buffer& b) {
             b[509] ^= 1;
             put_version(b, {2, 0, 0, 0});
         },
         Reader_Error::Hash_Corruption},
        {"header_size beyond 128: the checksum starts there", empty_graph,
         [](Buffer& b) {
             put_u32(b, 20, 200);
             rehash(b);
             b[150] ^= 0xff;  // before header_size: not hashed
         },
         Reader_Error::None},
        {"header_size beyond total_size hashes nothing", empty_graph,
         [](Buffer& b) {
             put_u32(b, 20, 1000);
             put_u32(b, 24, fnv1a_32_seed);
         },
         Reader_Error::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer bytes = c.base();
        c.change(bytes);
        Reader reader;
        EXPECT_EQ(reader_init_from_bytes(reader, bytes), c.expected);
        if (c.expected != Reader_Error::None) {
            EXPECT_EQ(reader.header, Header{});
        }
    }
}

TEST(ContainerReader, MinimalHeadHasEmptySections) {
    const Buffer bytes = minimal_head();
    Reader r;
    ASSERT_EQ(reader_init_from_bytes(r, bytes), Reader_Error::None);
    EXPECT_EQ(r.header.header_size, 28u);
    EXPECT_TRUE(section_records<Node>(r).empty());
    EXPECT_TRUE(section_records<Parameter>(r).empty());
    EXPECT_TRUE(section_records<Asset>(r).empty());
    EXPECT_TRUE(read_bytes(r, r.header.notes).empty());
}

TEST(ContainerReader, HeadCopyStopsAtHeaderSizeAndTotalSize) {
    Buffer b = empty_graph();
    put_u32(b, 20, 40);  // the head copy ends inside the automations entry
    rehash(b);
    Reader r;
    ASSERT_EQ(reader_init_from_bytes(r, b), Reader_Error::None);
    EXPECT_EQ(r.header.nodes, (Section_Ref{128, 1}));
    EXPECT_EQ(r.header.automations, (Section_Ref{184, 0}));
    EXPECT_EQ(r.header.notes, Array<uint8_t>{});

    b = empty_graph();
    b.resize(600, 0xee);
    put_u32(b, 24, 0);
    Reader header_only;
    ASSERT_EQ(reader_init_from_bytes(header_only, b), Reader_Error::None);
    EXPECT_EQ(header_only.data.size(), 516u);
}

TEST(ContainerReader, ReferencesOutsideTheContainerReadAsEmpty) {
    Sample sample;
    const Bytes bytes = write_in_two_passes(false, [&](Writer& w) { write_sample(w, sample); });
    Buffer b(bytes.data.get(), bytes.data.get() + bytes.size);
    put_u32(b, 24, 0);
    const uint32_t total = uint32_t(b.size());
    put_u32(b, 28 + 4, 0x7fffffff);  // node count far beyond the container
    uint32_t parameters_offset;
    std::memcpy(&parameters_offset, b.data() + 52, 4);
    put_u32(b, 52 + 4, (total - parameters_offset) / 72 + 1);  // parameters: one record too many

    Reader r;
    ASSERT_EQ(reader_init_from_bytes(r, b), Reader_Error::None);
    EXPECT_TRUE(section_records<Node>(r).empty());
    EXPECT_TRUE(section_records<Parameter>(r).empty());
    EXPECT_EQ(section_records<Link>(r).size(), 2u);

    struct Ref {
        uint32_t offset, length;
    };
    for (const Ref ref : {Ref{total, 1}, Ref{total - 1, 2}, Ref{0xffffffff, 0xffffffff}, Ref{0xffffffff, 1}}) {
        SCOPED_TRACE(testing::Message() << ref.offset << " " << ref.length);
        EXPECT_TRUE(read_string(r, {ref.offset, ref.length}).empty());
        EXPECT_TRUE(read_bytes(r, {ref.offset, ref.length}).empty());
        EXPECT_TRUE(read_array(r, Array<Key>{ref.offset, ref.length}).empty());
    }
    EXPECT_EQ(read_string(r, {total - 1, 1}).size(), 1u);
    // The last whole key record fits; one more byte does not.
    EXPECT_EQ(read_array(r, Array<Key>{total - 72, 1}).size(), 1u);
    EXPECT_TRUE(read_array(r, Array<Key>{total - 71, 1}).empty());
}

}  // namespace
