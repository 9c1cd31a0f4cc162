// The home screen through the program's per-frame update: a recent project saved with a
// preview shows that preview on its card, read in the background by the thumbnail seam;
// the card opens its project; hiding the home screen lets the thumbnails go.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

namespace fumorant2::testing {
namespace {

// The null back end, remembering the first texel of the last texture made.
std::atomic<int> textures_made{0};
std::array<uint8_t, 4> first_texel{};
char texture_placeholder;
const tessel_renderer::Backend recording_backend = [] {
    tessel_renderer::Backend b = tessel_renderer::null_backend;
    b.texture_create = [](void*, const tessel_renderer::Image& image, tessel_renderer::Texture_Filter,
                          tessel_renderer::Texture_Wrap, std::string_view,
                          const std::source_location&) -> tessel_renderer::Texture_Result {
        ++textures_made;
        if (image.data.size() >= 4) std::copy_n(image.data.begin(), 4, first_texel.begin());
        return {reinterpret_cast<tessel_renderer::Texture*>(&texture_placeholder), true};
    };
    return b;
}();

class Home_Screen_Host : public App_Test {
protected:
    void SetUp() override {
        App_Test::SetUp();
        if (HasFatalFailure()) return;
        taskpool::init(&pool);
        ASSERT_TRUE(assetry::init(&app.services.assetry, &pool, &app.services.vfsys));
        h.ctx()->taskpool_ctx = &pool;
        h.ctx()->assetry_ctx = &app.services.assetry;
        h.ctx()->renderer.backend = &recording_backend;
        textures_made = 0;
        app.seams.thumbnail_cache.init(app);
    }
    void TearDown() override {
        app.seams.thumbnail_cache.fini(app);
        assetry::fini(&app.services.assetry);
        taskpool::fini(&pool);
        h.ctx()->renderer.backend = &tessel_renderer::null_backend;
        h.ctx()->taskpool_ctx = nullptr;
        h.ctx()->assetry_ctx = nullptr;
        App_Test::TearDown();
    }

    // One frame of the program's update inside a harness frame, the pointer over the
    // main window's root window.
    void frame(tessel_harness::Frame_Input input = {}) {
        h.begin_frame(input);
        h.ctx()->hover_window = tessel::get_window_by_id(h.ctx(), tessel::get_id(h.ctx(), "#root_window"), 0);
        frame_update(app);
        h.end_frame();
    }

    // A project saved by the program, with a flat preview of one colour.
    std::string project_with_preview(std::string_view name, std::array<uint8_t, 3> rgb) {
        std::vector<uint8_t> pixels;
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
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(first_texel[c], (std::array<int, 3>{200, 40, 40})[c], 4) << c;

    const tessel_home_screen::Context* home = ui_home_screen_get_context(h.ctx(), &app.main_ui);
    ASSERT_EQ(home->items.size(), 1u);
    EXPECT_EQ(home->items[0].name, "Red Fire");
    EXPECT_GT(home->items[0].modified, 0);

    app.main_ui.home_screen_open = false;
    frame();
    EXPECT_TRUE(app.thumbnail_ctx.cache.empty()) << "hidden, the home screen keeps no thumbnails";
    EXPECT_TRUE(app.thumbnail_ctx.all.empty());
}

TEST_F(Home_Screen_Host, ACardOpensItsProjectAndTheHomeScreenCloses) {
    const std::string path = project_with_preview("older.fumo", {40, 200, 40});
    new_project(project_services(app), false);
    app.settings.recent_projects = {path};
    app.main_ui.home_screen_open = true;
    frame();  // the items arrive with the first frame's section change
    frame();
    // The first card's picture sits at the top left of the main panel, right of the sidebar.
    const std::array<int32_t, 2> on_card{280 + 120, 250};
    frame({.mouse_pos = on_card});
    frame({.mouse_pos = on_card, .pressed = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = on_card, .released = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = on_card});
    EXPECT_FALSE(app.main_ui.home_screen_open);
    ASSERT_NE(current_project, nullptr);
    EXPECT_EQ(current_project->path, path);
}

}  // namespace
}  // namespace fumorant2::testing
