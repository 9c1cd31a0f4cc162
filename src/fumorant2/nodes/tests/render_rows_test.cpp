// The Render node's rows and channel links: what a new node and a new row start with, and
// that relinking, retyping and narrowing keep the links symmetric and inside the channels.

#include <algorithm>

#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace {

using nodes::Capture_Type;
using nodes::Node_Render;
using nodes::Node_Render_Channel;
using nodes::Node_Render_Row;

// Checks the link from both ends. A link recorded on one side only fails the test and counts as
// unlinked.
bool linked(const Node_Render_Channel& a, const Node_Render_Channel& b) {
    const auto& l = a.links;
    const bool forward = std::find(l.begin(), l.end(), &b) != l.end();
    const bool back = std::find(b.links.begin(), b.links.end(), &a) != b.links.end();
    EXPECT_EQ(forward, back) << "links are one-sided";
    return forward && back;
}

TEST(RenderRows, NewNodeCapturesAllWithAlphaFromItsOwnRow) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    ASSERT_EQ(r->rows.size(), 2u);
    const Node_Render_Row& all = *r->rows[0];
    const Node_Render_Row& alpha = *r->rows[1];
    EXPECT_EQ(all.dst.name, "Render All");
    EXPECT_EQ(all.dst.channel_count, 4);
    // Render All's first three sources feed its own first three outputs. Its fourth output is fed
    // by the Alpha row's single source, which feeds nothing else.
    for (size_t c = 0; c < 3; ++c) EXPECT_TRUE(linked(all.src.channels[c], all.dst.channels[c])) << c;
    EXPECT_TRUE(linked(alpha.src.channels[0], all.dst.channels[3]));
    EXPECT_EQ(alpha.src.channels[0].links.size(), 1u);
    EXPECT_EQ(alpha.dst.name, "Alpha");
    EXPECT_EQ(alpha.dst.channel_count, 1);
    for (const auto& channel : alpha.dst.channels) EXPECT_TRUE(channel.links.empty());
    EXPECT_EQ(r->display_scale_multiplier, 100.0);
}

TEST(RenderRows, NewRowFeedsAnRgbOrNarrowerOutput) {
    const struct {
        Capture_Type type;
        const char* name;
        int64_t count;
    } cases[] = {
        {Capture_Type::Smoke, "Smoke", 3},
        {Capture_Type::Depth, "Depth", 1},
        {Capture_Type::Motion_Vector, "Motion Vector", 3},
        {Capture_Type::Shapes_Alpha, "Alpha Shapes", 1},
    };
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    for (const auto& c : cases) {
        const Node_Render_Row* row = nodes::node_render_add_row(r, c.type, false);
        EXPECT_EQ(r->rows.back().get(), row);
        EXPECT_EQ(row->dst.name, c.name);
        EXPECT_EQ(row->dst.channel_count, c.count) << c.name;
        // Exactly the first count destination channels hold one link each. For a count of 3,
        // channels 0..2 are fed and channel 3 is empty.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(row->dst.channels[i].links.size(), i < size_t(c.count) ? 1u : 0u) << c.name << i;
    }
    // With true, the row goes to the front rather than the back.
    const Node_Render_Row* first = nodes::node_render_add_row(r, Capture_Type::Albedo, true);
    EXPECT_EQ(first, r->rows.front().get());
}

TEST(RenderRows, ColourPassesShareTheLastColourRowsHdr) {
    const struct {
        bool first_hdr, second_hdr;
        Capture_Type added;
        bool expected;
    } cases[] = {
        {true, false, Capture_Type::Scattering, true},  // the Alpha row is a data pass
        {false, false, Capture_Type::Scattering, false},
        {true, false, Capture_Type::Albedo, false},  // a data pass starts without
        {true, true, Capture_Type::Shapes_Shadow_RGB, true},
    };
    // Each case sets the hdr of the two default rows, adds one pass, and checks the hdr that pass
    // starts with.
    for (const auto& c : cases) {
        test_nodes::Project p;
        auto* r = p.add<Node_Render>();
        r->rows[0]->src.hdr = c.first_hdr;
        r->rows[1]->src.hdr = c.second_hdr;
        EXPECT_EQ(nodes::node_render_add_row(r, c.added, false)->src.hdr, c.expected) << int(c.added);
    }
}

TEST(RenderRows, RelinkingADestinationDropsItsOlderSourceOnly) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    Node_Render_Row* smoke = nodes::node_render_add_row(r, Capture_Type::Smoke, false);
    Node_Render_Row& all = *r->rows[0];
    // The older source feeds two destinations.
    nodes::node_render_link_channels(&all.src.channels[0], &smoke->dst.channels[1]);
    // A destination takes a single source. This link drops all.src[0] → all.dst[0] but leaves
    // all.src[0]'s link into Smoke's second channel.
    nodes::node_render_link_channels(&smoke->src.channels[0], &all.dst.channels[0]);
    EXPECT_FALSE(linked(all.src.channels[0], all.dst.channels[0]));
    EXPECT_TRUE(linked(all.src.channels[0], smoke->dst.channels[1]));
    EXPECT_EQ(all.dst.channels[0].links, std::vector<Node_Render_Channel*>{&smoke->src.channels[0]});
    // Two links: one to its own first output, made when the row was added, and one to Render All's
    // first output.
    EXPECT_EQ(smoke->src.channels[0].links.size(), 2u);

    // The same link again exists once on each side.
    nodes::node_render_link_channels(&smoke->src.channels[0], &all.dst.channels[0]);
    EXPECT_EQ(all.dst.channels[0].links.size(), 1u);
    EXPECT_EQ(std::count(smoke->src.channels[0].links.begin(), smoke->src.channels[0].links.end(),
                         &all.dst.channels[0]),
              1);
}

TEST(RenderRows, UpdateDropsLinksOutsideTheChannels) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    Node_Render_Row& all = *r->rows[0];
    Node_Render_Row* smoke = nodes::node_render_add_row(r, Capture_Type::Smoke, false);
    smoke->dst.channel_count = 4;
    // The link from Render All's fourth source is made while its pass still has that channel.
    nodes::node_render_link_channels(&all.src.channels[3], &smoke->dst.channels[3]);

    // The test expects a Motion_Vector source to lack a fourth channel. Update removes that link
    // from both ends, while the links into Render All's outputs stay.
    nodes::node_render_set_source_capture_type(&all, Capture_Type::Motion_Vector);
    r->vtable->update(r);
    EXPECT_TRUE(all.src.channels[3].links.empty());
    EXPECT_TRUE(smoke->dst.channels[3].links.empty());
    for (size_t c = 0; c < 3; ++c) EXPECT_TRUE(linked(all.src.channels[c], all.dst.channels[c])) << c;
    EXPECT_TRUE(linked(r->rows[1]->src.channels[0], all.dst.channels[3]));  // a destination link stays

    // Narrowing the output to two channels makes update drop the links at outputs 2 and 3 on both
    // sides. Source 2 and the Alpha row's source lose their links, while channel 1 keeps its link.
    all.dst.channel_count = 2;
    r->vtable->update(r);
    EXPECT_TRUE(all.dst.channels[2].links.empty());
    EXPECT_TRUE(all.dst.channels[3].links.empty());
    EXPECT_TRUE(all.src.channels[2].links.empty());
    EXPECT_TRUE(r->rows[1]->src.channels[0].links.empty());
    EXPECT_TRUE(linked(all.src.channels[1], all.dst.channels[1]));
}

TEST(RenderRows, APassChangeRenamesOnlyAnUnrenamedRow) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    // Row 0 still has its default name, so the new pass renames it.
    nodes::node_render_set_source_capture_type(r->rows[0].get(), Capture_Type::Smoke);
    EXPECT_EQ(r->rows[0]->dst.name, "Smoke");
    // A name set by the user is kept through a pass change, though the type still changes.
    r->rows[1]->dst.name = "Hero mask";
    nodes::node_render_set_source_capture_type(r->rows[1].get(), Capture_Type::Depth);
    EXPECT_EQ(r->rows[1]->dst.name, "Hero mask");
    EXPECT_EQ(r->rows[1]->src.type, Capture_Type::Depth);
}

TEST(RenderRows, FreeingARowUnlinksItFromTheOthers) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    // The row is moved out and its emptied slot popped first, so the node's list holds no null
    // entry when the row is freed.
    std::unique_ptr<Node_Render_Row> alpha = std::move(r->rows[1]);
    r->rows.pop_back();
    // Freeing removes the row's links from the channels of the remaining rows, here Render All's
    // fourth output.
    nodes::node_render_free_row(std::move(alpha));
    EXPECT_TRUE(r->rows[0]->dst.channels[3].links.empty());
    // Channels of the remaining rows still map to their indices, while a channel in no row maps to
    // no value.
    EXPECT_EQ(nodes::node_render_channel_to_indices(r, &r->rows[0]->dst.channels[2])->channel, 2);
    Node_Render_Channel stray;
    EXPECT_FALSE(nodes::node_render_channel_to_indices(r, &stray).has_value());
}

}  // namespace
