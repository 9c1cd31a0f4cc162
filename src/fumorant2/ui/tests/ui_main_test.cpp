/*
 * Tests ui_main's whole frame: menu and status bar heights under UI scale, a fullscreen panel in
 * place of the docked tree, dropped project files, pending windows, the floating viewport and the
 * fullscreen toggle from the keyboard. Main_Fixture builds the default four-panel layout and
 * stores itself as the context's app pointer, so context hooks can get back to its Main_Ui. Panel
 * placement is read from panel_tree.handle_rects after a frame has been drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/ui/panel_fullscreen.h"
#include "fumorant2/ui/panel_layout.h"
#include "fumorant2/ui/ui_main.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/input.h"
#include "tessel/options.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/window.h"

namespace fumorant2 {
namespace {

struct Main_Fixture : ::testing::Test {
    tessel_harness::Harness h;
    App_Settings settings;
    Ui_Project project;
    Main_Ui ui;
    // Filled by the open_project hook through a static pointer, because that hook cannot capture.
    std::vector<std::string> opened;

    void SetUp() override {
        ui.project = &project;
        ui.settings = &settings;
        create_default_layout(&ui.panel_tree);
        h.ctx()->hooks.app = this;
    }
    // Returns whatever ui_main returns for the frame.
    bool frame() {
        h.begin_frame({.mouse_pos = {400, 300}});
        const bool playing = ui_main(h.ctx(), &ui);
        h.end_frame();
        return playing;
    }
    // The top and bottom of the area the docked panels share.
    std::pair<int32_t, int32_t> panel_area() {
        // 1 << 30 is larger than any row, so the first rect sets the top; with no rects the result
        // is {1 << 30, 0}.
        int32_t top = 1 << 30, bottom = 0;
        for (const auto& [handle, r] : ui.panel_tree.handle_rects) {
            top = std::min(top, r.y);
            bottom = std::max(bottom, r.y + r.h);
        }
        return {top, bottom};
    }
};

TEST_F(Main_Fixture, RowsScaleWithTheUi) {
    for (double scale : {1.0, 2.0}) {
        tessel::apply_content_scale(&h.ctx()->style, h.ctx()->default_style, scale);
        frame();
        frame();  // windows follow a new scale in the frame after it changed
        const int32_t divider = h.ctx()->style.size(tessel::Size_Id::Divider);
        const auto [top, bottom] = panel_area();
        // At scale 2 the panels start at twice the menu bar height plus one divider, and end twice
        // the status bar height above the bottom.
        EXPECT_EQ(top, int32_t(MENU_BAR_HEIGHT * scale) + divider) << scale;
        EXPECT_EQ(bottom, tessel_harness::Harness::HEIGHT - int32_t(STATUS_BAR_HEIGHT * scale)) << scale;
        EXPECT_EQ(ui.panel_tree.leaf_to_handle.size(), 4u);
    }
}

TEST_F(Main_Fixture, FullscreenPanelReplacesTheTree) {
    ui.fullscreen_panel = 2;
    frame();
    // Panel 2 fullscreen leaves the tree unlaid, so it has no rects at all.
    EXPECT_TRUE(ui.panel_tree.handle_rects.empty()) << "the tree is not laid out";
    ui.fullscreen_panel = 7;
    frame();
    // 7 is not a panel number and the four-leaf default tree comes back.
    EXPECT_EQ(ui.panel_tree.leaf_to_handle.size(), 4u) << "any other value shows the tree";
}

TEST_F(Main_Fixture, OnlyDroppedProjectFilesAreOpened) {
    static std::vector<std::string>* sink = nullptr;
    sink = &opened;
    ui.hooks.open_project = [](Main_Ui*, std::string_view path) { sink->emplace_back(path); };
    // Only the lowercase ".fumo" ending counts: ".fumo" on its own is opened, while "FIRE.FUMO",
    // ".bak" after the extension, a text file and the too-short "umo" are all skipped, and the
    // order is kept.
    h.ctx()->io.dropped_files = {"/a/fire.fumo", "/a/notes.txt", ".fumo", "/a/FIRE.FUMO", "/a/fire.fumo.bak", "umo"};
    frame();
    EXPECT_EQ(opened, (std::vector<std::string>{"/a/fire.fumo", ".fumo"}));
}

TEST_F(Main_Fixture, APendingWindowOpensCentredOnTop) {
    // Windows are looked up by the hash of their label, the same id the UI gets when it draws the
    // window.
    const uint64_t id = tessel::hash_label(tessel::FNV_OFFSET_BASIS, "Preferences");
    // Run twice to show that asking for a window that is already open raises it and clears the
    // request again.
    for (int i = 0; i < 2; ++i) {
        ui.pending_window_name = "Preferences";
        const int32_t top = h.ctx()->top_z_index;
        frame();
        tessel::Window* w = tessel::get_window_by_id(h.ctx(), id, tessel::No_Create);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->open);
        // The Preferences window is drawn in the same frame, which places it.
        EXPECT_FALSE(w->pending_position);
        // z_index must be above the top the context had before the frame.
        EXPECT_GT(w->z_index, top);
        EXPECT_TRUE(ui.pending_window_name.empty());
    }
}

TEST_F(Main_Fixture, FloatingViewportShowsOnlyBesideAnotherFullscreenPanel) {
    settings.general.show_floating_viewport = true;
    const uint64_t id = tessel::hash_label(tessel::FNV_OFFSET_BASIS, "Viewport");
    const struct {
        int64_t fullscreen;
        bool drawn;
    } cases[] = {{0, false}, {3, false}, {4, true}, {1, true}};
    for (const auto& c : cases) {
        ui.fullscreen_panel = c.fullscreen;
        frame();
        tessel::Window* w = tessel::get_window_by_id(h.ctx(), id, tessel::No_Create);
        ASSERT_NE(w, nullptr);
        // A window not drawn this frame keeps an older last_update_frame.
        EXPECT_EQ(w->last_update_frame == h.ctx()->current_frame, c.drawn) << c.fullscreen;
    }
}

TEST_F(Main_Fixture, TheViewportSceneSitsBelowTheHeaderWhereverTheViewportShows) {
    settings.general.show_floating_viewport = true;
    const int32_t below = 24;  // the section header's band, which holds the tabs and the menu bar
    for (int64_t fullscreen : {0, 3, 2}) {
        ui.fullscreen_panel = fullscreen;
        frame();
        EXPECT_NE(ui.viewport_view_id, 0u) << fullscreen;
        if (fullscreen == 2) continue;  // the floating window hosts it
        const auto [top, bottom] = panel_area();
        // Docked, the scene starts at the viewport leaf's top; with panel 3 fullscreen it starts
        // at the top of the panel area.
        const int32_t panel_top = fullscreen == 0 ? ui.panel_tree.handle_rects.at(
                                                        ui.panel_tree.leaf_to_handle.at(panel_id("viewport"))).y
                                                  : top;
        EXPECT_EQ(ui.viewport_rect.y, panel_top + below) << fullscreen;
        EXPECT_GT(ui.viewport_rect.h, 0) << fullscreen;
    }
}

TEST_F(Main_Fixture, CtrlSpaceFillsTheWindowWithThePanelUnderTheMouseAndAgainRestoresTheLayout) {
    // The hook gets back to the fixture's Main_Ui through the app pointer stored in SetUp.
    h.ctx()->hooks.panel_fullscreen_toggle = [](void* app, tessel::Context* ctx, uint64_t panel) {
        panel_fullscreen_toggle(ctx, &static_cast<Main_Fixture*>(app)->ui, panel);
    };
    frame();
    const auto centre = [&](std::string_view name) {
        const tessel::Rect r = ui.panel_tree.handle_rects.at(ui.panel_tree.leaf_to_handle.at(panel_id(name)));
        return std::array<int32_t, 2>{r.x + r.w / 2, r.y + r.h / 2};
    };
    const auto ctrl_space_at = [&](std::array<int32_t, 2> mouse) {
        h.begin_frame({.mouse_pos = mouse});
        // The window system's frame makes the window under the mouse the hover window.
        h.ctx()->hover_window = tessel::get_window_by_id(h.ctx(), tessel::get_id(h.ctx(), "#root_window"), 0);
        tessel::perform_shortcut(h.ctx(), "toggle-fullscreen-under-mouse");
        ui_main(h.ctx(), &ui);
        h.end_frame();
    };
    const struct {
        std::string_view panel;
        int64_t number;
    } cases[] = {{"viewport", 3}, {"graph", 1}, {"parameters", 2}, {"timeline", 4}};
    for (const auto& c : cases) {
        // The mouse is placed at the centre of the panel's docked rect, taken from the default
        // layout drawn above.
        ctrl_space_at(centre(c.panel));
        EXPECT_EQ(ui.fullscreen_panel, c.number) << c.panel;
        frame();
        if (c.number == 3) {
            // A fullscreen viewport has to take more than nine tenths of the window's width.
            EXPECT_GT(ui.viewport_rect.w, tessel_harness::Harness::WIDTH * 9 / 10);
        }
        ctrl_space_at({5, 5});  // the same command anywhere restores the layout
        EXPECT_EQ(ui.fullscreen_panel, 0) << c.panel;
        frame();
        EXPECT_EQ(ui.panel_tree.leaf_to_handle.size(), 4u) << c.panel;
    }
}

}  // namespace
}  // namespace fumorant2
