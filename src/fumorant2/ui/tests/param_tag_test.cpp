/*
 * Tests param_tag_dispatch, which draws one tag row of a parameter list and returns the rule that
 * took the tag. Each test draws one frame inside a single fill-column layout row. It then checks
 * the returned Tag_Rule, the record_* hooks that ran (through the shared calls list), the icons
 * and text that were drawn, and the layout left behind for the next row. The record_* functions
 * are installed as the Tag_Rows hooks in SetUp. Each one logs its own name, and the curve hook
 * also logs its index, so a case can tell which hook ran and with what argument.
 */
#include "fumorant2/ui/param_tag.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/ui/parameters_panel.h"
#include "fumorant2/ui/tests/main_ui_fixture.h"
#include "tessel/layout.h"
#include "tessel/tests/glyph_text.h"
#include "testsupport/log_capture.h"

namespace fumorant2 {
namespace {

using tessel::Unit;

// Shared by every hook and cleared in SetUp and before each table case, so a comparison sees only
// one draw's calls.
std::vector<std::string> calls;

// The index is logged as text, so "#curve_data1" leaves exactly "curve 1".
void record_curve(tessel::Context*, tessel_graph_parameters::Parameters_Host*, graph::Node*, int64_t k) {
    calls.push_back("curve " + std::to_string(k));
}
void record_subgraph(tessel::Context*, tessel_graph_parameters::Parameters_Host*, graph::Node*) {
    calls.push_back("subgraph");
}
void record_modulator(tessel::Context*, tessel_graph_parameters::Parameters_Host*, graph::Node*) {
    calls.push_back("modulator");
}
void record_emitter_row(tessel::Context*, tessel_graph_parameters::Parameters_Host*, graph::Node*) {
    calls.push_back("emitter row");
}

struct Param_Tag : Main_Ui_Fixture {
    void SetUp() override {
        Main_Ui_Fixture::SetUp();
        calls.clear();
        emitter = graph.add<nodes::Node_Emitter>();
        // Three curve slots make "#curve_data1" a valid index and "#curve_data9" an out-of-range
        // one.
        emitter->curve_datas.resize(3);
        // One node row, keyed by the emitter's type id and the exact tag "#emitter_only"; a camera
        // or a near-miss tag does not reach it.
        node_rows = {{graph::type_id_of<nodes::Node_Emitter>, "#emitter_only", record_emitter_row}};
        rows.curve_data = record_curve;
        rows.subgraph_parameters = record_subgraph;
        rows.modulator_output = record_modulator;
        rows.node_rows = node_rows;
        reader = std::make_unique<tessel_harness::Glyph_Reader>(h);
    }
    // One frame of the tag in a row of the parameter list's layout; the layout's cell
    // after it.
    Tag_Rule draw(graph::Node* node, std::string_view tag, tessel::Rect* before = nullptr,
                  tessel::Rect* after = nullptr) {
        // With lookup active the frame records its items, which are scanned for icons after the
        // dispatch.
        h.ctx()->lookup.active = true;
        // The mouse is outside the window, so nothing is hovered or pressed.
        h.begin_frame({.mouse_pos = {-10, -10}});
        const Unit fill[] = {Unit::fill()};
        const Unit height[] = {Unit::of(tessel::Size_Id::Height)};
        // A single fill column one row high; widths_after reads 1 again when the dispatch leaves
        // this row as it found it.
        tessel::layout_row(h.ctx(), fill, height, true);
        const tessel::Rect first = tessel::layout_next(h.ctx());
        if (before != nullptr) *before = first;
        tessel_graph_parameters::Parameters_Host host = parameters_host(&ui);
        const Tag_Rule rule = param_tag_dispatch(h.ctx(), &host, node, tag, rows);
        // Read after the dispatch and before layout_next, so a rule that pushed its own columns
        // without restoring them shows a count other than 1.
        widths_after = h.ctx()->layout_stack.back().widths.count;
        // The next cell marks where the following row starts, which SpaceTakesEightPixels compares
        // between tags.
        const tessel::Rect next = tessel::layout_next(h.ctx());
        if (after != nullptr) *after = next;
        icons.clear();
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Icon) icons.emplace_back(item.str);
        h.end_frame();
        // Glyph runs are read only after end_frame, once the frame's text has been drawn.
        texts.clear();
        for (const tessel_harness::Glyph_Run& run : reader->runs()) texts.push_back(run.text);
        return rule;
    }
    bool drew_icon(std::string_view name) const { return std::find(icons.begin(), icons.end(), name) != icons.end(); }
    bool drew_text(std::string_view text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }

    nodes::Node_Emitter* emitter = nullptr;
    std::vector<Node_Tag_Row> node_rows;
    Tag_Rows rows;
    std::unique_ptr<tessel_harness::Glyph_Reader> reader;
    std::vector<std::string> icons, texts;
    int64_t widths_after = 0;
};

TEST_F(Param_Tag, EachTagReachesTheFirstRuleThatTakesIt) {
    struct Case {
        std::string_view tag;
        Tag_Rule rule;
        std::vector<std::string> calls;
    };
    // Order matters: in the first two cases both tags are present, and the one written first wins.
    const Case cases[] = {
        {"#warning #label both", Tag_Rule::Warning, {}},
        {"#label #warning both", Tag_Rule::Label, {}},
        {"#curve_data1", Tag_Rule::Curve_Data, {"curve 1"}},
        {"#curve_data9", Tag_Rule::None, {}},  // three curves: on through every rule to none
        {"#curve_data", Tag_Rule::None, {}},
        {"#subgraph_parameters", Tag_Rule::Subgraph_Parameters, {"subgraph"}},
        {"#modulator_output", Tag_Rule::Modulator_Output, {"modulator"}},
        {"#modulator_output2", Tag_Rule::None, {}},
        {"#space", Tag_Rule::Space, {}},
        {"#locked burst_duration", Tag_Rule::Locked, {}},
        {"#text a: b", Tag_Rule::Text, {}},
        {"#attention burst_duration Careful", Tag_Rule::Attention, {}},
        {"#info burst_duration Seconds", Tag_Rule::Info, {}},
        {"#emitter_only", Tag_Rule::Node_Row, {"emitter row"}},
        {"#emitter_onl", Tag_Rule::None, {}},
        {"#:SUBGRAPH_PARAM_TAG_REF:3", Tag_Rule::None, {}},
    };
    // Calls are cleared per case, so each expectation lists only that tag's hooks.
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_EQ(draw(emitter, c.tag), c.rule) << c.tag;
        EXPECT_EQ(calls, c.calls) << c.tag;
    }
}

TEST_F(Param_Tag, AnotherNodeTypesTagDrawsNothing) {
    auto* camera = graph.add<nodes::Node_Camera>();
    EXPECT_EQ(draw(camera, "#emitter_only"), Tag_Rule::None);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(icons.empty());
    // The dispatch took nothing, but the row is still restored to the list's single column.
    EXPECT_EQ(widths_after, 1) << "the list's one fill column again";
}

TEST_F(Param_Tag, RowsDrawWhatTheirTagsSay) {
    draw(emitter, "#warning Mind the gap");
    EXPECT_TRUE(drew_text("Mind the gap"));
    draw(emitter, "#text Cells: 64 x 64 ");
    EXPECT_TRUE(drew_text("Cells"));
    EXPECT_TRUE(drew_text("64 x 64"));

    // A locked row is the parameter's own row, read-only (no cycler); with a blank, an
    // icon and its tooltip's text follow.
    draw(emitter, "#locked burst_duration");
    EXPECT_TRUE(drew_icon("reset"));
    EXPECT_FALSE(drew_icon("circle"));
    draw(emitter, "#locked burst_duration How long a burst lasts");
    EXPECT_TRUE(drew_icon("info_small"));
    draw(emitter, "#attention burst_duration Careful");
    EXPECT_TRUE(drew_icon("attention_color"));
    EXPECT_TRUE(drew_icon("circle"));
}

TEST_F(Param_Tag, TextWithoutColonDrawsNothingButResetsTheRow) {
    draw(emitter, "#text a");
    EXPECT_TRUE(texts.empty());
    // The text rule still returns with the list's one column restored, even though it drew
    // nothing.
    EXPECT_EQ(widths_after, 1);
}

TEST_F(Param_Tag, SpaceTakesEightPixels) {
    tessel::Rect before, after, plain_before, plain_after;
    draw(emitter, "#space", &before, &after);
    draw(emitter, "#:SUBGRAPH_PARAM_TAG_REF:3", &plain_before, &plain_after);
    const int32_t spacing = h.ctx()->style.size(tessel::Size_Id::Spacing_Y);
    // The difference between the two row pitches is 8 plus the style's Y spacing; for example, a
    // plain pitch of 30 with spacing 4 gives 42 after "#space".
    EXPECT_EQ(after.y - before.y, plain_after.y - plain_before.y + 8 + spacing);
    // The cell after the space still has the normal row height; only its position moves.
    EXPECT_EQ(after.h, h.ctx()->style.size(tessel::Size_Id::Height));
}

// The node type's list naming a parameter the type lacks is a fault in its table: no row
// of some other parameter, and one log line however often it is drawn.
TEST_F(Param_Tag, LockedNameTheTypeLacksDrawsNothingAndLogsOnce) {
    testsupport::Log_Capture log;
    for (std::string_view tag : {"#locked no_such_parameter", "#locked no_such_parameter", "#info no_such_parameter tip"}) {
        // The tag is still taken by its rule, so no later rule draws some other row for it, and no
        // icons appear.
        EXPECT_NE(draw(emitter, tag), Tag_Rule::None) << tag;
        EXPECT_TRUE(icons.empty()) << tag;
    }
    int64_t lines = 0;
    // Counts the log lines naming the parameter; three draws are expected to log it once.
    for (const std::string& line : log.lines) lines += line.find("no_such_parameter") != std::string::npos;
    EXPECT_EQ(lines, 1) << log.all();
}

TEST_F(Param_Tag, TheProgramsHostsDrawTagsThroughTheDispatch) {
    // The host's tag_row hook must be this function, so parameter lists built by parameters_host
    // route their tags through the dispatch tested above.
    EXPECT_EQ(parameters_host(&ui).tag_row, &ui_parameters_param_tag);
}

}  // namespace
}  // namespace fumorant2
