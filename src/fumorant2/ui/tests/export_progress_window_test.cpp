// The export progress window: its title, remaining time and preview shape, what it lists
// while several nodes export, and its Cancel button.

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/export/export.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/output_names.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/project.h"
#include "fumorant2/ui/export_progress_window.h"
#include "tessel/harness/harness.h"
#include "tessel/renderer/backend.h"
#include "tessel/ids.h"
#include "tessel/shortcuts.h"
#include "tessel/text_utils.h"

namespace fumorant2 {
namespace {

// Percent is done over total, and 0 when total is 0. Remaining time is elapsed per done item times
// the items left: 14 s for 7 of 28 is 2 s each, and 21 left gives 42 seconds. With nothing done
// the estimate is 0. Variation index 1 is shown as "Variation 2 of 5".
TEST(ExportProgressText, TitleAndRemainingTime) {
    const struct {
        int64_t done, total;
        Variation_Run variation;
        double elapsed;
        const char* title;  // as shown: the identity after "###" is hidden
        const char* remaining;
    } cases[] = {
        {7, 28, {}, 14, "Exporting 25%... ", "42 seconds"},
        {50, 100, {true, 1, 5}, 60, "Exporting 50% (Variation 2 of 5)... ", "1 minute"},
        {0, 28, {}, 3, "Exporting 0%... ", "0 seconds"},
        {3, 0, {}, 3, "Exporting 0%... ", "0 seconds"},
    };
    for (const auto& c : cases) {
        const std::string title = export_progress_title(export_progress_percent(c.done, c.total), c.variation);
        EXPECT_EQ(tessel::label_display_text(title), c.title);
        // The text after ### is the window's identity, so it stays the same while the shown
        // percentage changes.
        EXPECT_TRUE(title.ends_with("###Exporting...")) << title;
        EXPECT_EQ(tessel::time_remaining_to_string(export_remaining_seconds(c.done, c.total, c.elapsed), 2),
                  c.remaining)
            << c.title;
    }
}

// A flipbook's aspect is that of one cell: 2048x1024 over 4x4 is 512x256, aspect 2. A sequence
// uses the sprite size, so 100x400 gives 0.25. fit_preview centres the rect in the cell: at aspect
// 2, 360 wide means 180 high and 90 down.
TEST(ExportProgressPreview, AspectOfOnePictureFittedIntoTheCell) {
    nodes::Node_Render node;
    node.export_mode = nodes::Export_Image_Mode::Flipbook;
    node.sizes.flipbook_col_row = {4, 4};
    node.sizes.flipbook_size = {2048, 1024};
    EXPECT_DOUBLE_EQ(export_preview_aspect(node), 2.0);
    node.export_mode = nodes::Export_Image_Mode::Sequence;
    node.sizes.sprite_size = {100, 400};
    EXPECT_DOUBLE_EQ(export_preview_aspect(node), 0.25);

    const tessel::Rect cell{10, 20, 360, 360};
    EXPECT_EQ(fit_preview(cell, 2.0), (tessel::Rect{10, 20 + 90, 360, 180}));
    EXPECT_EQ(fit_preview(cell, 0.25), (tessel::Rect{10 + 135, 20, 90, 360}));
}

// Drives export_progress_window through the harness against a test graph and an Export_Context
// whose host points at the project.
struct Progress_Window : ::testing::Test {
    tessel_harness::Harness h;
    test_nodes::Project graph;
    Project project;
    Export_Context exports;
    tessel::Window* hover = nullptr;
    std::vector<tessel::Lookup_Item> drawn;  // rectangles and icons of the last frame
    int64_t icons = 0;

    Progress_Window() {
        project.graph = graph.ctx;
        exports.host.project = &project;
        h.ctx()->io.window_size = {tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
    }
    ~Progress_Window() override {
        // Cancels whatever run the test left going, then detaches the test graph from the project.
        export_cancel(&exports);
        project.graph = nullptr;
    }
    bool frame(const tessel_harness::Frame_Input& input = {}) {
        h.begin_frame(input);
        // The window that offered itself under the mouse last frame takes the hover, as the window
        // system would; click relies on this to reach the buttons.
        if (hover != nullptr) h.ctx()->hover_window = hover;
        h.ctx()->pending_hover_window = nullptr;
        // Lookup recording is switched on each frame, so only this frame's items are read back
        // into drawn and icons.
        h.ctx()->lookup = {.active = true};
        const bool cancelled = export_progress_window(h.ctx(), &exports, &project, {}, {});
        hover = h.ctx()->pending_hover_window;
        drawn.clear();
        icons = 0;
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items) {
            if (item.type == tessel::Lookup_Item_Type::Icon) ++icons;
            if (item.type == tessel::Lookup_Item_Type::Rect) drawn.push_back({item.type, item.rect, item.zindex, {}});
        }
        h.end_frame();
        return cancelled;
    }
    void show() {
        for (int i = 0; i < 3; ++i) frame();  // an auto-sized window takes its size in its first frames
    }
    // The buttons' backgrounds, left to right: "Cancel", then "Pause" or "Resume".
    std::vector<tessel::Rect> buttons() {
        std::vector<tessel::Rect> found;
        for (const tessel::Lookup_Item& item : drawn)
            if (item.rect.w == 110) found.push_back(item.rect);
        return found;
    }
    // The loading dots: three equal squares side by side.
    bool dots_shown() {
        // Writing i + 2 < size keeps the three-item window inside the vector, even when it holds
        // fewer than three items, without an unsigned subtraction.
        for (size_t i = 0; i + 2 < drawn.size(); ++i) {
            const tessel::Rect a = drawn[i].rect, b = drawn[i + 1].rect, c = drawn[i + 2].rect;
            if (a.w == a.h && a.w < 12 && b.y == a.y && c.y == a.y && b.w == a.w && c.w == a.w && b.x > a.x &&
                c.x > b.x)
                return true;
        }
        return false;
    }
    void click(tessel::Rect r) {
        const std::array<int32_t, 2> at = {r.x + r.w / 2, r.y + r.h / 2};
        frame({.mouse_pos = at});  // the window takes the hover,
        frame({.mouse_pos = at});  // then the button
        // Press and release land on separate frames, after the two frames that pass the hover from
        // window to button.
        frame({.mouse_pos = at, .pressed = {tessel::Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {tessel::Mouse_Button::Left}});
    }
};

// Two exporting nodes show the loading dots and a row each; with one node left, only its row
// shows. Cancel stops the run and performs force-play.
TEST_F(Progress_Window, SeveralNodesShowDotsAndARowEachAndCancelEndsTheRun) {
    auto* render = graph.add<nodes::Node_Render>();
    auto* vdb = graph.add<nodes::Node_Export_VDB>();
    exports.state.running = true;
    exports.state.render_nodes = {render->id};
    exports.state.vdb_nodes = {vdb->id};
    show();
    EXPECT_TRUE(dots_shown());
    EXPECT_EQ(icons, 2);  // one row, with its node type's icon, per node

    exports.state.vdb_nodes.clear();  // one node: its row, no dots
    show();
    EXPECT_FALSE(dots_shown());
    EXPECT_EQ(icons, 1);

    const std::vector<tessel::Rect> pressable = buttons();
    ASSERT_EQ(pressable.size(), 2u);
    click(pressable[0]);
    EXPECT_FALSE(exports.state.running);
    EXPECT_TRUE(tessel::shortcut_performed(h.ctx(), "force-play"));
}

// The second button toggles the project's playback while the export itself keeps running.
TEST_F(Progress_Window, TheSecondButtonPausesAndResumes) {
    auto* render = graph.add<nodes::Node_Render>();
    exports.state.running = true;
    exports.state.render_nodes = {render->id};
    project.playing = true;
    show();
    ASSERT_EQ(buttons().size(), 2u);
    click(buttons()[1]);
    EXPECT_FALSE(project.playing);
    click(buttons()[1]);
    EXPECT_TRUE(project.playing);
    EXPECT_TRUE(exports.state.running);
}

// The back end links the simulator's texture into the frame under an id of its own.
uint64_t linked_handle = 0;
// The texture_link callback is a captureless lambda, so it reports the handle it got through
// linked_handle and answers with this id.
constexpr tessel_renderer::Texture_Id linked_id = 42;

TEST_F(Progress_Window, ThePreviewDrawsTheCaptureLinkedByTheBackEnd) {
    // Starts from null_backend and swaps in only the link callback. Because this backend is a
    // local, the context is pointed back at null_backend before the test returns.
    tessel_renderer::Backend linking = tessel_renderer::null_backend;
    linking.texture_link = [](void*, uint64_t handle) {
        linked_handle = handle;
        return tessel_renderer::Texture_Id_Result{linked_id, true};
    };
    h.ctx()->renderer.backend = &linking;
    auto* render = graph.add<nodes::Node_Render>();
    render->export_mode = nodes::Export_Image_Mode::Sequence;
    render->sizes.sprite_size = {16, 9};
    exports.state.running = true;
    exports.state.render_nodes = {render->id};
    exports.state.preview_chain = std::make_unique<fumorant_simulator::Texture_Swap_Chain>();
    exports.state.preview_chain->current_handle = 7;  // a GL texture name, not a UI texture id
    show();
    size_t previews = 0;
    // Exactly one drawn primitive uses the id the back end returned, and the handle passed in was
    // the chain's current_handle.
    for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list()))
        if (p.texture == linked_id) ++previews;
    EXPECT_EQ(previews, 1u);
    EXPECT_EQ(linked_handle, 7u);
    exports.state.preview_chain->current_handle = 0;  // nothing for the cancel to delete
    h.ctx()->renderer.backend = &tessel_renderer::null_backend;
}

}  // namespace
}  // namespace fumorant2
