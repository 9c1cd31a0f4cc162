/*
 * Checks the screen rectangles that update_rects_cache stores for nodes, pins, notes and groups.
 * The cases cover box sizes from the title, pins and toggle; pin row positions; position scaling
 * and truncation; sizes in graph units; and which notes a group holds. The Rects fixture owns its
 * own editor state and builds the cache in one bare frame per update, so each test builds its
 * graph first and reads st.rects_cache afterwards. Text widths come from the test font at 10 px
 * per byte.
 */
#include "tessel/graph/graph/item_rects.h"

#include "editor_fixture.h"
#include "graph/pin.h"

namespace editor_test {
namespace {

using tessel::Size_Id;
using tessel_graph_graph::Graph_Editor_State;

struct Rects : Editor {
    Graph_Editor_State st;
    graph::Pin_Info_Base many_info{.label = "In"};

    // The cache as this frame's update leaves it, with the layout at the window's corner.
    void update() {
        h.begin_frame({});
        // The config pointers are set on every update, before the cache is built, so the cache is
        // made against this fixture's config and node list.
        st.config = &config;
        config.current_nodes = &current;
        tessel_graph_graph::update_rects_cache(h.ctx(), &st, g);
        h.end_frame();
    }
    int32_t size(Size_Id id) { return h.ctx()->style.size(id); }
    // For example, "In" measures 20 px and "Shape" 50 px.
    int32_t text(std::string_view s) { return int32_t(s.size()) * 10; }  // the test font's advance
};

TEST_F(Rects, BoxSizesFollowPinsTitleAndToggle) {
    ASSERT_TRUE(h.font_loaded());
    const int32_t H = size(Size_Id::Height), px = size(Size_Id::Padding_X), py = size(Size_Id::Padding_Y);
    const int32_t node_width = size(Size_Id::Node_Width);

    auto* bare = add<Node_Shape>(0, 0);
    graph::remove_pin(bare, bare->outputs[0]);  // no pins at all
    auto* long_title = add<Node_Shape>(0, 0);
    graph::remove_pin(long_title, long_title->outputs[0]);
    long_title->label = std::string(40, 'x');
    auto* toggled = add<Node_Emitter>(0, 0);  // toggleable
    toggled->label = long_title->label;
    auto* three_in = add<Node_Shape>(0, 0);
    for (int i = 0; i < 3; ++i) graph::add_input_pin(three_in, &many_info);
    auto* crowded = add<Node_Shape>(0, 0);
    for (int i = 0; i < 200; ++i) graph::add_input_pin(crowded, &many_info);
    update();

    struct Case {
        const char* what;
        graph::Node* node;
        int32_t w, h;
    };
    // A 40-byte title gives a width of 400 + H + 2 * px, which is wider than the default node
    // width.
    const int32_t title = text(long_title->label) + H + 2 * px;
    // A box's height is H per row, counting the header row, plus py + py / 2. Three inputs make 4
    // * H and 200 inputs make 201 * H. The toggle adds one row and px + H of width. Pin widths are
    // three heights plus the "In" and "Shape" texts.
    const Case cases[] = {
        {"no pins", bare, node_width, H + py + py / 2},
        {"long title", long_title, title, H + py + py / 2},
        {"toggle", toggled, title + px + H, 2 * H + py + py / 2},
        {"three inputs, one output", three_in, 3 * H + text("In") + text("Shape"), 4 * H + py + py / 2},
        {"200 inputs", crowded, std::max(node_width, 3 * H + text("Shape") + text("In")), 201 * H + py + py / 2},
    };
    for (const Case& c : cases) {
        const tessel::Rect r = st.rects_cache.at(c.node);
        EXPECT_EQ(r.w, c.w) << c.what;
        EXPECT_EQ(r.h, c.h) << c.what;
    }

    // Inputs and outputs both start at the first row under the header.
    const tessel::Rect box = st.rects_cache.at(three_in);
    const tessel::Rect out = st.rects_cache.at(three_in->outputs[0]);
    EXPECT_EQ(out.y, st.rects_cache.at(three_in->inputs[0]).y);
    EXPECT_EQ(out.y, box.y + H + py);
    EXPECT_EQ(out.x + out.w, box.x + box.w);
    // Each further input sits one H below the one before, so the third is 2 * H under the first.
    EXPECT_EQ(st.rects_cache.at(three_in->inputs[2]).y, box.y + H + py + 2 * H);
    // Every one of a crowded node's rows is laid out, the last one included.
    const tessel::Rect last = st.rects_cache.at(crowded->inputs[199]);
    EXPECT_EQ(last.y, st.rects_cache.at(crowded).y + H + py + 199 * H);
    // A pin's width is its label plus one height, here 20 + H.
    EXPECT_EQ(last.w, text("In") + H);
}

TEST_F(Rects, ParameterPinMeasuresItsLabelOverride) {
    auto* node = add<Node_Emitter>(0, 0);
    ASSERT_NE(graph::add_parameter_pin(node, 0), nullptr);
    node->parameter_label_overrides[0] = std::string(30, 'r');
    update();
    const int32_t H = size(Size_Id::Height);
    // The 30-byte override gives 300 px of text plus one height.
    EXPECT_EQ(st.rects_cache.at(node->inputs[1]).w, 300 + H);
    EXPECT_EQ(st.rects_cache.at(node).w, 3 * H + 300);  // the second row has no output
}

TEST_F(Rects, PositionsScaleAndLateItemsHaveNoSize) {
    auto* node = add<Node_Shape>(10.6, -20.6);
    st.scale = 2;
    update();
    // At scale 2, 10.6 and -20.6 become 21.2 and -41.2.
    const tessel::Rect r = st.rects_cache.at(node);
    EXPECT_EQ(r.x, 21);  // truncated toward zero
    EXPECT_EQ(r.y, -41);
    const std::array<double, 2> size = tessel_graph_graph::item_size_in_graph_units(&st, node);
    // Graph units are pixels over the scale, so the width is half the cached width here.
    EXPECT_DOUBLE_EQ(size[0], r.w / 2.0);

    // This node is added after the update, so it has no cache entry and its size reads as zero.
    auto* late = add<Node_Shape>(0, 0);
    const std::array<double, 2> none = tessel_graph_graph::item_size_in_graph_units(&st, late);
    EXPECT_EQ(none[0], 0);
    EXPECT_EQ(none[1], 0);
}

TEST_F(Rects, GroupHoldsOnlyWhatLiesWhollyInside) {
    auto* group = new graph::Group{.pos = {0, 0}, .size = {1000, 1000}};
    g->groups.push_back(group);
    struct Case {
        std::array<double, 2> pos, size;
        bool inside;
    };
    // A note that touches the group's edges counts as inside. One unit past any side leaves it
    // out, since 901 + 100 = 1001 is beyond 1000.
    const Case cases[] = {
        {{0, 0}, {1000, 1000}, true},  {{10, 10}, {100, 100}, true},  {{-1, 10}, {100, 100}, false},
        {{10, -1}, {100, 100}, false}, {{901, 10}, {100, 100}, false}, {{10, 901}, {100, 100}, false},
    };
    std::vector<graph::Note*> expected;
    for (const Case& c : cases) {
        auto* note = new graph::Note{.pos = c.pos, .size = c.size};
        g->notes.push_back(note);
        if (c.inside) expected.push_back(note);
    }
    update();
    EXPECT_EQ(tessel_graph_graph::get_notes_in_group(g, &st, group), expected);
    EXPECT_TRUE(tessel_graph_graph::get_groups_in_group(g, &st, group).empty());  // never itself
}

}  // namespace
}  // namespace editor_test
