// The VDB writer's byte layout and our reader on our own and on hand-made files.

#include <blosc.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>

#include "vdb_fixture.h"

namespace assetry {
namespace {

using namespace vdb_testing;

// Copies sizeof(T) bytes from the given offset into a T, so the offset need not be aligned. The
// bytes are taken in host order, and offset plus sizeof(T) must lie within bytes.
template <typename T>
T at(const std::string& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Gives the bytes in [from, to) as two lowercase hex digits each, so layout checks can compare
// whole runs against one literal.
std::string hex(const std::string& bytes, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) s += fmt::format("{:02x}", static_cast<uint8_t>(bytes[i]));
    return s;
}

// ---- Writer -----------------------------------------------------------------------

TEST(VdbWriter, EmptyVolumeIsTheHeaderAlone) {
    Vdb_Files files;
    Owned_Volume volume(volume_new(1, 0.5f, "1.2.3"));
    ASSERT_TRUE(files.write(files.path("empty.vdb"), volume.v));
    std::string bytes = testsupport::read_file(files.path("empty.vdb"));
    // 65 bytes is 21 bytes of fixed header, 36 characters of UUID text, and two zero 32-bit counts
    // at 57 and 61.
    ASSERT_EQ(bytes.size(), 65u);
    // Magic, version 224, library 8.1, no grid offsets.
    EXPECT_EQ(hex(bytes, 0, 21), "2042445600000000e00000000800000001000000" "00");
    // A version-4 UUID in text: 8-4-4-4-12 lowercase hexadecimal digits.
    std::string uuid = bytes.substr(21, 36);
    // Positions 8, 13, 18 and 23 must be dashes and every other character a lowercase hex digit.
    // Uppercase output would fail here.
    for (size_t i = 0; i < uuid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(uuid[i], '-');
        } else {
            EXPECT_NE(std::string_view("0123456789abcdef").find(uuid[i]), std::string_view::npos) << uuid;
        }
    }
    // Position 14 is the UUID's version digit, and position 19 its variant digit, which must be
    // one of 8, 9, a or b.
    EXPECT_EQ(uuid[14], '4');
    EXPECT_NE(std::string_view("89ab").find(uuid[19]), std::string_view::npos) << uuid;
    // No file metadata, no grids.
    EXPECT_EQ(hex(bytes, 57, 65), "0000000000000000");
}

// One grid's extent in the file. start is the offset of its name's length field, and end is the
// end position the grid itself stores.
struct Grid_Span {
    std::string name;
    size_t start, end;  // [name length field, end position)
};

// Walks the grids by their stored end positions, checking each grid position.
std::vector<Grid_Span> grid_spans(const std::string& bytes) {
    // Parses only each grid's header and jumps to its stored end. A wrong end offset therefore
    // shows up as a misparsed next header or as a final position that differs from the file size.
    std::vector<Grid_Span> spans;
    // 65 is the first byte after the header, the file metadata count and the grid count. This
    // holds only when the file has no metadata.
    size_t p = 65;
    // The grid count is the 32-bit value at offset 61, just after the metadata count at 57.
    for (int32_t g = 0; g < at<int32_t>(bytes, 61); ++g) {
        Grid_Span span{};
        span.start = p;
        uint32_t n = at<uint32_t>(bytes, p);
        span.name = bytes.substr(p + 4, n);
        p += 4 + n;
        // Skips the tree type, which is a string with a 32-bit length prefix, as is the name
        // above.
        p += 4 + at<uint32_t>(bytes, p);  // tree type
        EXPECT_EQ(at<uint32_t>(bytes, p), 0u);  // instance parent
        p += 4;
        // The first of three 64-bit offsets must point just past all three (p + 24), where the
        // grid's data begins. The second must be zero, and the third is the grid's end.
        EXPECT_EQ(at<int64_t>(bytes, p), static_cast<int64_t>(p + 24)) << span.name;
        EXPECT_EQ(at<int64_t>(bytes, p + 8), 0);
        span.end = static_cast<size_t>(at<int64_t>(bytes, p + 16));
        EXPECT_EQ(at<uint32_t>(bytes, p + 24), 0u);  // compression
        spans.push_back(span);
        // Continues from the stored end rather than from p, so grid bodies are never parsed here.
        p = span.end;
    }
    // The last grid's end must be the end of the file, so no bytes trail it.
    EXPECT_EQ(p, bytes.size());
    return spans;
}

// Finds the first occurrence of key at or after span.start, which must fall before span.end. It
// then reads n consecutive doubles that begin right after the key's bytes.
std::vector<double> doubles_after(const std::string& bytes, const Grid_Span& span, std::string_view key, int n) {
    size_t p = bytes.find(key, span.start);
    EXPECT_LT(p, span.end) << key;
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(at<double>(bytes, p + key.size() + 8 * i));
    return out;
}

TEST(VdbWriter, GridsCarryPositionsMetadataAndTransforms) {
    Vdb_Files files;
    Owned_Volume volume(sample_volume());
    ASSERT_TRUE(files.write(files.path("a.vdb"), volume.v));
    std::string bytes = testsupport::read_file(files.path("a.vdb"));
    std::vector<Grid_Span> spans = grid_spans(bytes);
    // Five grids, and the last one, named "empty", has no nodes.
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(spans[4].name, "empty");

    // Copies only grid g's bytes, so a find cannot match text that belongs to a neighbouring grid.
    auto grid_bytes = [&](int g) { return bytes.substr(spans[g].start, spans[g].end - spans[g].start); };
    // Metadata: the box is written only when it is not flat.
    EXPECT_NE(grid_bytes(0).find("file_bbox_min"), std::string::npos);
    // Grid 2's box is flat, so neither bbox key may appear in its bytes.
    EXPECT_EQ(grid_bytes(2).find("file_bbox_min"), std::string::npos);
    EXPECT_EQ(grid_bytes(2).find("file_bbox_max"), std::string::npos);
    // A 32-bit length of 10 followed by the class text. The explicit length of 14 keeps the
    // embedded zero bytes in the literal.
    EXPECT_NE(grid_bytes(0).find(std::string("\x0a\0\0\0fog volume", 14)), std::string::npos);
    // Class 9 has no name: an empty string.
    EXPECT_NE(grid_bytes(3).find(std::string("class\x06\0\0\0string\0\0\0\0", 19)), std::string::npos);

    // The expected 18 doubles are the translation (1, 2, 3), then 0.1 six times, then 1/0.1,
    // 1/0.01 and 1/0.2, three of each.
    EXPECT_EQ(doubles_after(bytes, spans[0], "UniformScaleTranslateMap", 18),
              (std::vector<double>{1, 2, 3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 1 / 0.1, 1 / 0.1, 1 / 0.1, 1 / (0.1 * 0.1),
                                   1 / (0.1 * 0.1), 1 / (0.1 * 0.1), 1 / 0.2, 1 / 0.2, 1 / 0.2}));
    // Only the first six doubles are compared. Unlike grid 0, grid 2 has a different scale on each
    // axis.
    EXPECT_EQ(doubles_after(bytes, spans[2], "ScaleTranslateMap", 6),
              (std::vector<double>{-1, 0, 4, 0.5, 0.25, 2}));
    // Sixteen doubles form a 4x4 matrix stored row by row. Indices 3, 7, 11 and 15 are the last
    // column, and 12 is the x translation in the last row.
    std::vector<double> affine = doubles_after(bytes, spans[1], "AffineMap", 16);
    // Exact equality holds because the writer stores the same double that std::sin gives here.
    EXPECT_EQ(affine[1], std::sin(0.3));
    EXPECT_EQ((std::vector<double>{affine[3], affine[7], affine[11], affine[15]}), (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(affine[12], 10);

    // A grid without nodes ends in a tree of one buffer, a zero background and no
    // tiles or children.
    EXPECT_EQ(hex(bytes, spans[4].end - 16, spans[4].end), "01000000000000000000000000000000");

    // Writing again changes the identifier only.
    ASSERT_TRUE(files.write(files.path("b.vdb"), volume.v));
    std::string again = testsupport::read_file(files.path("b.vdb"));
    // Equal sizes mean every stored offset can also match. With the header and the tail from 57
    // equal, only the 36 UUID characters differ.
    ASSERT_EQ(again.size(), bytes.size());
    EXPECT_NE(again.substr(21, 36), bytes.substr(21, 36));
    EXPECT_EQ(again.substr(57), bytes.substr(57));
    EXPECT_EQ(again.substr(0, 21), bytes.substr(0, 21));
}

// volume_clone returns null and leaves ownership alone when flag bit 0 is clear. With bit 0 set,
// it returns the same pointer and marks the volume as not owned.
TEST(VdbWriter, CloneBorrowsOnlyWithFlagBitZero) {
    Volume* volume = volume_new(0, 0, "1.0.0");
    volume->owned = true;
    EXPECT_EQ(volume_clone(nullptr, volume, 0), nullptr);
    EXPECT_TRUE(volume->owned);
    EXPECT_EQ(volume_clone(nullptr, volume, 1), volume);
    EXPECT_FALSE(volume->owned);
    // Freeing a volume that is not owned through the untyped hook leaves it intact, so its version
    // can still be read and volume_free must still release it.
    volume_free_untyped(nullptr, volume);  // not owned: left to the caller
    EXPECT_EQ(volume->version, "1.0.0");
    volume_free(volume);
    Vdb_Files files;
    // Writing a null volume fails instead of producing a file.
    EXPECT_FALSE(files.write(files.path("none.vdb"), nullptr));
}

// ---- Round trip -------------------------------------------------------------------

void expect_same_voxels(const Grid* a, const Grid* b) {
    // Both lists are compared index by index, so active_voxels must produce them in the same order
    // for equal grids. The values are compared bytewise with memcmp, so 0 and -0 count as
    // different, while NaNs with the same bits count as equal.
    std::vector<Voxel> va = active_voxels(a), vb = active_voxels(b);
    ASSERT_EQ(va.size(), vb.size()) << a->name;
    for (size_t i = 0; i < va.size(); ++i) {
        EXPECT_EQ((std::array<int64_t, 3>{va[i].x, va[i].y, va[i].z}), (std::array<int64_t, 3>{vb[i].x, vb[i].y, vb[i].z}));
        EXPECT_EQ(std::memcmp(va[i].v, vb[i].v, sizeof va[i].v), 0) << a->name << " voxel " << i;
    }
}

TEST(VdbRoundTrip, OurFilesReadBackWhole) {
    Vdb_Files files;
    Owned_Volume written(sample_volume());
    ASSERT_TRUE(files.write(files.path("a.vdb"), written.v));
    Log_Capture log;
    Owned_Volume read(files.read(files.path("a.vdb")));
    // Prints the reader's log on failure, so the cause of a null result is visible.
    ASSERT_NE(read.v, nullptr) << log.all();
    EXPECT_TRUE(log.has("Library version: 8.1"));
    EXPECT_TRUE(log.has("File has 5 grid(s)"));
    EXPECT_TRUE(log.has("Grid name: velocity"));
    EXPECT_TRUE(read->owned);
    EXPECT_EQ(read->frame, 0);
    EXPECT_EQ(read->version, "1.0.1");
    // The reader's scratch buffers are expected to be released by the time it returns.
    EXPECT_TRUE(read->compressed_scratch.empty() && read->values_scratch.empty());
    ASSERT_EQ(read->grids.size(), 5u);
    for (size_t g = 0; g < 5; ++g) {
        const Grid* a = written->grids[g];
        const Grid* b = read->grids[g];
        EXPECT_EQ(b->name, a->name);
        EXPECT_EQ(b->type, a->type);
        // A class without a name is written as an empty one and reads back unknown.
        EXPECT_EQ(b->grid_class, grid_class_name(a->grid_class).empty() ? uint8_t{GRID_CLASS_UNKNOWN} : a->grid_class);
        EXPECT_EQ(b->compression, 0);
        // A grid read from a file has no dims; the dims are zero.
        EXPECT_EQ(b->dims[0], 0);
        EXPECT_EQ(b->active_voxel_count, a->active_voxel_count) << a->name;
        EXPECT_EQ(std::memcmp(b->bbox_min, a->bbox_min, 12), 0) << a->name;
        EXPECT_EQ(std::memcmp(b->bbox_max, a->bbox_max, 12), 0) << a->name;
        // Read-back transforms keep only the first three columns of the written matrix. The fourth
        // column is always (0, 0, 0, 1), whatever was written there.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                double expected = c == 3 ? (r == 3 ? 1 : 0) : a->transform[r][c];
                EXPECT_EQ(b->transform[r][c], expected) << a->name << " " << r << c;
            }
        expect_same_voxels(a, b);
    }
    // The grid without nodes gets no node in slot 0, and its box keeps min above max, which marks
    // it as empty.
    EXPECT_EQ(read->grids[4]->nodes[0], nullptr);
    EXPECT_GT(read->grids[4]->bbox_min[0], read->grids[4]->bbox_max[0]);
}

TEST(VdbReader, TestAnswersForTheMagicAlone) {
    Vdb_Files files;
    auto test_bytes = [&](const std::string& bytes) {
        std::string p = files.path("t.bin");
        testsupport::write_file(p, bytes);
        vfsys::Stream s = vfsys::stream_open_file(&files.fs, p, {vfsys::Stream_Flag::READ}, vfsys::Cache_Policy{});
        bool yes = vdb_test(nullptr, s);
        vfsys::stream_close(s);
        return yes;
    };
    // Eight bytes are enough for the test, and bytes after them are ignored. Seven bytes, or a
    // change in the eighth byte, fail.
    EXPECT_TRUE(test_bytes(std::string("\x20\x42\x44\x56\0\0\0\0", 8)));
    EXPECT_TRUE(test_bytes(std::string("\x20\x42\x44\x56\0\0\0\0garbage", 15)));
    EXPECT_FALSE(test_bytes(std::string("\x20\x42\x44\x56\0\0\0", 7)));
    EXPECT_FALSE(test_bytes(std::string("\x20\x42\x44\x56\0\0\0\1", 8)));
}

// ---- Hand-made files --------------------------------------------------------------

// One half-float grid of upper nodes at `origins`, in that order, without children.
std::string nodes_file(std::vector<std::array<int32_t, 3>> origins, uint8_t flag = 6) {
    // A header announcing one grid, whose prologue uses compression 0.
    Bytes f = vdb_header(1);
    vdb_grid_prologue(f, "g", "Tree_float_5_4_3_HalfFloat", 0);
    // Tree start: 1 buffer, a background of 0.0f, 0 root tiles, and one child entry for each
    // origin.
    f.put(uint32_t{1}).put(0.0f).put(uint32_t{0}).put(uint32_t(origins.size()));
    for (const auto& origin : origins) {
        // Each upper node is a 12-byte origin, then an all-zero child mask and value mask of 4096
        // bytes each, then the mask flag, then 32768 halves (65536 bytes) of values.
        f.put(origin).zeros(4096 + 4096).put(flag).zeros(32768 * 2);
    }
    return f.b;
}

std::string one_node_file(std::array<int32_t, 3> origin, uint8_t flag = 6) { return nodes_file({origin}, flag); }

// bytes is taken by value, so the caller's string stays unchanged and each case gets its own
// patched copy.
std::string with_u32(std::string bytes, size_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

TEST(VdbReader, RejectsWhatItCannotReadWithAMessage) {
    const std::string good = one_node_file({0, 4096, 0});
    const size_t grid = 65;  // name "g"
    // 5 is the length field plus "g", and 30 is the length field plus the 26-character tree type.
    // After them come 4 bytes of empty instance parent and 24 bytes of offsets, which puts this at
    // the compression field.
    const size_t flags = grid + 5 + 30 + 4 + 24;
    // The tree's leading buffer count (the "buffers" case writes 2 there), past the compression
    // field and the bytes the prologue writes after it.
    const size_t tree = flags + 4 + 4 + 4 + 15 + 15 * 8;
    const size_t node_values_flag = tree + 16 + 12 + 8192;

    Bytes parent = vdb_header(1);
    parent.str("g").str("Tree_float_5_4_3").str("p");
    Bytes map = vdb_header(1);
    vdb_grid_prologue(map, "g", "Tree_float_5_4_3", 0, "TranslationMap");
    Bytes type = vdb_header(1);
    vdb_grid_prologue(type, "g", "Tree_int32_5_4_3", 0);
    Bytes huge_meta = vdb_header(1);
    // Cuts the header back to 57 bytes, dropping both counts, so a metadata count of 1 can be
    // written in their place.
    huge_meta.b.resize(57);
    // The claimed value length of 2^30 starts at 57 + 4 + 5 + 10 + 4 = 80. Only "x" follows, hence
    // "offset 80 ... 1 left".
    huge_meta.put(uint32_t{1}).str("k").str("string").put(uint32_t{1u << 30}).raw("x");
    std::string overlap = good;
    // tree + 28 is the start of the node's child mask, and 4096 bytes later its value mask begins.
    // Setting bit 0 in both puts a child and a tile in one slot.
    overlap[tree + 16 + 12] = 1;         // child bit 0 ...
    overlap[tree + 16 + 12 + 4096] = 1;  // ... and tile bit 0

    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"magic", "not a vdb file at all", "Invalid magic number, is this really a VDB file?"},
        {"version", vdb_header(0, 223).b, "Unsupported file version 223"},
        {"zip", with_u32(good, flags, 0x5), "Grid has compression (1), which is not supported"},
        {"parent", parent.b, "Grid has instance parent, which is not supported"},
        {"map", map.b, "Unsupported transform: TranslationMap"},
        {"type", type.b, "Unknown grid type: Tree_int32_5_4_3"},
        {"buffers", with_u32(good, tree, 2), "Expected to read a 1 at the start of a tree"},
        {"root tiles", with_u32(good, tree + 8, 1), "File has top-level tiles, which are not supported"},
        {"unaligned origin", one_node_file({8, 0, 0}),
         "Grid node at (8, 0, 0) is not a multiple of 4096, which is not supported"},
        {"nodes too far apart", nodes_file({{-4096, 0, 0}, {4096, 0, 0}}),
         "Grid nodes span -4096 to 8191 on the x axis, more than the 8192 voxels a volume holds"},
        {"two nodes at one place", nodes_file({{4096, 0, 0}, {4096, 0, 0}}), "Grid has two nodes at (4096, 0, 0)"},
        {"mask flag 1", one_node_file({0, 0, 0}, 1), "Unsupported mask compression flag: NO_MASK_AND_MINUS_BG"},
        {"mask flag 5", one_node_file({0, 0, 0}, 5), "Unsupported mask compression flag: MASK_AND_TWO_INACTIVE_VALS"},
        {"mask flag 7", one_node_file({0, 0, 0}, 7), "Unknown mask compression flag: 7"},
        {"child and tile", overlap, "Node below (0, 4096, 0) has a tile and a child in the same place"},
        {"metadata past the end", huge_meta.b, "Unexpected end of file at offset 80: 1073741824 bytes needed, 1 left"},
        {"truncated", good.substr(0, node_values_flag + 100),
         fmt::format("Unexpected end of file at offset {}: 65536 bytes needed, 99 left", node_values_flag + 1)},
    };
    Vdb_Files files;
    // Guards the offset arithmetic: if the layout shifted, the truncation case would cut at the
    // wrong place.
    ASSERT_EQ(good[node_values_flag], 6);
    Owned_Volume fine(files.read_bytes(good));
    ASSERT_NE(fine.v, nullptr);
    // The node at y = 4096 lands in slot 2. The slot is 4·(x/4096) + 2·(y/4096) + z/4096.
    EXPECT_EQ(fine->grids[0]->nodes[2]->origin[1], 4096);
    // The node already lies within [0, 8192), so the index space is not shifted and the
    // translation stays 0.
    EXPECT_EQ(fine->grids[0]->transform[3][1], 0);
    for (const Case& c : cases) {
        Log_Capture log;
        // Every case must be rejected, and its log must contain the exact message.
        EXPECT_EQ(files.read_bytes(c.bytes), nullptr) << c.what;
        EXPECT_TRUE(log.has(c.message)) << c.what << ":\n" << log.all();
    }
}

// The domain is [0, 8192): a file's nodes move there by multiples of 4096, and the
// transform moves the other way.
TEST(VdbReader, NodesOutsideTheDomainMoveInWithTheirTransform) {
    Vdb_Files files;
    Log_Capture log;
    // The x origins span -4096..0, y spans 8192..12288 and z spans 4096..8192. Shifting by (4096,
    // -8192, -4096) fits each axis into [0, 8192).
    Owned_Volume volume(files.read_bytes(nodes_file({{-4096, 12288, 4096}, {0, 8192, 4096}, {0, 8192, 8192}})));
    ASSERT_NE(volume.v, nullptr) << log.all();
    EXPECT_TRUE(log.has("Grid index space moved by (4096, -8192, -4096) voxels into [0, 8192)")) << log.all();
    const Grid* g = volume->grids[0];
    // Shifted origins (0, 4096, 0), (4096, 0, 0) and (4096, 0, 4096) go to slots 0+2+0, 4+0+0 and
    // 4+0+1.
    const int slots[] = {2, 4, 5};
    const int32_t origins[][3] = {{0, 4096, 0}, {4096, 0, 0}, {4096, 0, 4096}};
    for (int n = 0; n < 3; ++n) {
        ASSERT_NE(g->nodes[slots[n]], nullptr) << n;
        EXPECT_EQ(std::vector<int32_t>(g->nodes[slots[n]]->origin, g->nodes[slots[n]]->origin + 3),
                  std::vector<int32_t>(origins[n], origins[n] + 3));
    }
    // Index (0, 0, 0) is where the file's (-4096, 8192, 4096) was, at scale 0.5.
    EXPECT_EQ(g->transform[3][0], -2048);
    EXPECT_EQ(g->transform[3][1], 4096);
    EXPECT_EQ(g->transform[3][2], 2048);
    EXPECT_EQ(g->transform[0][0], 0.5);
}

TEST(VdbReader, TruncatedFilesFailAtEveryLength) {
    Vdb_Files files;
    Owned_Volume volume(sample_volume());
    ASSERT_TRUE(files.write(files.path("a.vdb"), volume.v));
    std::string bytes = testsupport::read_file(files.path("a.vdb"));
    Log_Capture quiet;
    // The step 1 + n/7 tests every short prefix byte by byte and then grows by about a seventh
    // each time. n stays below the file size, so each read gets a strict prefix.
    for (size_t n = 0; n < bytes.size(); n += 1 + n / 7) {
        EXPECT_EQ(files.read_bytes(bytes.substr(0, n)), nullptr) << n;
    }
}

// Compresses with level 5, byte shuffle, the given type size, blosclz, automatic block size and
// one thread. The output buffer has BLOSC_MAX_OVERHEAD spare, so compression cannot run out of
// room.
std::string blosc_block(const void* data, size_t size, size_t typesize) {
    std::string out(size + BLOSC_MAX_OVERHEAD, '\0');
    int n = blosc_compress_ctx(5, 1, typesize, size, data, out.data(), out.size(), "blosclz", 0, 1);
    EXPECT_GT(n, 0);
    out.resize(n);
    Bytes b;
    b.put(int64_t{n}).raw(out);
    return b.b;
}

std::vector<uint16_t> halves(size_t n, float v = 0) { return std::vector<uint16_t>(n, float_to_half(v)); }

// Words 64-bit words with the listed bit indices set, given as host-order bytes: 512 words for an
// upper node, 64 for a lower node, 8 for a leaf.
template <size_t Words>
std::string mask_bytes(std::initializer_list<uint32_t> bits) {
    uint64_t words[Words] = {};
    for (uint32_t b : bits) mask_set(words, b);
    return std::string(reinterpret_cast<const char*>(words), sizeof words);
}

TEST(VdbReader, ActiveTilesBecomeLeavesAndBloscBlocksDecode) {
    // Blosc and active-mask compression: one upper node at (4096, 0, 0) with one
    // lower node (child 1024 = x + 128) and one active tile (child 2 = z + 256); the
    // lower node has one leaf (0), an active tile (5) and an inactive one (6).
    Bytes f = vdb_header(1);
    vdb_grid_prologue(f, "fog", "Tree_float_5_4_3_HalfFloat", 0x6);
    f.put(uint32_t{1}).put(0.0f).put(uint32_t{0}).put(uint32_t{1}).put(std::array<int32_t, 3>{4096, 0, 0});
    // Child bit 1024 is x + 128 and tile bit 2 is z + 256, since the child index is x·1024 + y·32
    // + z in 128-voxel steps.
    f.raw(mask_bytes<512>({1024})).raw(mask_bytes<512>({2}));
    std::vector<uint16_t> upper_tile = halves(1, 7.0f);
    f.put(uint8_t{0}).raw(blosc_block(upper_tile.data(), 2, 2));  // only the active value
    // Lower node: all 4096 values, stored raw inside the Blosc stream (negative size).
    f.raw(mask_bytes<64>({0})).raw(mask_bytes<64>({5}));
    std::vector<uint16_t> lower_values = halves(4096);
    lower_values[5] = float_to_half(3.0f);
    lower_values[6] = float_to_half(9.0f);
    // Flag 6 with size -8192: all 4096 halves follow uncompressed, 8192 bytes.
    f.put(uint8_t{6}).put(int64_t{-8192}).raw({reinterpret_cast<const char*>(lower_values.data()), 8192});
    const std::string leaf_mask = mask_bytes<8>({0, 511});
    // The topology pass carries the leaf's mask, and the buffer pass below repeats it before the
    // values.
    f.raw(leaf_mask);
    // Buffers: the leaf's two active values, compressed.
    std::vector<uint16_t> leaf_values = {float_to_half(0.5f), float_to_half(-2.0f)};
    f.raw(leaf_mask).put(uint8_t{0}).raw(blosc_block(leaf_values.data(), 4, 2));

    Vdb_Files files;
    Log_Capture log;
    Owned_Volume volume(files.read_bytes(f.b));
    ASSERT_NE(volume.v, nullptr) << log.all();
    const Grid* g = volume->grids[0];
    EXPECT_EQ(g->compression, GRID_COMPRESSION_BLOSC | GRID_COMPRESSION_ACTIVE_MASK);
    EXPECT_EQ(g->transform[0][0], 0.5);
    EXPECT_EQ(g->transform[2][2], 0.5);
    EXPECT_EQ(g->transform[3][3], 1);
    EXPECT_EQ(g->transform[3][0], 0);
    // 2 leaf voxels, plus 512 from the 8^3 lower tile, plus 128^3 from the upper tile.
    EXPECT_EQ(g->active_voxel_count, 2u + 512u + 128u * 128u * 128u);
    EXPECT_EQ(g->bbox_min[0], 4096);
    // The leaf sits at x 4096 + 128, and its bit 511 is local (7, 7, 7). Upper tile 2 covers z
    // 256..383.
    EXPECT_EQ(g->bbox_max[0], 4096 + 128 + 7);
    EXPECT_EQ(g->bbox_max[2], 383);

    const Upper_Node* upper = g->nodes[4];
    ASSERT_NE(upper, nullptr);
    // Active tiles are expanded on reading: the value masks end empty, and each tile becomes a
    // child.
    EXPECT_EQ(mask_count(upper->value_mask), 0u);
    EXPECT_TRUE(upper->values.empty());
    const Lower_Node* lower = upper->children[1024];
    EXPECT_EQ(mask_count(lower->value_mask), 0u);
    EXPECT_EQ(mask_count(lower->child_mask), 2u);  // leaf 0 and the tile at 5; 6 was inactive
    EXPECT_TRUE(mask_test(lower->child_mask, 5));
    // Upper tile 2 becomes a lower node whose 4096 children are all leaves.
    EXPECT_EQ(mask_count(upper->children[2]->child_mask), 4096u);

    std::vector<Voxel> voxels = active_voxels(g);
    ASSERT_EQ(voxels.size(), g->active_voxel_count);
    // Looks a voxel up by a linear scan and returns NaN when it is not active.
    auto value_at = [&](int64_t x, int64_t y, int64_t z) {
        for (const Voxel& v : voxels)
            if (v.x == x && v.y == y && v.z == z) return v.v[0];
        return NAN;
    };
    EXPECT_EQ(value_at(4096 + 128, 0, 0), 0.5f);
    EXPECT_EQ(value_at(4096 + 128 + 7, 7, 7), -2.0f);
    // Lower tile 5 covers z 40..47 and takes lower_values[5], which is 3.
    EXPECT_EQ(value_at(4096 + 128 + 3, 4, 40 + 5), 3.0f);
    EXPECT_EQ(value_at(4096 + 100, 50, 300), 7.0f);
    // z 48 belongs to lower tile 6, which was inactive and so has no voxels, even though its value
    // (9) is stored.
    EXPECT_TRUE(std::isnan(value_at(4096 + 128, 0, 48)));
}

// A grid of one upper node at the origin whose first `tiles` tiles (128^3 voxels each)
// are active.
void tile_grid(Bytes& f, std::string_view name, Grid_Value_Type type, uint32_t tiles) {
    vdb_grid_prologue(f, name, grid_tree_type_name(type), 0);
    // The background is 12 zero bytes for three-component types and 4 otherwise. This is followed
    // by no root tiles and one upper node.
    f.put(uint32_t{1}).zeros(grid_type_is_vec3(type) ? 12 : 4).put(uint32_t{0}).put(uint32_t{1});
    // Origin at 0 and an all-zero child mask, so every active slot is a tile.
    f.put(std::array<int32_t, 3>{0, 0, 0}).zeros(4096);
    std::string value_mask(4096, '\0');
    // Sets bit t of the value mask, least significant bit first within each byte.
    for (uint32_t t = 0; t < tiles; ++t) value_mask[t / 8] = char(value_mask[t / 8] | 1 << (t % 8));
    // Flag 0, then zero values only for the active tiles, which keeps the file tiny whatever the
    // tiles expand to.
    f.raw(value_mask).put(uint8_t{0}).zeros(tiles * grid_value_bytes(type));
}

TEST(VdbReader, TilesPastTheByteBudgetAreRefusedBeforeAnyIsExpanded) {
    // Every tile of a half-float upper node: a 12 KB file asking for 4096^3 voxels.
    Bytes all = vdb_header(1);
    // 32768 tiles of 128^3 voxels each is 4096^3 voxels.
    tile_grid(all, "g", Grid_Value_Type::FLOAT_HALF, UPPER_CHILDREN);
    // Three grids of 16 three-float tiles, 400 MB each: each fits, the third together
    // with the two before it does not.
    Bytes three = vdb_header(3);
    // 16 tiles × 128^3 voxels × 12 bytes is 402653184 bytes. Two grids make 805306368, under
    // 1073741824, and a third exceeds it.
    for (const char* name : {"a", "b", "c"}) tile_grid(three, name, Grid_Value_Type::VEC3, 16);
    struct Case {
        std::string bytes;
        std::string grid;
    };
    for (const Case& c : {Case{all.b, "g"}, Case{three.b, "c"}}) {
        Vdb_Files files;
        Log_Capture log;
        EXPECT_EQ(files.read_bytes(c.bytes), nullptr) << c.grid;
        EXPECT_TRUE(log.contains("by grid \"" + c.grid + "\", more than the 1073741824 bytes a volume may hold"))
            << log.all();
    }
}

// A Blosc half-float grid with one leaf at the origin whose value block is `block`,
// followed by a full-float grid of one empty upper node.
std::string leaf_block_file(const std::string& block, uint32_t buffer_mask_bit = 3) {
    Bytes f = vdb_header(2);
    vdb_grid_prologue(f, "a", "Tree_float_5_4_3_HalfFloat", 0x4);
    f.put(uint32_t{1}).put(0.0f).put(uint32_t{0}).put(uint32_t{1}).put(std::array<int32_t, 3>{0, 0, 0});
    // Upper node: child bit 0 set, no tiles, and flag 6 with an empty block.
    f.raw(mask_bytes<512>({0})).zeros(4096).put(uint8_t{6}).put(int64_t{0});
    // Lower node: flag 0 and no active tile; zero halves have no block at all.
    f.raw(mask_bytes<64>({0})).zeros(512).put(uint8_t{0});
    // Leaf: topology mask bit 3, then the buffer's own mask with buffer_mask_bit, flag 6 and the
    // caller's block. The default of 3 makes the two masks agree.
    f.raw(mask_bytes<8>({3})).raw(mask_bytes<8>({buffer_mask_bit})).put(uint8_t{6}).raw(block);
    // Zero full floats still have the block's size field.
    vdb_grid_prologue(f, "b", "Tree_float_5_4_3", 0x4);
    // The second grid's single node sits at (4096, 0, 0), away from the first grid's leaf.
    f.put(uint32_t{1}).put(0.0f).put(uint32_t{0}).put(uint32_t{1}).put(std::array<int32_t, 3>{4096, 0, 0});
    f.zeros(8192).put(uint8_t{0}).put(int64_t{0});
    return f.b;
}

TEST(VdbReader, RawBlocksAreConsumedWholeAndBloscSizesChecked) {
    Vdb_Files files;
    // 612 halves, enough for the longer raw block below, which is 1224 bytes.
    std::vector<uint16_t> values = halves(512 + 100, 1.5f);

    // A raw block longer than the leaf: the extra bytes are skipped, the next grid read.
    Bytes longer;
    // The leaf needs 512 halves (1024 bytes), and this raw block carries 200 bytes more.
    longer.put(int64_t{-(1024 + 200)}).raw({reinterpret_cast<const char*>(values.data()), 1024 + 200});
    {
        Log_Capture log;
        Owned_Volume volume(files.read_bytes(leaf_block_file(longer.b)));
        ASSERT_NE(volume.v, nullptr) << log.all();
        ASSERT_EQ(volume->grids.size(), 2u);
        EXPECT_EQ(volume->grids[1]->name, "b");
        // Finding grid "b" intact shows the reader resumed exactly after the 1224-byte raw block.
        EXPECT_NE(volume->grids[1]->nodes[4], nullptr);
        std::vector<Voxel> voxels = active_voxels(volume->grids[0]);
        ASSERT_EQ(voxels.size(), 1u);
        EXPECT_EQ(voxels[0].v[0], 1.5f);
    }
    // A leaf whose buffer names other active voxels than its topology.
    {
        Log_Capture log;
        // Bit 4 in the buffer against bit 3 in the topology.
        EXPECT_EQ(files.read_bytes(leaf_block_file(longer.b, 4)), nullptr);
        EXPECT_TRUE(log.has("Leaf at (0, 0, 0) has another value mask in its buffer than in the topology"))
            << log.all();
    }
    // A raw block that claims more bytes than the file has.
    Bytes cut;
    // The count claims 100000 raw bytes, but only 1024 bytes and the second grid follow.
    cut.put(int64_t{-100000}).raw({reinterpret_cast<const char*>(values.data()), 1024});
    {
        Log_Capture log;
        EXPECT_EQ(files.read_bytes(leaf_block_file(cut.b)), nullptr);
        EXPECT_NE(log.all().find("Unexpected end of file"), std::string::npos) << log.all();
    }
    // A frame that decompresses to half the leaf.
    {
        Log_Capture log;
        // 512 bytes compressed, so the frame decompresses to half of the 1024 the leaf needs.
        EXPECT_EQ(files.read_bytes(leaf_block_file(blosc_block(values.data(), 512, 2))), nullptr);
        EXPECT_TRUE(log.has("BLOSC decompression failed, expected 1024, got 512")) << log.all();
    }
    // A frame whose header claims more compressed bytes than the block holds.
    {
        std::string block = blosc_block(values.data(), 1024, 2);
        std::string shortened = block.substr(0, block.size() - 4);
        // Rewrites the outer size to match the shortened frame. Only the frame's own header still
        // claims the 4 bytes that were cut, which makes Blosc fail with -1.
        int64_t n = static_cast<int64_t>(shortened.size() - 8);
        std::memcpy(shortened.data(), &n, 8);
        Log_Capture log;
        EXPECT_EQ(files.read_bytes(leaf_block_file(shortened)), nullptr);
        EXPECT_TRUE(log.has("BLOSC decompression failed, expected 1024, got -1")) << log.all();
    }
}

}  // namespace
}  // namespace assetry
