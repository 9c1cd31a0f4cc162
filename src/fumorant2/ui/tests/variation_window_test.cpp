// The "Export Variations" window: the first problem it names, the count's step buttons
// and typed limit, the node check boxes, the path variables' examples, and the button
// that starts the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/ui/variation_window.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/state.h"
#include "tessel/tests/text_frames.h"

namespace fumorant2 {
namespace {

namespace ve = variation_exporter;

// The exporter's slots carry no user pointer.
graph::Context* the_graph = nullptr;
// Read through operator[], so a node with no entry gets an empty template, which lacks the
// variable.
std::map<uint64_t, std::string> path_templates;  // by node id
int starts = 0;
// What the start_variations hook returns; false makes a run that did not start.
bool start_result = false;

struct Variation_Window : ::testing::Test {
    tessel_harness::Harness h;
    test_nodes::Project graph;
    // The nodes are added while the fixture is built, after graph because of the declaration
    // order, so their ids exist before SetUp.
    nodes::Node_Render* render = graph.add<nodes::Node_Render>();
    nodes::Node_Export_VDB* vdb = graph.add<nodes::Node_Export_VDB>();
    Ui_Project project;
    App_Settings settings;
    Main_Ui ui;
    tessel::Window* hover = nullptr;
    std::vector<tessel::Lookup_Item> drawn;  // texts and icons of the last frame, with copied names
    std::vector<std::string> names;

    void SetUp() override {
        // The config is cleared and reset before the slots are installed, so no earlier test's
        // slots or exclusions leak in.
        ve::config = {};
        ve::reset_config(ve::config);
        the_graph = graph.ctx;
        ve::config.get_graph = [](ve::Config&) { return the_graph; };
        ve::config.get_node_path_template = [](ve::Config&, graph::Node* node) { return path_templates[node->id]; };
        render->label = "Big Fire";
        vdb->label = "Smoke Cache";
        // $(variation##) counts as the variable too, so the fixture starts with no problem.
        path_templates = {{render->id, "out/fire_$(variation##)"}, {vdb->id, "out/$(variation)/smoke"}};
        starts = 0;
        start_result = false;
        project.graph = graph.ctx;
        ui.project = &project;
        ui.settings = &settings;
        ui.hooks.start_variations = [](Main_Ui*) {
            ++starts;
            return start_result;
        };
        h.ctx()->io.window_size = {tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        tessel::Window* w = tessel::get_window_by_id(h.ctx(), window_id(), 0);
        // Asks for the window to be centred on its first placement.
        w->pending_position = true;
        w->pending_anchor = tessel::Anchor::Center;
        show();
    }
    void TearDown() override { ve::config = {}; }

    static uint64_t window_id() { return tessel::hash_label(tessel::FNV_OFFSET_BASIS, "Export Variations"); }
    bool window_open() { return tessel::get_window_by_id(h.ctx(), window_id(), 0)->open; }

    void frame(const tessel_harness::Text_Step& step = {}) {
        tessel_harness::run_text_frame(h, step, [&] {
            // Carries over the window found under the mouse last frame, standing in for the window
            // system, so clicks reach this window.
            if (hover != nullptr) h.ctx()->hover_window = hover;
            h.ctx()->pending_hover_window = nullptr;
            h.ctx()->lookup = {.active = true};
            exporter_window(h.ctx(), &ui);
            hover = h.ctx()->pending_hover_window;
            drawn.clear();
            names.clear();
            for (const tessel::Lookup_Item& item : h.ctx()->lookup.items) {
                if (item.type == tessel::Lookup_Item_Type::Rect) continue;
                drawn.push_back(item);
                names.emplace_back(item.str);
            }
            return 0u;
        });
    }
    void show() {
        for (int i = 0; i < 3; ++i) frame();  // the window takes its size in its first frames
    }
    // The centre of the lowest text or icon drawn whose name contains `name` (a button's
    // text may be shortened to its cell).
    std::array<int32_t, 2> place_of(std::string_view name) {
        show();
        std::optional<tessel::Rect> found;
        for (size_t i = 0; i < drawn.size(); ++i)
            if (names[i].find(name) != std::string::npos && (!found || drawn[i].rect.y > found->y)) found = drawn[i].rect;
        EXPECT_TRUE(found.has_value()) << name;
        return found ? std::array{found->x + found->w / 2, found->y + found->h / 2} : std::array{0, 0};
    }
    // Whether the text is drawn, whole or shortened to its cell.
    bool shows(std::string_view text) {
        show();
        for (const std::string& name : names) {
            std::string_view shown = name;
            if (shown.ends_with("...")) shown.remove_suffix(3);
            // An empty shown text never matches, so shows("") is false; a shortened name counts
            // when the text begins with what is left, e.g. "No export..." for "No export nodes
            // selected".
            if (!shown.empty() && (shown == text || (name.ends_with("...") && text.starts_with(shown)))) return true;
        }
        return false;
    }
    void click(std::array<int32_t, 2> at) {
        // Two frames of hover first, then press and release in separate frames, so the window and
        // widget see the mouse before the press.
        frame({.input = {.mouse_pos = at}});
        frame({.input = {.mouse_pos = at}});
        frame({.input = {.mouse_pos = at, .pressed = {tessel::Mouse_Button::Left}}});
        frame({.input = {.mouse_pos = at, .released = {tessel::Mouse_Button::Left}}});
    }
    void click(std::string_view name) { click(place_of(name)); }
};

TEST_F(Variation_Window, TheFirstProblemFoundInOrder) {
    const auto missing = [](std::string_view label) {
        return "\"" + std::string(label) + "\" node missing $(variation) variable in filename / directory";
    };
    struct Case {
        const char* what;
        bool save_copies;
        const char* directory;
        const char* filename;
        std::string vdb_template;
        bool exclude_all;
        std::string message;
    } cases[] = {
        {"every node unticked", true, "", "", "out/smoke", true, "No export nodes selected"},
        {"no directory", true, "", "", "out/smoke", false, "No directory set for project copies"},
        {"no file name", true, "copies", "", "out/smoke", false, "No filename set for project copies"},
        {"a node without the variable", true, "copies", "v_$(variation)", "out/smoke", false, missing("Smoke Cache")},
        {"copies off", false, "", "", "out/smoke", false, missing("Smoke Cache")},
        {"every node with it", true, "copies", "v_$(variation)", "out/$(variation##)", false, ""},
    };
    for (const Case& c : cases) {
        ve::config.save_project_copies = c.save_copies;
        ve::config.project_copy_directory = c.directory;
        ve::config.project_copy_filename = c.filename;
        path_templates[vdb->id] = c.vdb_template;
        ve::config.excluded_nodes.clear();
        if (c.exclude_all) ve::config.excluded_nodes = {render->id, vdb->id};
        EXPECT_EQ(variation_problem(ve::config), c.message) << c.what;
        // The message is drawn exactly when there is one.
        EXPECT_EQ(shows(c.message), !c.message.empty()) << c.what;
    }
    vdb->label.clear();  // an unnamed node goes by its type's label
    path_templates[vdb->id] = "out/smoke";
    // With its label cleared, the node is named by node_display_name.
    EXPECT_EQ(variation_problem(ve::config), missing(nodes::node_display_name(vdb)));
}

TEST_F(Variation_Window, TheStepButtonsAndTypingHoldTheirLimits) {
    ve::config.total_variations = 1;
    click("step_minus");
    // The minus button stops at one.
    EXPECT_EQ(ve::config.total_variations, 1) << "no fewer than one";
    click("step_plus");
    EXPECT_EQ(ve::config.total_variations, 2);
    EXPECT_LT(place_of("step_minus")[0], place_of("step_plus")[0]) << "\"-\" first";

    ve::config.total_variations = 100000;
    click("step_plus");
    EXPECT_EQ(ve::config.total_variations, 100001) << "the button goes past what typing may";

    const std::array<int32_t, 2> field = place_of("100001");
    frame({.input = {.mouse_pos = field}});
    // Press and release in one frame put the field into editing.
    frame({.input = {.mouse_pos = field, .pressed = {tessel::Mouse_Button::Left}, .released = {tessel::Mouse_Button::Left}}});
    frame({.input = {.mouse_pos = field}, .typed = U"250000"});
    frame({.input = {.mouse_pos = field, .keys_pressed = {tessel::Key::Return}}});
    // A typed 250000 is clamped to 100000, lower than the 100001 the plus button reached.
    EXPECT_EQ(ve::config.total_variations, 100000);
}

TEST_F(Variation_Window, UntickingEveryNodeLeavesNothingToExport) {
    // Clicking a node's label flips its check box, which adds or removes its id from
    // excluded_nodes.
    click("Big Fire");
    EXPECT_TRUE(ve::config.excluded_nodes.contains(render->id));
    EXPECT_FALSE(shows("No export nodes selected"));
    click("Smoke Cache");
    EXPECT_TRUE(shows("No export nodes selected"));
    click("Big Fire");
    EXPECT_FALSE(ve::config.excluded_nodes.contains(render->id)) << "ticking takes it back";
}

TEST_F(Variation_Window, ThePathExamplesOfAProject) {
    const auto examples = [&] {
        std::map<std::string, std::string> out;
        for (const Variation_Path_Variable& v : variation_path_variables(&ui)) out[std::string(v.variable)] = v.example;
        return out;
    };
    ui.hooks.utc_seconds = [] { return int64_t(1'700'000'000); };  // 2023-11-14/15, by the time zone
    std::map<std::string, std::string> shown = examples();
    // A project with no path is "Untitled" with "." as its directory.
    EXPECT_EQ(shown["$(project)"], "Untitled") << "never saved";
    EXPECT_EQ(shown["$(projectdir)"], ".");
    EXPECT_EQ(shown["$(variation)"], "1, 2, 3, 4");
    // The date is taken in the local time zone, so either day is accepted.
    EXPECT_TRUE(shown["$(date)"] == "2023-11-14" || shown["$(date)"] == "2023-11-15") << shown["$(date)"];

    project.path = "/work/shots/big_fire.fumo";
    shown = examples();
    // A saved project gives its file name without the extension and its parent directory.
    EXPECT_EQ(shown["$(project)"], "big_fire");
    EXPECT_EQ(shown["$(projectdir)"], "/work/shots");
}

TEST_F(Variation_Window, ExportStartsOnlyWithoutAProblemAndClosesOnceStarted) {
    path_templates[vdb->id] = "out/smoke";
    click("Export");
    // Export is disabled while variation_problem reports anything, so the hook never runs.
    EXPECT_EQ(starts, 0) << "disabled while a node lacks the variable";

    path_templates[vdb->id] = "out/$(variation)";
    click("Export");
    EXPECT_EQ(starts, 1);
    // starts counts calls to the hook, whatever they return.
    EXPECT_TRUE(window_open()) << "a run that did not start leaves the window open";

    start_result = true;
    click("Export");
    EXPECT_EQ(starts, 2);
    EXPECT_FALSE(window_open());
}

}  // namespace
}  // namespace fumorant2
