// The home screen through the program's per-frame update: a recent project saved with a
// preview shows that preview on its card, read in the background by the thumbnail seam;
// the card opens its project; hiding the home screen lets the thumbnails go. What the
// buttons and cards ask for, given as the widget's result: a new project, the open
// dialog, a template; the items of each section; the feeds' addresses; and an export
// that starts closing the home screen.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <optional>

#include "assetry/assetry.h"
#include "fumorant2/app/frame_update.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/app/tests/app_fixture.h"
#include "fumorant2/ui/home_screen_host.h"
#include "taskpool/taskpool.h"
#include "tessel/renderer/backend.h"
#include "tessel/thumbnail/thumbnail.h"
#include "tessel/state.h"
#include "tessel/ids.h"
#include "vfsys/vfsys.h"

namespace fumorant2::testing {
namespace {

// The null back end, remembering the first texel of the last texture made.
std::atomic<int> textures_made{0};
// Written by the texture hook, so a test can compare the uploaded preview's colour.
std::array<uint8_t, 4> first_texel{};
// Only its address is used, as a non-null texture handle for the hook to return.
char texture_placeholder;
// Built once by calling a lambda: it copies the null back end and replaces only texture creation,
// which counts textures and records the first texel.
const tessel_renderer::Backend recording_backend = [] {
    tessel_renderer::Backend b = tessel_renderer::null_backend;
    b.texture_create = [](void*, const tessel_renderer::Image& image, tessel_renderer::Texture_Filter,
                          tessel_renderer::Texture_Wrap, std::string_view,
                          const std::source_location&) -> tessel_renderer::Texture_Result {
        ++textures_made;
        // Images smaller than one texel leave the last recorded texel as it was.
        if (image.data.size() >= 4) std::copy_n(image.data.begin(), 4, first_texel.begin());
        return {reinterpret_cast<tessel_renderer::Texture*>(&texture_placeholder), true};
    };
    return b;
}();

class Home_Screen_Host : public App_Test {
protected:
    void SetUp() override {
        App_Test::SetUp();
        // If the base setup failed, nothing else is set up.
        if (HasFatalFailure()) return;
        // The pool is started before the asset loader, which is given the pool. The thumbnail
        // cache is started last, once the context knows the pool, the loader and the back end.
        taskpool::init(&pool);
        ASSERT_TRUE(assetry::init(&app.services.assetry, &pool, &app.services.vfsys));
        h.ctx()->taskpool_ctx = &pool;
        h.ctx()->assetry_ctx = &app.services.assetry;
        h.ctx()->renderer.backend = &recording_backend;
        textures_made = 0;
        app.seams.thumbnail_cache.init(app);
    }
    void TearDown() override {
        // Shuts down in the reverse order of SetUp.
        app.seams.thumbnail_cache.fini(app);
        assetry::fini(&app.services.assetry);
        taskpool::fini(&pool);
        // Puts back the plain null back end so the harness no longer calls the recording hooks.
        h.ctx()->renderer.backend = &tessel_renderer::null_backend;
        h.ctx()->taskpool_ctx = nullptr;
        h.ctx()->assetry_ctx = nullptr;
        App_Test::TearDown();
    }

    // One frame of the program's update inside a harness frame, the pointer over the
    // main window's root window; `action`, when given, is what the home screen returned
    // early in the frame.
    void frame(tessel_harness::Frame_Input input = {}, std::optional<tessel_home_screen::Action> action = {}) {
        h.begin_frame(input);
        // Puts the pointer over the root window so that this frame's mouse input reaches the main
        // window.
        h.ctx()->hover_window = tessel::get_window_by_id(h.ctx(), tessel::get_id(h.ctx(), "#root_window"), 0);
        // Applied before the update, as if the widget had returned it earlier in the frame.
        if (action) apply_home_screen_action(h.ctx(), &app.main_ui, home(), *action);
        frame_update(app);
        h.end_frame();
    }
    tessel_home_screen::Context* home() { return ui_home_screen_get_context(h.ctx(), &app.main_ui); }

    // Files in the test's "exe://" folder.
    void exe_files(std::initializer_list<std::string_view> paths) {
        for (std::string_view path : paths) {
            // Creates missing parent folders and writes a one-byte file, since only the file's
            // existence matters.
            const std::string file = exe_dir.file(std::string(path));
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            std::ofstream(file) << "x";
        }
    }
    // The targets of the items a section lists.
    std::vector<std::string> section_items(tessel_home_screen::Section section) {
        tessel_home_screen::Context* h_ctx = home();
        // Clears the old items and refills them for the given section only, without a frame.
        tessel_home_screen::clear_items(h_ctx);
        h_ctx->section = section;
        refill_home_screen_items(h_ctx, app.settings);
        std::vector<std::string> targets;
        for (const tessel_home_screen::Item& item : h_ctx->items) targets.emplace_back(item.target);
        return targets;
    }

    // A project saved by the program, with a flat preview of one colour.
    std::string project_with_preview(std::string_view name, std::array<uint8_t, 3> rgb) {
        std::vector<uint8_t> pixels;
        // 64×32 opaque pixels of one colour. The preview is stored before saving, so the saved
        // file carries it.
        for (int i = 0; i < 64 * 32; ++i) pixels.insert(pixels.end(), {rgb[0], rgb[1], rgb[2], 255});
        store_project_thumbnail(app, {64, 32, pixels});
        const std::string path = dir.file(std::string(name));
        EXPECT_TRUE(save_project_internal(app, path, false));
        return path;
    }

    taskpool::Context pool;
};

TEST_F(Home_Screen_Host, ARecentProjectShowsItsStoredPreview) {
    const std::string path = project_with_preview("red_fire.fumo", {200, 40, 40});
    app.settings.recent_projects = {path};
    app.main_ui.home_screen_open = true;
    const tessel_thumbnail::Thumbnail* thumbnail = nullptr;
    // Waits up to 500 frames, about 2.5 s with the sleeps, for the background read. It stops as
    // soon as the thumbnail is loaded or has failed.
    for (int i = 0; i < 500; ++i) {
        frame();
        auto cached = app.thumbnail_ctx.cache.find(path);
        thumbnail = cached == app.thumbnail_ctx.cache.end() ? nullptr : cached->second;
        if (thumbnail != nullptr && (thumbnail->flags & (tessel_thumbnail::LOADED | tessel_thumbnail::FAILED))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(thumbnail, nullptr) << "the card asked for no preview";
    ASSERT_TRUE(thumbnail->flags & tessel_thumbnail::LOADED);
    EXPECT_EQ(thumbnail->width, 64);
    EXPECT_EQ(thumbnail->height, 32);
    EXPECT_EQ(textures_made, 1);
    // Each channel may differ from the saved colour by up to 4.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(first_texel[c], (std::array<int, 3>{200, 40, 40})[c], 4) << c;

    const tessel_home_screen::Context* home = ui_home_screen_get_context(h.ctx(), &app.main_ui);
    ASSERT_EQ(home->items.size(), 1u);
    // The card's name is built from the file name red_fire.fumo.
    EXPECT_EQ(home->items[0].name, "Red Fire");
    EXPECT_GT(home->items[0].modified, 0);

    app.main_ui.home_screen_open = false;
    frame();
    // One frame with the home screen hidden releases every cached thumbnail.
    EXPECT_TRUE(app.thumbnail_ctx.cache.empty()) << "hidden, the home screen keeps no thumbnails";
    EXPECT_TRUE(app.thumbnail_ctx.all.empty());
}

TEST_F(Home_Screen_Host, ACardOpensItsProjectAndTheHomeScreenCloses) {
    const std::string path = project_with_preview("older.fumo", {40, 200, 40});
    // A new project first, so that opening the card visibly changes the current project.
    new_project(project_services(app), false);
    app.settings.recent_projects = {path};
    app.main_ui.home_screen_open = true;
    frame();  // the items arrive with the first frame's section change
    frame();
    // The first card's picture sits at the top left of the main panel, right of the sidebar.
    const std::array<int32_t, 2> on_card{280 + 120, 250};
    // Hover, press and release on the card, then one more frame for the opening to take effect.
    frame({.mouse_pos = on_card});
    frame({.mouse_pos = on_card, .pressed = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = on_card, .released = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = on_card});
    EXPECT_FALSE(app.main_ui.home_screen_open);
    ASSERT_NE(current_project, nullptr);
    EXPECT_EQ(current_project->path, path);
}

using tessel_home_screen::Action;
using tessel_home_screen::Action_Kind;
using tessel_home_screen::Item_Kind;
using tessel_home_screen::Section;

TEST_F(Home_Screen_Host, NewProjectAsksAboutUnsavedChangesFirstAndThenClosesTheHomeScreen) {
    app.main_ui.home_screen_open = true;
    frame();
    Project* before = current_project;
    modify_project();
    // With unsaved changes, New Project asks first, and the home screen stays open until it is
    // answered.
    frame({}, Action{Action_Kind::New_Project, {}});
    EXPECT_EQ(dialog().title, "Save Project");
    EXPECT_EQ(current_project, before);
    EXPECT_TRUE(app.main_ui.home_screen_open);
    answer_dialog(2);  // Don't Save
    frame();
    EXPECT_NE(current_project, before);
    EXPECT_FALSE(app.main_ui.home_screen_open);

    app.main_ui.home_screen_open = true;
    before = current_project;
    frame({}, Action{Action_Kind::New_Project, {}});
    frame();
    EXPECT_NE(current_project, before) << "nothing unsaved: the new project starts at once";
    EXPECT_FALSE(app.main_ui.home_screen_open);
}

TEST_F(Home_Screen_Host, OpenProjectShowsTheFileDialog) {
    app.main_ui.home_screen_open = true;
    frame({}, Action{Action_Kind::Open_Project, {}});
    frame();
    EXPECT_EQ(dialogs.opened, 1);
    // The fake file dialog returns no file, so the home screen stays open.
    EXPECT_TRUE(app.main_ui.home_screen_open) << "a cancelled dialog opens nothing";
}

TEST_F(Home_Screen_Host, ATemplateOpensUntitledAndACancelledPromptKeepsTheProject) {
    const std::string template_path = saved_project("tmpl.fumo");
    const std::string current_path = saved_project("current.fumo");
    ASSERT_TRUE(open_project_internal(app, current_path));
    app.main_ui.home_screen_open = true;
    frame();
    modify_project();
    // The item asks to open the template. Cancel on the prompt keeps the current project and its
    // path.
    const Action choose{Action_Kind::Open_Item, {.kind = Item_Kind::Template, .target = template_path}};
    frame({}, choose);
    EXPECT_EQ(dialog().title, "Save Project");
    answer_dialog(1);  // Cancel
    frame();
    EXPECT_EQ(current_project->path, current_path);

    frame({}, choose);
    answer_dialog(2);  // Don't Save
    frame();
    // Don't Save opens the template without its path, so a later save must ask for one.
    EXPECT_TRUE(current_project->path.empty()) << "saving a template's project asks for a path";
    EXPECT_FALSE(app.main_ui.home_screen_open);
}

TEST_F(Home_Screen_Host, TheSectionsListRecentProjectsTemplatesAndSortedPresets) {
    exe_files({"templates/t_fire.fumo", "presets_1_1_0/shot_10.fumo", "presets_1_1_0/alpha.fumo",
               "presets_1_1_0/shot_9.fumo"});
    // Recent projects are listed newest first. The home page then adds the templates.
    app.settings.recent_projects = {"/p/oldest.fumo", "/p/middle.fumo", "/p/newest.fumo"};  // newest last
    const std::vector<std::string> recent = {"/p/newest.fumo", "/p/middle.fumo", "/p/oldest.fumo"};
    std::vector<std::string> home_page = recent;
    home_page.push_back("exe://templates/t_fire.fumo");
    EXPECT_EQ(section_items(Section::Home), home_page);
    EXPECT_EQ(section_items(Section::My_Projects), recent);
    // Presets are sorted by the numbers in their names, so shot_9 comes before shot_10.
    EXPECT_EQ(section_items(Section::Presets),
              (std::vector<std::string>{"exe://presets_1_1_0/alpha.fumo", "exe://presets_1_1_0/shot_9.fumo",
                                        "exe://presets_1_1_0/shot_10.fumo"}));
}

// With no templates or presets folders, the home page lists only the recent projects and Presets
// is empty.
TEST_F(Home_Screen_Host, MissingFoldersAddNothing) {
    app.settings.recent_projects = {"/p/only.fumo"};
    EXPECT_EQ(section_items(Section::Home), std::vector<std::string>{"/p/only.fumo"});
    EXPECT_TRUE(section_items(Section::Presets).empty());
}

TEST(Home_Screen_Feeds, EachSectionAsksForItsDocument) {
    using tessel_home_screen::Learn_Section;
    App_Settings settings;
    settings.general.content_server = "https://content.example";
    const struct {
        Section section;
        Learn_Section learn;
        std::string url;
    } cases[] = {
        {Section::Home, Learn_Section::Tutorials, "https://content.example/meta/channel_videos.json"},
        {Section::Learn, Learn_Section::Tutorials, "https://content.example/meta/fumorant/tutorial_videos.json"},
        {Section::Learn, Learn_Section::Live_Streams, "https://content.example/meta/fumorant/stream_videos.json"},
        {Section::Learn, Learn_Section::Guided_Tours, ""},
        {Section::Presets, Learn_Section::Tutorials, ""},
        {Section::My_Projects, Learn_Section::Tutorials, ""},
    };
    // Only the home tutorials and the Learn tutorials and streams have a feed. Guided tours and
    // the other sections request nothing.
    for (const auto& c : cases) EXPECT_EQ(home_feed_url(settings, c.section, c.learn), c.url) << int(c.section);
    settings.general.content_server.clear();
    EXPECT_EQ(home_feed_url(settings, Section::Home, Learn_Section::Tutorials), "") << "no server, no request";
}

TEST_F(Home_Screen_Host, AnExportThatStartsClosesTheHomeScreen) {
    app.main_ui.home_screen_open = true;
    frame();
    // Static so the capture-free seam can read it. It is reset at the end of the test.
    static bool exporting = false;
    app.seams.exporter.running = [](App&) { return exporting; };
    exporting = true;
    // The frame in which the export starts closes the home screen.
    frame();
    EXPECT_FALSE(app.main_ui.home_screen_open);
    app.main_ui.home_screen_open = true;
    frame();
    // An export that is already running does not close the reopened home screen.
    EXPECT_TRUE(app.main_ui.home_screen_open) << "only the start closes it";
    exporting = false;
}

}  // namespace
}  // namespace fumorant2::testing
