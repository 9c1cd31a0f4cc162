/*
 * Tests how reader_init_from_bytes judges a container: its size, magic and version, its two
 * checks, the consistency of section entries in heads without a head check, and how far the head
 * is copied. Buffers come from the sample writers and are changed in place with the put helpers.
 * Where a case needs its checks to hold, it is resealed with seal or marked older with make_older.
 * Later tests read references that point outside the container and spend the read budget until the
 * reader refuses.
 */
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

// Writes in host byte order at any offset; memcpy avoids an unaligned store.
void put_u32(Buffer& b, size_t offset, uint32_t value) { std::memcpy(b.data() + offset, &value, sizeof value); }

uint32_t u32_at(const Buffer& b, size_t offset) {
    uint32_t value;
    std::memcpy(&value, b.data() + offset, sizeof value);
    return value;
}

void put_version(Buffer& b, std::array<uint8_t, 4> version) { std::memcpy(b.data() + 12, version.data(), 4); }

// The body checksum at offset 24 covers the bytes from header_size, read at offset 20, to the end
// of the buffer, not to total_size.
void rehash_body(Buffer& b) { put_u32(b, 24, fnv1a_32(std::span(b).subspan(u32_at(b, 20)))); }

// Checks a changed container again, as the writer would have.
void seal(Buffer& b) {
    // The body hash comes first because offset 24 lies inside the head that head_check covers; in
    // the other order the head check would cover the old checksum.
    rehash_body(b);
    put_u32(b, 8, head_check(std::span(b).first<header_bytes>()));
}

// A container as the program wrote it before heads carried their own check.
void make_older(Buffer& b) { put_u32(b, 8, 0); }

Buffer to_buffer(const Bytes& bytes) { return Buffer(bytes.data.get(), bytes.data.get() + bytes.size); }

Buffer empty_graph() { return to_buffer(write_in_two_passes(false, write_empty_graph)); }

Buffer older_empty_graph() {
    Buffer b = empty_graph();
    make_older(b);
    return b;
}

Buffer older_sample() {
    Sample sample;
    Buffer b = to_buffer(write_in_two_passes(false, [&](Writer& w) { write_sample(w, sample); }));
    make_older(b);
    return b;
}

// The smallest head the reader accepts: magic, our version, total_size and header_size both 28,
// and zero in both the head check and the checksum, so it loads as an older head.
Buffer minimal_head() {
    Buffer b(28, 0);
    std::memcpy(b.data(), container_magic.data(), 8);
    put_version(b, container_version);
    put_u32(b, 16, 28);
    put_u32(b, 20, 28);
    return b;
}

// Head offsets of a section's {offset, count}.
size_t offset_of(Section s) { return 28 + 8 * size_t(s) + (s == Section::Assets ? 8 : 0); }
size_t count_of(Section s) { return offset_of(s) + 4; }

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
        {"a head check in a container too short for a head", minimal_head, [](Buffer& b) { put_u32(b, 8, 1); },
         Reader_Error::Invalid_Header},
        {"total_size beyond the buffer", empty_graph, [](Buffer& b) { put_u32(b, 16, uint32_t(b.size() + 1)); },
         Reader_Error::Short_Read},
        {"bytes after total_size are not hashed", empty_graph, [](Buffer& b) { b.insert(b.end(), {1, 2, 3}); },
         Reader_Error::None},
        {"changed body byte", empty_graph, [](Buffer& b) { b[509] ^= 1; }, Reader_Error::Hash_Corruption},
        {"changed head byte", empty_graph, [](Buffer& b) { b[121] ^= 1; }, Reader_Error::Hash_Corruption},
        {"checksum 0 is checked in a head that has a check", empty_graph,
         [](Buffer& b) {
             // Resealing only the head keeps the head check valid, so a zero checksum is compared
             // like any other value and fails.
             put_u32(b, 24, 0);
             put_u32(b, 8, head_check(std::span(b).first<header_bytes>()));
         },
         Reader_Error::Hash_Corruption},
        {"checksum 0 of an older file after a body change", older_empty_graph,
         [](Buffer& b) {
             // With the head check cleared and the checksum 0, the body goes unhashed, so the
             // flipped byte at 300 passes.
             put_u32(b, 24, 0);
             b[300] ^= 0xff;
         },
         Reader_Error::None},
        {"changed body byte with an unacceptable version too", empty_graph,
         [](Buffer& b) {
             // Both the flipped body byte and the version change, which also breaks the head
             // check, count against the container; corruption is what the reader reports, ahead of
             // refusing the version.
             b[509] ^= 1;
             put_version(b, {2, 0, 0, 0});
         },
         Reader_Error::Hash_Corruption},
        {"wrong magic whatever the rest holds", empty_graph,
         [](Buffer& b) {
             b[0] = 'f';
             put_u32(b, 16, 0xffffffff);
             put_version(b, {9, 9, 9, 9});
         },
         Reader_Error::Invalid_Header},
        {"header_size beyond 128 in an older file: the checksum starts there", older_empty_graph,
         [](Buffer& b) {
             // rehash_body reads the new header_size, so the hash covers bytes 200 to 516 of the
             // empty graph.
             put_u32(b, 20, 200);
             rehash_body(b);
             b[150] ^= 0xff;  // before header_size: not hashed
         },
         Reader_Error::None},
        {"header_size beyond total_size in an older file hashes nothing", older_empty_graph,
         [](Buffer& b) {
             // rehash_body cannot be used here, since a subspan from 1000 of a 516-byte buffer is
             // out of range; the seed is what hashing no bytes gives.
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
        // A refused container leaves no partly copied head behind: the header stays
        // value-initialized.
        if (c.expected != Reader_Error::None) {
            EXPECT_EQ(reader.header, Header{});
        }
    }
}

// Only a version below ours, in a container whose check holds, is an older format: a
// damaged version is not.
TEST(ContainerReader, Versions) {
    struct Case {
        const char* name;
        std::array<uint8_t, 4> version;
        bool older_file;
        bool checksum;
        Reader_Error expected;
    };
    const Case cases[] = {
        {"ours", {1, 0, 0, 0}, false, true, Reader_Error::None},
        {"0.7.5.0", {0, 7, 5, 0}, false, true, Reader_Error::None},
        {"0.7.5.0 of an older file without a checksum", {0, 7, 5, 0}, true, false, Reader_Error::None},
        {"below ours", {0, 7, 4, 9}, false, true, Reader_Error::Old_Format},
        {"below ours in an older file", {0, 6, 0, 0}, true, true, Reader_Error::Old_Format},
        {"below ours in an older file without a checksum", {0, 6, 0, 0}, true, false, Reader_Error::Invalid_Header},
        {"above ours", {1, 0, 0, 1}, false, true, Reader_Error::Invalid_Header},
        {"far above ours", {2, 0, 0, 0}, false, true, Reader_Error::Invalid_Header},
        {"above ours in an older file", {129, 0, 0, 0}, true, true, Reader_Error::Invalid_Header},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer b = empty_graph();
        put_version(b, c.version);
        // For older files only the head check is cleared; the body checksum still matches, since
        // the version sits in the head, unless the case zeroes it. Other cases get both checks
        // recomputed by seal.
        if (!c.checksum) put_u32(b, 24, 0);
        if (c.older_file) make_older(b);
        else seal(b);
        Reader reader;
        EXPECT_EQ(reader_init_from_bytes(reader, b), c.expected);
    }
    // Without resealing, a changed version is damage to a checked head.
    Buffer b = empty_graph();
    put_version(b, {0, 5, 0, 0});
    Reader reader;
    EXPECT_EQ(reader_init_from_bytes(reader, b), Reader_Error::Hash_Corruption);
}

// An older file's head is not checked, but it must describe a container that can be.
TEST(ContainerReader, OlderHeadsMustHoldTogether) {
    // Every change below stays inside the first 128 bytes, so the body checksum still holds and
    // each refusal comes from the head's consistency rules rather than from hashing.
    const Buffer sample = older_sample();
    const uint32_t total = uint32_t(sample.size());
    struct Case {
        const char* name;
        std::function<void(Buffer&)> change;
    };
    const Case cases[] = {
        {"node count far beyond the container", [](Buffer& b) { put_u32(b, count_of(Section::Nodes), 0x7fffffff); }},
        {"node count into the next section", [](Buffer& b) { put_u32(b, count_of(Section::Nodes), 3); }},
        {"parameters one record too many",
         [](Buffer& b) { put_u32(b, count_of(Section::Parameters), u32_at(b, count_of(Section::Parameters)) + 1); }},
        {"a section inside the head", [](Buffer& b) { put_u32(b, offset_of(Section::Nodes), 64); }},
        {"sections out of order",
         [](Buffer& b) {
             const uint32_t keys = u32_at(b, offset_of(Section::Keys));
             put_u32(b, offset_of(Section::Keys), u32_at(b, offset_of(Section::Parameters)));
             put_u32(b, offset_of(Section::Parameters), keys);
         }},
        {"the extension beyond the end", [=](Buffer& b) { put_u32(b, 108, total - 2); }},
        {"notes inside the sections", [](Buffer& b) { put_u32(b, 120, 200); }},
        {"tags running past the extension", [=](Buffer& b) { put_u32(b, 116, total); }},
        {"project entries before the heap",
         [](Buffer& b) {
             put_u32(b, 84, 128);
             put_u32(b, 88, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer b = sample;
        c.change(b);
        Reader reader;
        EXPECT_EQ(reader_init_from_bytes(reader, b), Reader_Error::Invalid_Header);
    }
    // The unchanged sample loads, so each refusal above is due to its change alone.
    Reader reader;
    EXPECT_EQ(reader_init_from_bytes(reader, sample), Reader_Error::None);
}

TEST(ContainerReader, MinimalHeadHasEmptySections) {
    const Buffer bytes = minimal_head();
    Reader r;
    ASSERT_EQ(reader_init_from_bytes(r, bytes), Reader_Error::None);
    EXPECT_EQ(r.header.header_size, 28u);
    // With header_size 28 no section entry is copied, so every section and the notes read as empty
    // references.
    EXPECT_TRUE(section_records<Node>(r).empty());
    EXPECT_TRUE(section_records<Parameter>(r).empty());
    EXPECT_TRUE(section_records<Asset>(r).empty());
    EXPECT_TRUE(read_bytes(r, r.header.notes).empty());
}

TEST(ContainerReader, HeadCopyStopsAtHeaderSizeAndTotalSize) {
    Buffer b = older_empty_graph();
    put_u32(b, 20, 40);  // the head copy ends inside the automations entry
    rehash_body(b);
    Reader r;
    ASSERT_EQ(reader_init_from_bytes(r, b), Reader_Error::None);
    // The automations entry spans bytes 36 to 43: its offset, before 40, is copied and its count,
    // from 40, reads as 0; entries past it, such as notes, stay empty.
    EXPECT_EQ(r.header.nodes, (Section_Ref{128, 1}));
    EXPECT_EQ(r.header.automations, (Section_Ref{184, 0}));
    EXPECT_EQ(r.header.notes, Array<uint8_t>{});

    b = empty_graph();
    b.resize(600, 0xee);
    Reader header_only;
    ASSERT_EQ(reader_init_from_bytes(header_only, b), Reader_Error::None);
    // Bytes after total_size are 0xee padding; the reader's data keeps only the 516 that
    // total_size names.
    EXPECT_EQ(header_only.data.size(), 516u);
}

TEST(ContainerReader, ReferencesOutsideTheContainerReadAsEmpty) {
    Sample sample;
    const Buffer b = to_buffer(write_in_two_passes(false, [&](Writer& w) { write_sample(w, sample); }));
    const uint32_t total = uint32_t(b.size());
    Reader r;
    ASSERT_EQ(reader_init_from_bytes(r, b), Reader_Error::None);
    EXPECT_EQ(section_records<Link>(r).size(), 2u);

    struct Ref {
        uint32_t offset, length;
    };
    // Past the end, crossing the end by one byte, and offsets whose sum with the length overflows
    // 32 bits: each reads as empty rather than wrapping around.
    for (const Ref ref : {Ref{total, 1}, Ref{total - 1, 2}, Ref{0xffffffff, 0xffffffff}, Ref{0xffffffff, 1}}) {
        SCOPED_TRACE(testing::Message() << ref.offset << " " << ref.length);
        EXPECT_TRUE(read_string(r, {ref.offset, ref.length}).empty());
        EXPECT_TRUE(read_bytes(r, {ref.offset, ref.length}).empty());
        EXPECT_TRUE(read_array(r, Array<Key>{ref.offset, ref.length}).empty());
    }
    EXPECT_EQ(read_string(r, {total - 1, 1}).size(), 1u);
    // The last whole key record fits; one more byte does not.
    EXPECT_EQ(read_array(r, Array<Key>{total - 72, 1}).size(), 1u);
    // Key records are 72 bytes, so an offset of total - 71 leaves one byte too few.
    EXPECT_TRUE(read_array(r, Array<Key>{total - 71, 1}).empty());
    EXPECT_EQ(check_read_budget(r), Reader_Error::None);
}

// A reference read again and again spends the budget each time: past it, references
// read as empty and the reader says so.
TEST(ContainerReader, ReadBudget) {
    const Buffer b = empty_graph();
    Reader r;
    ASSERT_EQ(reader_init_from_bytes(r, b), Reader_Error::None);
    // The budget scales with the container: a fixed floor plus a per-byte allowance times the 516
    // bytes.
    const uint64_t budget = read_budget_floor + read_budget_per_byte * b.size();
    EXPECT_EQ(r.budget, budget);
    const Array<uint8_t> whole{0, uint32_t(b.size())};
    // Reads the whole container while another full read still fits, so k = floor(budget / 516)
    // reads succeed and less than 516 of the budget remains.
    for (uint64_t spent = 0; spent + b.size() <= budget; spent += b.size()) ASSERT_EQ(read_bytes(r, whole).size(), b.size());
    EXPECT_EQ(check_read_budget(r), Reader_Error::None);
    // The next whole read would exceed the budget: it returns empty and sets over_budget, and
    // check_read_budget turns that into Invalid_Data.
    EXPECT_TRUE(read_bytes(r, whole).empty());
    EXPECT_TRUE(r.over_budget);
    EXPECT_EQ(check_read_budget(r), Reader_Error::Invalid_Data);
}

}  // namespace
