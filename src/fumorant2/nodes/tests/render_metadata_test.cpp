// The Render node's rows and links through node metadata: a round trip restores them, and
// values a file may hold that name no pass, no channel count or no channel are mended.

#include <algorithm>
#include <cstring>
#include <tuple>

#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "graph/metadata.h"

namespace {

using nodes::Capture_Type;
using nodes::Node_Render;
using Links = std::vector<std::tuple<int64_t, int64_t, int64_t, int64_t>>;

// Every link as {source row, source channel, destination row, destination channel}, sorted.
Links links_of(const Node_Render* r) {
    // Walks the four source channels of every row and maps each linked destination back to its row
    // and channel. A destination that maps nowhere fails the test but is skipped, so the
    // comparison still runs.
    Links out;
    for (size_t n = 0; n < r->rows.size(); ++n) {
        for (size_t c = 0; c < 4; ++c) {
            for (const auto* dst : r->rows[n]->src.channels[c].links) {
                const auto to = nodes::node_render_channel_to_indices(r, dst);
                EXPECT_TRUE(to.has_value());
                if (to) out.emplace_back(int64_t(n), int64_t(c), to->row, to->channel);
            }
        }
    }
    // Sorting lets two nodes with the same links compare equal, whatever order the links were made
    // or read in.
    std::sort(out.begin(), out.end());
    return out;
}

// The entries are taken by value, so the handler points at a copy that lives through the call, and
// the caller's list stays as it was.
void read(Node_Render* r, std::vector<graph::Metadata_Entry> entries) {
    graph::Metadata_Handler h{.entries = &entries};
    r->vtable->read_metadata(r, &h);
}

// Cuts the raw bytes of the values to size, which must be at most eight bytes per value. A link
// record is four values, or 32 bytes, so 40 bytes hold one record and 8 bytes left over.
graph::Metadata_Bytes bytes_of(const std::vector<int64_t>& values, size_t size) {
    return std::as_bytes(std::span(values)).first(size);
}

TEST(RenderMetadata, RoundTripRestoresRowsAndLinks) {
    test_nodes::Project p;
    auto* a = p.add<Node_Render>();
    auto* smoke = nodes::node_render_add_row(a, Capture_Type::Smoke, false);
    smoke->dst.name = "Smoke out";
    smoke->src.hdr = true;
    smoke->src.background_color = {0.25, 0.5, 1};
    smoke->dst.channel_count = 4;
    // Row 1 here is the node's own Alpha row. Its first source also keeps feeding Render All's
    // fourth channel, because a source may feed several destinations.
    nodes::node_render_link_channels(&a->rows[1]->src.channels[0], &smoke->dst.channels[3]);
    // Passing true puts this row at the front, so every row index shifts by one before the save.
    // Links are held between channel objects, so they move with their rows.
    nodes::node_render_add_row(a, Capture_Type::Shapes_Alpha, true);

    std::vector<graph::Metadata_Entry> entries;
    graph::Metadata_Handler out{.entries = &entries};
    a->vtable->write_metadata(a, &out);

    auto* b = p.add<Node_Render>();
    read(b, entries);
    ASSERT_EQ(b->rows.size(), a->rows.size());
    for (size_t n = 0; n < a->rows.size(); ++n) {
        EXPECT_EQ(b->rows[n]->src.type, a->rows[n]->src.type) << n;
        EXPECT_EQ(b->rows[n]->src.hdr, a->rows[n]->src.hdr) << n;
        EXPECT_EQ(b->rows[n]->src.background_color, a->rows[n]->src.background_color) << n;
        EXPECT_EQ(b->rows[n]->dst.name, a->rows[n]->dst.name) << n;
        EXPECT_EQ(b->rows[n]->dst.channel_count, a->rows[n]->dst.channel_count) << n;
    }
    EXPECT_EQ(links_of(b), links_of(a));
    // Nine links: three RGB links and one alpha link from the new node, three from the Smoke row
    // to its own outputs, the extra link into Smoke's fourth channel, and one from the front
    // Shapes_Alpha row to its single output.
    EXPECT_EQ(links_of(a).size(), 9u);
}

TEST(RenderMetadata, ANodeWithoutRowsSavesAnEmptyLinkList) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    // With its rows gone, the node writes only the link entry, and reading that empty entry back
    // creates no rows.
    r->vtable->delete_(r);
    std::vector<graph::Metadata_Entry> entries;
    graph::Metadata_Handler out{.entries = &entries};
    r->vtable->write_metadata(r, &out);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "channel_links");
    EXPECT_TRUE(std::get<graph::Metadata_Bytes>(entries[0].value).empty());
    read(r, entries);
    EXPECT_TRUE(r->rows.empty());
}

TEST(RenderMetadata, ReadsWholeLinkRecordsOnly) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    const std::vector<int64_t> values = {0, 0, 1, 0, 7};
    // Only the 32-byte record {0, 0, 1, 0} is read. The lone trailing 7 does not make a whole
    // record and is ignored.
    read(r, {{"row.0.active", true}, {"row.1.active", true}, {"channel_links", bytes_of(values, 40)}});
    ASSERT_EQ(r->rows.size(), 2u);
    EXPECT_EQ(links_of(r), (Links{{0, 0, 1, 0}}));
    // A row given nothing but its active flag gets the name Render Viewport and three channels.
    EXPECT_EQ(r->rows[0]->dst.name, "Render Viewport");
    EXPECT_EQ(r->rows[0]->dst.channel_count, 3);
}

TEST(RenderMetadata, RowsStartAtAnActiveRowZero) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    // Rows are read from row 0 upward, and row 0 is not marked active, so no row is made. This
    // holds even though row 1 is active and row 0 has other values.
    read(r, {{"row.1.active", true}, {"row.0.src.type", int64_t(2)}, {"row.0.dst.name", std::string("Smoke")}});
    EXPECT_TRUE(r->rows.empty());
    EXPECT_EQ(r->export_preview_idx, 0);
}

TEST(RenderMetadata, ValuesOutsideTheirRangesAreMended) {
    // Each case writes one row's pass and channel count. A type above the last one, or of a
    // non-integer kind, falls back to Render_Viewport, while 0x109 keeps only its low byte and
    // gives Depth. A count is held to 1..4, and a count of another kind gives 3.
    const struct {
        const char* what;
        graph::Metadata_Entry_Value type, count;
        Capture_Type expected_type;
        int64_t expected_count;
    } cases[] = {
        {"type above the last", int64_t(27), int64_t(2), Capture_Type::Render_Viewport, 2},
        {"type in the low byte", int64_t(0x109), int64_t(4), Capture_Type::Depth, 4},
        {"type of another kind", 9.0, int64_t(1), Capture_Type::Render_Viewport, 1},
        {"count above four", int64_t(1), int64_t(9), Capture_Type::Render_All, 4},
        {"count zero", int64_t(1), int64_t(0), Capture_Type::Render_All, 1},
        {"count negative", int64_t(1), int64_t(-3), Capture_Type::Render_All, 1},
        {"count of another kind", int64_t(1), true, Capture_Type::Render_All, 3},
    };
    for (const auto& c : cases) {
        test_nodes::Project p;
        auto* r = p.add<Node_Render>();
        read(r, {{"row.0.active", true}, {"row.0.src.type", c.type}, {"row.0.dst.channel_count", c.count}});
        ASSERT_EQ(r->rows.size(), 1u) << c.what;
        EXPECT_EQ(r->rows[0]->src.type, c.expected_type) << c.what;
        EXPECT_EQ(r->rows[0]->dst.channel_count, c.expected_count) << c.what;
    }
}

TEST(RenderMetadata, LinksToNoChannelOfTheRowsReadAreDropped) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    const std::vector<int64_t> values = {
        0, 0, 2, 0,   // destination row not read
        0, 4, 1, 0,   // source channel 4
        0, 1, 1, -1,  // destination channel -1
        -1, 0, 0, 0,  // source row -1
        1, 2, 0, 3,   // kept
    };
    // 160 bytes are five 32-byte records. With two rows read, only rows 0..1 and channels 0..3 are
    // valid, and each record with an index outside them is dropped.
    read(r, {{"row.0.active", true}, {"row.1.active", true}, {"channel_links", bytes_of(values, 160)}});
    EXPECT_EQ(links_of(r), (Links{{1, 2, 0, 3}}));
}

TEST(RenderMetadata, ALinkOutOfTheNodeIsLeftOutOfTheSave) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    nodes::Node_Render_Channel stray;
    // The stray channel belongs to no row, so the save cannot express this link. It writes only
    // the four links of a new node: 4 × 32 = 128 bytes.
    nodes::node_render_link_channels(&r->rows[0]->src.channels[0], &stray);
    std::vector<graph::Metadata_Entry> entries;
    graph::Metadata_Handler out{.entries = &entries};
    r->vtable->write_metadata(r, &out);
    // Unlinked before the stray goes out of scope, so the row's channel is left holding no pointer
    // to it.
    nodes::node_render_unlink_channel(&stray);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().key, "channel_links");
    EXPECT_EQ(std::get<graph::Metadata_Bytes>(entries.back().value).size(), 4 * 32u);
}

TEST(RenderMetadata, ALaterEntryReplacesAnEarlierOne) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    // Both names use the same key, and reading applies them in order, so the later one is kept.
    read(r, {{"row.0.active", true}, {"row.0.dst.name", std::string("old")}, {"row.0.dst.name", std::string("new")}});
    ASSERT_EQ(r->rows.size(), 1u);
    EXPECT_EQ(r->rows[0]->dst.name, "new");
}

}  // namespace
