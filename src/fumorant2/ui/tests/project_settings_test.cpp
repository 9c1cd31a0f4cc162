// The Project Settings pages on the headless harness, over the built-in default project:
// tags, favourites against other projects, the CSV of changed parameters, the renderer's
// search and reset, the notes window request, the thumbnail page and the recipe listing.

#include <cstdlib>
#include <fstream>

#include <algorithm>

#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/project_save.h"
#include "graph/automation.h"
#include "graph/parameter.h"
#include "graph/tests/wired_nodes.h"
#include "graph/walks.h"
#include "project_settings_fixture.h"
#include "tessel/shortcuts.h"
#include "testsupport/log_capture.h"

namespace fumorant2 {
namespace {

using Project_Settings_Page = Project_Settings_Frames;

// A parameter of the project's Simulation node that differs from the default project.
graph::Node* change_a_parameter(Project* project, std::string_view label_override = {}) {
    graph::Node* sim = nullptr;
    // If several nodes are labelled "Simulation", the last one found is used.
    for (graph::Node* node : project->graph->nodes)
        if (node->info->label == "Simulation") sim = node;
    EXPECT_NE(sim, nullptr);
    const int64_t id = sim->info->parameter_name_map.at("timestep");
    static_cast<nodes::Node_Simulation*>(sim)->timestep = 37;
    // The override is keyed by the parameter id; the CSV test expects this label in the third
    // column.
    if (!label_override.empty()) sim->parameter_label_overrides[id] = std::string(label_override);
    return sim;
}

// True only when the parameter has an entry in the favourites map and that entry is set; a missing
// entry counts as not favourite.
bool favourite(graph::Node* node, std::string_view name) {
    const auto it = node->parameter_favorites.find(node->info->parameter_name_map.at(name));
    return it != node->parameter_favorites.end() && it->second;
}

TEST_F(Project_Settings_Page, TagsAreAddedInTheirStoredFormAndRemovedByAClick) {
    const Point box = centre_of("#new-tag");
    // Trace: " my tag #1 " is trimmed, its inner spaces become hyphens and "#" is dropped, giving
    // "my-tag-1". The field is emptied after a successful add.
    type_into(box, U" my tag #1 ");
    EXPECT_EQ(project->tags, std::vector<std::string>{"my-tag-1"});
    EXPECT_EQ(ui.project_settings.new_tag_text, "");
    // A lone "#" leaves nothing to store, so the tag list stays the same.
    type_into(centre_of("#new-tag"), U"#");
    EXPECT_EQ(project->tags, std::vector<std::string>{"my-tag-1"});
    // Tags are drawn with a "#" prefix, and clicking one removes it.
    click("#my-tag-1");
    EXPECT_TRUE(project->tags.empty());
}

TEST_F(Project_Settings_Page, AutoFavoritesMarkWhatDiffersFromTheOtherProject) {
    graph::Node* sim = change_a_parameter(project);
    const std::string saved = dir.file("saved.fumo");
    ASSERT_TRUE(dump_project(project, &vfs, saved));
    // Giving the project a path enables "Last Save"; without one that button does nothing, as the
    // next test shows.
    project->path = saved;
    const std::string changed_file = dir.file("other.fumo");
    const struct {
        const char* button;
        bool edit_after_save;  // the edit the favourite marks comes after the saved copy
        bool timestep_favourite;
    } cases[] = {
        {"Default", false, true},
        {"Last Save", false, false},
        {"Last Save", true, true},
        {"Load", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Favourites are cleared and the project is saved again at 37 each round, so every case
        // starts from a saved copy equal to the project.
        sim->parameter_favorites.clear();
        static_cast<nodes::Node_Simulation*>(sim)->timestep = 37;
        ASSERT_TRUE(dump_project(project, &vfs, saved));
        if (c.edit_after_save) static_cast<nodes::Node_Simulation*>(sim)->timestep = 41;
        dialog_answer = saved;  // "Load" compares with the file: only its own edits differ
        if (std::string_view(c.button) == "Load") {
            // The other file is written with 60 and the project is put back to 37, so the loaded
            // copy differs only in timestep.
            static_cast<nodes::Node_Simulation*>(sim)->timestep = 60;
            ASSERT_TRUE(dump_project(project, &vfs, changed_file));
            static_cast<nodes::Node_Simulation*>(sim)->timestep = 37;
            dialog_answer = changed_file;
        }
        click(c.button);
        EXPECT_EQ(favourite(sim, "timestep"), c.timestep_favourite);
        // Every button in the table also switches the parameter panel to its favourites tab.
        EXPECT_TRUE(tessel::shortcut_performed(h.ctx(), "switch-tab-to-favorites"));
    }
}

TEST_F(Project_Settings_Page, LastSaveIsDisabledUnsavedAndAnUnreadableFileSaysSo) {
    click("Last Save");
    EXPECT_FALSE(ui.dialog.pending_open);
    EXPECT_FALSE(tessel::shortcut_performed(h.ctx(), "switch-tab-to-favorites"));

    // With a path to a file that does not exist, the button opens an error prompt and still
    // switches the tab.
    project->path = dir.file("gone.fumo");
    settle();
    click("Last Save");
    EXPECT_EQ(ui.dialog.title, "Project Error");
    EXPECT_EQ(ui.dialog.heading, "Failed to load the project");
    EXPECT_TRUE(tessel::shortcut_performed(h.ctx(), "switch-tab-to-favorites"));
}

// The program has no subgraph node type: the graph tests' one stands in.
TEST_F(Project_Settings_Page, RandomizeLeavesTheNodesInsideSubgraphsUnchanged) {
    static wired::Wired_Registry test_types;  // outlives the project's nodes
    // Registers the test group type in the project's registry so add<> can create it.
    ASSERT_TRUE(graph::registry_add_node<wired::Node_Group>(nodes_project.registry, &test_types.group).ok);
    auto* group = add<wired::Node_Group>();
    auto* inner = static_cast<nodes::Node_Emitter*>(
        graph::new_node(&nodes_project.registry, graph::type_id_of<nodes::Node_Emitter>));
    // The inner emitter goes only into the group's nested graph, not the root graph.
    graph::add_node_without_selecting(group->subgraph.nested_graph, inner);
    auto* outer = add<nodes::Node_Emitter>();
    const int64_t id = outer->info->parameter_name_map.at("simple_smoke_rate");
    for (graph::Node* node : {static_cast<graph::Node*>(inner), static_cast<graph::Node*>(outer)}) {
        // Both emitters get the same range on the same parameter, so the only difference between
        // them is the graph they sit in.
        ASSERT_TRUE(graph::add_parameter_randomization(node, id));
        node->parameter_randomization.at(id)[0] = {0.2, 0.8};
    }
    const double inner_before = inner->simple_smoke_rate, outer_before = outer->simple_smoke_rate;
    settle();
    click("Randomize");
    EXPECT_NE(outer->simple_smoke_rate, outer_before) << "the root graph's node was not randomized";
    EXPECT_EQ(inner->simple_smoke_rate, inner_before);
}

TEST_F(Project_Settings_Page, CsvListsChangedParametersInThreeColumns) {
    dialog_answer = "changes.csv";
    click("Export");
    ASSERT_TRUE(written.contains("changes.csv"));
    EXPECT_EQ(written["changes.csv"], "");  // the default project changes nothing

    // A comma with quotes and an embedded newline check that the label's column survives CSV
    // quoting when Python's csv module reads it back.
    for (const char* label : {"Plain", "Step, \"rate\"", "Two\nlines"}) {
        SCOPED_TRACE(label);
        change_a_parameter(project, label);
        written.clear();
        click("Export");
        const std::string path = dir.file("changes.csv");
        // Written in binary so the exporter's line endings reach the reader unchanged.
        std::ofstream(path, std::ios::binary) << written["changes.csv"];
        const std::string script =
            "import csv, sys\nrows = list(csv.reader(open(sys.argv[1], newline='')))\n"
            "assert rows and all(len(r) == 3 for r in rows), rows\n"
            "assert any(r[2].strip() == sys.argv[2] for r in rows), rows\n";
        std::ofstream(dir.file("check.py")) << script;
        const std::string command = "/usr/bin/python3 " + dir.file("check.py") + " " + path + " '" + label + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << written["changes.csv"];
    }
}

TEST_F(Project_Settings_Page, RendererSearchKeepsTheTricubicRowsAndSdf) {
    // Section 1 is the renderer page. Rows matching "tricubic" stay, along with "SDF antialiasing"
    // and the headings of the sections holding them; the other rows are hidden.
    select(1);
    search("tricubic");
    for (const char* row : {"Tricubic for flames", "Tricubic for smoke", "Tricubic for shadows", "Tricubic intensity",
                            "Tricubic ambient", "SDF antialiasing", "Advanced", "Simulation Visualization"})
        EXPECT_TRUE(shown(row)) << row;
    for (const char* row : {"Lighting quality", "HQ gradients", "View upscale", "Show shapes"})
        EXPECT_FALSE(shown(row)) << row;
}

TEST_F(Project_Settings_Page, ResetAsksAndOnlyConfirmResets) {
    project->settings.notes_text = "keep me";
    project->settings.show_notes_on_open = true;
    project->settings.loop_region = {1, 2};
    // ui_project is refreshed from the edited settings so the window starts from them.
    take_project_settings(project->settings, &ui_project);
    select(1);
    // Button 1 dismisses and leaves the settings as they were; button 0 confirms the reset. The
    // dismiss case runs first so the confirm case still has non-default values to clear.
    for (const auto& [button, reset] : {std::pair{1, false}, std::pair{0, true}}) {
        click("Reset To Defaults");
        ASSERT_EQ(ui.dialog.title, "Reset To Default");
        answer(button);
        EXPECT_EQ(project->settings.notes_text.empty(), reset) << button;
        EXPECT_EQ(project->settings.show_notes_on_open, !reset) << button;
        // The main window's copy follows, so the frame's end does not write the old one back.
        EXPECT_EQ(ui_project.loop_region == project->settings.loop_region, true) << button;
    }
    // After confirming, the settings equal a value-initialised Project_Settings.
    EXPECT_EQ(project->settings, Project_Settings{});
}

TEST_F(Project_Settings_Page, ShowWindowAsksForTheNotesWindow) {
    // Section 2 is the notes page.
    select(2);
    click(centre_of("Show Window", 1));  // after "Show on open", which the test font shortens alike
    // The button only records the window name for the main UI to open.
    EXPECT_EQ(ui.pending_window_name, "Project Notes");
}

// ---------------------------------------------------------------------------------------
// Thumbnail

std::unique_ptr<Project_Thumbnail> thumbnail_of(uint32_t width, uint32_t height, int64_t columns, int64_t rows) {
    // One RGBA layer filled with the byte 200, with the frame count set to columns times rows; the
    // pixel values are never checked.
    auto t = std::make_unique<Project_Thumbnail>();
    t->image.reset(assetry::image_new("thumbnail"));
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 200);
    EXPECT_TRUE(assetry::image_add_layer(t->image.get(), "rgba", assetry::Image_Format::RGBA_UNORM8, width, height,
                                         pixels, assetry::Pixel_Mode::COPY));
    t->columns = columns;
    t->rows = rows;
    t->frame_count = columns * rows;
    return t;
}

// Trace: 1024x256 in 4 columns gives a 256x256 frame, scaled to 128x128. 512x256 as one frame
// gives 128x64, and 256x512 gives 64x128. A null thumbnail gets 128x128.
TEST(ThumbnailPreview, OneFramesAspectInside128) {
    const struct {
        uint32_t width, height;
        int64_t columns, rows;
        std::array<int32_t, 2> size;
    } cases[] = {{1024, 256, 4, 1, {128, 128}}, {512, 256, 1, 1, {128, 64}}, {256, 512, 1, 1, {64, 128}}};
    for (const auto& c : cases)
        EXPECT_EQ(thumbnail_preview_size(thumbnail_of(c.width, c.height, c.columns, c.rows).get()), c.size)
            << c.width << "x" << c.height;
    EXPECT_EQ(thumbnail_preview_size(nullptr), (std::array<int32_t, 2>{128, 128}));
}

TEST_F(Project_Settings_Page, GridFieldsSetTheFrameCountAndItsMaximum) {
    project->thumbnail = thumbnail_of(64, 64, 1, 1);
    // With a 1x1 grid the page shows the Columns / Rows fields and no Frame Count. Typing 4 and
    // then 2 gives 8 frames, which is also shown as the maximum.
    select(3);
    ASSERT_TRUE(shown("Columns / Rows"));
    EXPECT_FALSE(shown("Frame Count"));
    type_into(centre_of("columns"), U"4");
    type_into(centre_of("rows"), U"2");
    EXPECT_EQ(project->thumbnail->columns, 4);
    EXPECT_EQ(project->thumbnail->rows, 2);
    EXPECT_EQ(project->thumbnail->frame_count, 8);
    EXPECT_TRUE(shown("(max: 8)"));
}

TEST_F(Project_Settings_Page, CaptureOffersFlipbookRenderNodesWithRowsAndClampsTheChoice) {
    std::vector<nodes::Node_Render*> renders;
    graph::get_all_nodes_of_type(project->graph, &renders);
    ASSERT_FALSE(renders.empty());
    // With every render node in Sequence mode, the only "Capture" text is the row's label.
    for (nodes::Node_Render* r : renders) r->export_mode = nodes::Export_Image_Mode::Sequence;
    select(3);
    EXPECT_EQ(texts("Capture").size(), 1u);  // the row's label; no button without a usable node

    nodes::Node_Render* render = renders.front();
    render->export_mode = nodes::Export_Image_Mode::Flipbook;
    // A row is added only if the node has none, so the expected row index is rows.size() - 1
    // either way.
    if (render->rows.empty()) nodes::node_render_add_row(render, nodes::Capture_Type::Smoke, false);
    settle();
    EXPECT_EQ(texts("Capture").size(), 2u);
    const uint64_t scope = tessel::hash_label(tessel::FNV_OFFSET_BASIS, PROJECT_SETTINGS_WINDOW);
    // Node 5 and row 9 are out of range. The capture has to clamp them to the only flipbook node,
    // renders.front(), and to its last row.
    tessel::set_state(h.ctx(), tessel::hash_label(scope, "#node_idx"), tessel::Basic{int64_t(5)});
    tessel::set_state(h.ctx(), tessel::hash_label(scope, "#row_idx"), tessel::Basic{int64_t(9)});
    settle();
    click(centre_of("Capture", 1));
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].first, render->id);
    EXPECT_EQ(captures[0].second, int64_t(render->rows.size()) - 1);
}

TEST_F(Project_Settings_Page, ClearAsksAndDismissKeepsTheThumbnail) {
    project->thumbnail = thumbnail_of(64, 64, 1, 1);
    select(3);
    // Button 1 dismisses and keeps the thumbnail; button 0 clears it, after which the page shows
    // "No Thumbnail".
    for (const auto& [button, kept] : {std::pair{1, true}, std::pair{0, false}}) {
        // The delete icon is looked up again each round, from the latest frame's items.
        const std::vector<tessel::Lookup_Item> icons = [&] {
            std::vector<tessel::Lookup_Item> out;
            for (const auto& item : h.ctx()->lookup.items)
                if (item.type == tessel::Lookup_Item_Type::Icon && item.str == "delete") out.push_back(item);
            return out;
        }();
        ASSERT_FALSE(icons.empty());
        click(centre(icons[0]));
        ASSERT_EQ(ui.dialog.title, "Clear Thumbnail");
        answer(button);
        EXPECT_EQ(project->thumbnail != nullptr, kept) << button;
    }
    EXPECT_TRUE(shown("No Thumbnail"));
}

TEST_F(Project_Settings_Page, ImportedPngTakesTheFirstRenderNodesGrid) {
    std::vector<nodes::Node_Render*> renders;
    graph::get_all_nodes_of_type(project->graph, &renders);
    ASSERT_FALSE(renders.empty());
    // The imported grid has to come from this 3 by 2 flipbook setting, because the load hook
    // returns a 1x1 grid.
    renders.front()->sizes.flipbook_col_row = {3, 2};
    const std::string png = dir.file("thumb.png");
    // Creates a real 96x48 PNG with ImageMagick's convert; the hook then returns a generated
    // thumbnail of the same size instead of reading it.
    ASSERT_EQ(std::system(("convert -size 96x48 gradient:red-blue " + png).c_str()), 0);
    dialog_answer = png;
    ui.hooks.load_thumbnail_file = [](Main_Ui*, std::string_view path) {
        EXPECT_EQ(path, current->dialog_answer.value());
        return thumbnail_of(96, 48, 1, 1);
    };
    select(3);
    click(centre_of("Import", 1));  // the button, after the row's label
    ASSERT_NE(project->thumbnail, nullptr);
    EXPECT_EQ(project->thumbnail->columns, 3);
    EXPECT_EQ(project->thumbnail->rows, 2);
    EXPECT_EQ(project->thumbnail->frame_count, 6);
    EXPECT_TRUE(project->thumbnail->imported);
}

// ---------------------------------------------------------------------------------------
// Debug

TEST_F(Project_Settings_Page, RecipeListingShowsWhatTheParserRead) {
    // A block starts with "Projection:" and each entry line has four words: level, type,
    // iterations and weight. A three-word line, or a block whose levels read 0, 2, 0, makes the
    // whole listing empty.
    const struct {
        const char* recipe;
        int blocks;
        int entries;
    } cases[] = {
        {"", 0, 0},
        {"Projection:\n0 Corner 2 1", 1, 1},
        {"Projection:\n0 Corner 2 1\nProjection:\n1 Vertex 3 0.5\n0 Corner 1 1", 2, 3},
        {"Projection:\n0 Corner 2", 0, 0},
        {"Projection:\n0 Corner 2 1\n2 Corner 2 1\n0 Corner 1 1", 0, 0},
    };
    // Section 4 is the debug page.
    select(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        project->settings.projection_recipe = c.recipe;
        settle();
        EXPECT_EQ(int(texts("Projection").size()), c.blocks);
        EXPECT_EQ(count_containing("Multigrid_Node{"), c.entries);
    }
    project->settings.projection_recipe = "Projection:\n0 Corner 2 1";
    settle();
    // An entry is listed indented, with its four fields named.
    EXPECT_TRUE(shown("   Multigrid_Node{level = 0, type = Corner, iterations = 2, weight = 1}"));
}

TEST_F(Project_Settings_Page, RecipeIsParsedOncePerChange) {
    select(4);
    testsupport::Log_Capture log;
    project->settings.projection_recipe = "Projection:\n0 Corner 2";
    // Eight frames draw the same recipe, yet the parser's "Expected 4 words" complaint is logged
    // once, so the parsed result is reused until the text changes.
    for (int i = 0; i < 4; ++i) settle();
    const auto complaints = std::count_if(log.lines.begin(), log.lines.end(),
                                          [](const std::string& line) { return line.find("Expected 4 words") != line.npos; });
    EXPECT_EQ(complaints, 1) << log.all();
}

}  // namespace
}  // namespace fumorant2
