/*
 * Writes containers with write_in_two_passes and checks the result byte for byte. The cases cover
 * the layout of an empty graph, sample records and heap data read back through the reader, and the
 * sharing of equal strings. They also check that no container is produced when the preparing and
 * writing passes disagree or when the size goes past what 32-bit offsets reach. Every accepted
 * container is loaded by reader_init_from_bytes too, so the writer's layout is checked against the
 * reader's rules.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "fumorant2/serialize/checksum.h"
#include "fumorant2/serialize/reader.h"
#include "fumorant2/serialize/tests/sample_container.h"
#include "testsupport/log_capture.h"

namespace {

using namespace serialize;
using namespace serialize_test;

uint32_t u32_at(const Bytes& bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes.data.get() + offset, sizeof value);
    return value;
}

// A failed load is recorded as a test failure, but the reader is still returned so the caller's
// checks go on.
Reader accepted(const Bytes& bytes) {
    Reader reader;
    EXPECT_EQ(reader_init_from_bytes(reader, bytes.span()), Reader_Error::None);
    return reader;
}

TEST(ContainerWriter, EmptyGraphLayout) {
    const Bytes bytes = write_in_two_passes(false, write_empty_graph);
    ASSERT_EQ(bytes.size, 516u);
    const Reader reader = accepted(bytes);
    const Header& h = reader.header;

    // Each section holds one record, its null entry, so the gaps between offsets give record
    // sizes, such as 72 bytes from 232 to 304.
    const uint32_t section_offsets[section_count] = {128, 184, 232, 304, 376, 408, 464, 468};
    for (size_t i = 0; i < section_count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(h.*section_field(Section(i)), (Section_Ref{section_offsets[i], 1}));
    }
    EXPECT_EQ(h.magic, container_magic);
    EXPECT_EQ(h.version, container_version);
    EXPECT_EQ(h.total_size, 516u);
    EXPECT_EQ(h.header_size, 128u);
    // The notes blob {16, 18} sits at 508, two padding bytes follow, and the extension from 512
    // holds 4.
    EXPECT_EQ(h.notes, (Array<uint8_t>{508, 2}));
    EXPECT_EQ(h.extension_offset, 512u);
    EXPECT_EQ(h.tags, String{});
    EXPECT_EQ(u32_at(bytes, 512), 4u);
    // The checksum covers everything from the end of the 128-byte head to the end of the
    // container; a head check other than 0 is what sets this head apart from an older one.
    EXPECT_EQ(h.checksum, fnv1a_32(bytes.span().subspan(128)));
    EXPECT_EQ(h.checksum, u32_at(bytes, 24));
    EXPECT_EQ(h.head_check, head_check(bytes.span().first<128>()));
    EXPECT_NE(h.head_check, 0u);

    // Null entries, the heap's reserved 16 bytes and the padding are all zero.
    for (size_t i = 128; i < 516; ++i) {
        // 508 and 509 hold the notes, and 512 holds the one nonzero byte of the extension's value
        // 4.
        if (i == 508 || i == 509 || i == 512) continue;
        ASSERT_EQ(bytes.data[i], 0) << "byte " << i;
    }
    EXPECT_EQ(bytes.data[508], 16);
    EXPECT_EQ(bytes.data[509], 18);
}

TEST(ContainerWriter, RecordsAndHeapDataReadBackAsWritten) {
    Sample sample;
    const Bytes bytes = write_in_two_passes(false, [&](Writer& w) { write_sample(w, sample); });
    ASSERT_FALSE(bytes.empty());
    const Reader r = accepted(bytes);

    const auto nodes = section_records<Node>(r);
    ASSERT_EQ(nodes.size(), 2u);
    // Index 0 of the nodes section is a null entry: a default Node apart from its version of 0.
    Node null_entry;
    null_entry.version = 0;
    EXPECT_EQ(nodes[0], null_entry);
    EXPECT_EQ(nodes[1], sample.node);
    EXPECT_EQ(read_string(r, nodes[1].type), "Node_Noise");
    ASSERT_EQ(section_records<Parameter>(r).size(), 2u);
    EXPECT_EQ(section_records<Parameter>(r)[1], sample.parameter);
    ASSERT_EQ(section_records<Automation>(r).size(), 2u);
    EXPECT_EQ(section_records<Automation>(r)[1], sample.automation);
    ASSERT_EQ(section_records<Link>(r).size(), 2u);
    EXPECT_EQ(section_records<Link>(r)[1], sample.link);
    ASSERT_EQ(section_records<Group>(r).size(), 2u);
    EXPECT_EQ(section_records<Group>(r)[1], sample.group);
    // The null entry plus the two keys of lane 0; the empty lane adds none.
    EXPECT_EQ(section_records<Key>(r).size(), 3u);
    EXPECT_EQ(section_records<Asset>(r).size(), 1u);

    const auto keys = read_array(r, sample.automation.lanes[0].keys);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], sample.keys[0]);
    EXPECT_EQ(keys[1], sample.keys[1]);
    // An empty key array points where the next key would have gone.
    EXPECT_EQ(sample.automation.lanes[1].keys, (Array<Key>{r.header.keys.offset + 3 * 72, 0}));

    const auto favorites = read_array(r, nodes[1].favorites);
    ASSERT_EQ(favorites.size(), 1u);
    // Parameter index 1, because index 0 is the parameters section's null entry.
    EXPECT_EQ(favorites[0], 1u);
    const auto bounds = read_array(r, nodes[1].bounds_overrides);
    ASSERT_EQ(bounds.size(), 1u);
    EXPECT_EQ(bounds[0], sample.bounds[0]);
    const auto metadata = read_array(r, nodes[1].metadata);
    ASSERT_EQ(metadata.size(), 2u);
    EXPECT_EQ(metadata[0], sample.metadata[0]);
    EXPECT_EQ(read_string(r, metadata[0].key), "label");
    Array<uint8_t> raw;
    std::memcpy(&raw, metadata[1].value.payload.data(), sizeof raw);
    const auto raw_bytes = read_bytes(r, raw);
    EXPECT_EQ(std::vector<uint8_t>(raw_bytes.begin(), raw_bytes.end()), (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(read_string(r, r.header.tags), "fire smoke");

    // Arrays of 4-byte entries sit on multiples of 4 from the heap's start, records with
    // doubles on multiples of 8 from it; the heap itself starts at 4 modulo 8.
    const uint32_t heap = r.header.assets.offset + 24;
    EXPECT_EQ(heap % 8, 4u);
    EXPECT_EQ((nodes[1].favorites.offset - heap) % 4, 0u);
    EXPECT_EQ((nodes[1].bounds_overrides.offset - heap) % 8, 0u);
    EXPECT_EQ((nodes[1].metadata.offset - heap) % 8, 0u);
    // Every string ends with a 0 byte that its length leaves out.
    EXPECT_EQ(bytes.data[nodes[1].type.offset + nodes[1].type.length], 0);
}

TEST(ContainerWriter, StringCacheSharesEqualStringsUnlessSkipped) {
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        String first, second, empty;
        const Bytes bytes = write_in_two_passes(skip, [&](Writer& w) {
            first = write_string(w, "abc");
            second = write_string(w, "abc");
            empty = write_string(w, "");
            write_empty_graph(w);
        });
        const Reader r = accepted(bytes);
        EXPECT_EQ(read_string(r, first), "abc");
        EXPECT_EQ(read_string(r, second), "abc");
        // Sharing gives the second "abc" the first one's offset. With skip it gets its own 4
        // bytes, abc and its terminator, which is why the empty string sits 8 rather than 4 past
        // the first and the container grows from 520 to 524.
        EXPECT_EQ(first == second, !skip);
        // An empty string still takes its terminator.
        EXPECT_EQ(empty.length, 0u);
        EXPECT_EQ(empty.offset, first.offset + (skip ? 8 : 4));
        EXPECT_EQ(bytes.size, skip ? 524u : 520u);
    }
}

TEST(ContainerWriter, PassesThatDisagreeGiveNoContainer) {
    struct Case {
        const char* name;
        std::function<void(Writer&)> writing_only;
        const char* logged;
    };
    const Case cases[] = {
        {"extra record", [](Writer& w) { write_record(w, Group{}); }, "took 2 Groups records"},
        {"extra heap bytes", [](Writer& w) { write_string(w, "late"); }, "heap bytes"},
        {"extra key array", [](Writer& w) { write_record_array<Key>(w, std::vector<Key>(3)); }, "took 4 Keys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Log_Capture log;
        const Bytes bytes = write_in_two_passes(false, [&](Writer& w) {
            write_empty_graph(w);
            // is_writing is true only in the second pass, so these items appear only where no
            // space was counted for them.
            if (is_writing(w)) c.writing_only(w);
        });
        EXPECT_TRUE(bytes.empty());
        // Counts include the null entry: one extra group makes 2 Groups records, and three extra
        // keys make 4.
        EXPECT_TRUE(log.contains(c.logged)) << log.all();
    }
    // Fewer items in the writing pass leave counted room unused.
    testsupport::Log_Capture log;
    const Bytes bytes = write_in_two_passes(true, [&](Writer& w) {
        write_empty_graph(w);
        if (!is_writing(w)) write_record(w, Node{});
    });
    EXPECT_TRUE(bytes.empty());
    // The preparing pass counted the null node plus one more; the writing pass wrote only the null
    // entry, hence 1 against 2.
    EXPECT_TRUE(log.contains("took 1 Nodes records where the preparing pass counted 2")) << log.all();
}

TEST(ContainerWriter, ContainerBeyondItsOffsetsIsRefused) {
    testsupport::Log_Capture log;
    const Bytes bytes = write_in_two_passes(true, [](Writer& w) {
        // Counting alone allocates nothing, so the oversized container is never built.
        if (!is_writing(w)) reserve_heap_array<Metadata_Entry>(w, 100'000'000);
    });
    EXPECT_TRUE(bytes.empty());
    // 32-bit offsets cannot address a container past 4 GiB, so the writer logs and returns no
    // bytes.
    EXPECT_TRUE(log.contains("beyond the 4 GiB")) << log.all();
}

}  // namespace
