// The Profiler window on the headless harness over a synthetic frame: which frame is
// shown, the offset field, focus and "Up Parent", the sections a focus leaves, GPU bars
// placed within their parents, and the pause bit.

#include "fumorant2/ui/profiler_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/ui/main_ui.h"
#include "profiler_frame_fixture.h"
#include "spanprof/panel/zone_panel.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"

namespace fumorant2 {
namespace {

using tessel::Mouse_Button;
using Point = std::array<int32_t, 2>;

TEST(Profiler_Window, ShownFrameStepsBackNoFurtherThanTheOldest) {
    spanprof::Profiler p;
    // Every slot gets a nonzero number, so each slot counts as a recorded frame.
    for (int32_t i = 0; i < spanprof::FRAME_COUNT; ++i) p.frames[size_t(i)].number = 1000 + i;
    struct Case {
        int32_t latest, oldest;
        uint32_t offset;
        int32_t shown;
    };
    // Steps back from latest by offset, wrapping around the ring, and never past oldest: 5 - 100
    // stops at 0, and 1 - 3 wraps to 126, which fits a ring of 128; from 1 back to oldest 100
    // takes 29 steps, so an offset of 62 shows frame 100.
    const Case cases[] = {
        {5, 0, 0, 5},    {5, 0, 3, 2},      {5, 0, 100, 0},
        {1, 100, 3, 126}, {1, 100, 20, 109}, {1, 100, 62, 100},
    };
    for (const Case& c : cases) {
        p.latest = c.latest, p.read_index = c.oldest;
        EXPECT_EQ(profiler_shown_frame(p, c.offset), &p.frames[size_t(c.shown)]) << c.latest << " " << c.offset;
    }
    // A frame number of 0 marks an unrecorded slot, and the shown frame is then null.
    p.frames[2].number = 0;
    p.latest = 2;
    EXPECT_EQ(profiler_shown_frame(p, 0), nullptr);
}

// Drives profiler_window alone over the synthetic frame, in the same frame-by-frame manner as the
// Preferences fixture.
struct Window_Frames : ::testing::Test {
    tessel_harness::Harness h;
    Synthetic_Frame z;
    Main_Ui ui;
    tessel::Window* next_hover = nullptr;

    // One frame of the window; the window that offered itself under the mouse takes the
    // hover next frame, as the window system does.
    void frame(const tessel_harness::Frame_Input& input, std::u32string typed = {}) {
        h.begin_frame(input);
        tessel::Context* c = h.ctx();
        c->lookup.active = true;
        c->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        if (next_hover != nullptr) c->hover_window = next_hover;
        c->pending_hover_window = nullptr;
        c->io.text.assign(typed.begin(), typed.end());
        tessel::Window* w = tessel::get_window_by_id(c, tessel::get_id(c, "Profiler"), 0);  // "toggle-profiler"
        // A window not yet laid out has a zero width; it is given the harness's full size so that
        // its contents have room to be drawn.
        if (w->rect.w == 0) w->rect = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        profiler_window(c, &ui, &z.state);
        next_hover = c->pending_hover_window;
        h.end_frame();
        c->io.text.clear();
    }
    void settle() {
        frame({.mouse_pos = {1, 1}});
        frame({.mouse_pos = {1, 1}});
    }
    std::vector<tessel::Lookup_Item> texts(std::string_view text) {
        std::vector<tessel::Lookup_Item> out;
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Text && item.str == text) out.push_back(item);
        return out;
    }
    size_t count_containing(std::string_view part) {
        size_t n = 0;
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Text && item.str.find(part) != std::string::npos) ++n;
        return n;
    }
    Point centre_of(std::string_view text) {
        const std::vector<tessel::Lookup_Item> found = texts(text);
        EXPECT_FALSE(found.empty()) << text;
        if (found.empty()) return {-10, -10};
        return {found[0].rect.x + found[0].rect.w / 2, found[0].rect.y + found[0].rect.h / 2};
    }
    // The field drawn next after a label, on its row.
    Point field_right_of(std::string_view label) {
        // Searches the lookup items in draw order from the label onward, and takes the first
        // rectangle to its right whose vertical span holds the label's centre.
        const Point l = centre_of(label);
        bool after = false;
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items) {
            after = after || (item.type == tessel::Lookup_Item_Type::Text && item.str == label);
            if (after && item.type == tessel::Lookup_Item_Type::Rect && item.rect.x > l[0] && item.rect.y <= l[1] &&
                l[1] < item.rect.y + item.rect.h)
                return {item.rect.x + item.rect.w / 2, l[1]};
        }
        ADD_FAILURE() << "no field right of " << label;
        return {-10, -10};
    }
    void click(std::string_view text) { click(centre_of(text)); }
    void click(Point at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
        frame({.mouse_pos = at});  // what the click changed, drawn
    }
    // The top-level zone, the one with no parent, of the given thread, reached through its Root's
    // thread record; 0 if there is none.
    uint64_t root_id(uint32_t thread) {
        for (const auto& [id, node] : z.state.frame_zones)
            if (node->parent == nullptr && node->thread->thread->thread_id == thread) return id;
        return 0;
    }
};

TEST_F(Window_Frames, OffsetFieldStoresOnlyEditsWithinItsRange) {
    settle();
    // The offset stays at 0 until an edit stores one.
    EXPECT_EQ(z.state.view_offset, 0u);  // shown as it is until edited
    // Typed values are held to the field's range: 100 is stored as 62 and 1 as 4.
    for (const auto& [typed, stored] : {std::pair{U"100", 62u}, std::pair{U"1", 4u}}) {
        // Looked up again on each pass because settle redraws the window.
        const Point field = field_right_of("Viewing Frame Offset");
        frame({.mouse_pos = field});
        frame({.mouse_pos = field, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}});
        frame({.mouse_pos = field, .keys_pressed = {tessel::Key::A}, .modifiers = {tessel::Modifier_Key::Ctrl}});
        frame({.mouse_pos = field}, typed);
        frame({.mouse_pos = field, .keys_pressed = {tessel::Key::Return}});
        EXPECT_EQ(z.state.view_offset, stored);
        settle();
    }
}

TEST_F(Window_Frames, FocusResetAndUpParent) {
    settle();
    // "Reset" is drawn only while a zone is focused.
    EXPECT_TRUE(texts("Reset").empty());
    click("UI: Main");
    EXPECT_EQ(z.state.focus_zone, z.ui_main->instance_id);
    EXPECT_FALSE(z.state.focus_gpu);
    EXPECT_EQ(texts("Reset").size(), 1u);
    // A CPU focus leaves one CPU section: no GPU section, no other thread.
    EXPECT_EQ(texts("CPU").size(), 1u);
    EXPECT_TRUE(texts("GPU").empty());
    EXPECT_TRUE(texts("Worker").empty());
    click("Reset");
    EXPECT_EQ(z.state.focus_zone, 0u);

    struct Case {
        spanprof::Profile_Node* from;
        bool gpu;
        uint64_t to;
    };
    // "Up Parent" moves from a CPU zone to its parent, from a thread's top node to no focus, and
    // from a GPU zone to the nearest GPU block above it or else to the thread's topmost zone.
    const Case cases[] = {
        {z.main_loop, false, root_id(7)},
        {&z.roots.front().top, false, 0},
        {z.blit, true, z.render_ui->instance_id},
        {z.render_ui, true, root_id(7)},  // no GPU block above: the topmost zone
    };
    for (const Case& c : cases) {
        z.state.focus_zone = c.from->instance_id;
        z.state.focus_gpu = c.gpu;
        // The shortcut only takes effect during the next drawn frame.
        tessel::perform_shortcut(h.ctx(), spanprof::UP_PARENT_COMMAND);
        frame({.mouse_pos = {1, 1}});
        EXPECT_EQ(z.state.focus_zone, c.to) << c.from->event.name();
    }
}

TEST_F(Window_Frames, GpuHeadersShowTheirDurationOnlyWhilePaused) {
    settle();
    // The CPU section header shows the frame's 1 ms; 0.400 ms is the GPU span of "Render UI", 5.0
    // to 5.4 ms.
    EXPECT_EQ(texts("1.000 ms    ID: 7").size(), 1u);  // the CPU section
    EXPECT_EQ(count_containing("ID: 9"), 1u);
    EXPECT_TRUE(texts("0.400 ms    ID: 7").empty());

    z.profiler->state_flags = spanprof::RECORDING | spanprof::GL_DEBUG_GROUPS | 0x80;
    // Looked up once, because the button's text changes after the first click.
    const Point pause = centre_of("Pause");  // "Resume" takes the same cell
    click(pause);
    // The click sets only the PAUSED bit, and the second click clears only that bit; every other
    // bit set above stays as it was.
    EXPECT_EQ(z.profiler->state_flags.load(), spanprof::RECORDING | spanprof::GL_DEBUG_GROUPS | 0x80 | spanprof::PAUSED);
    EXPECT_EQ(texts("0.400 ms    ID: 7").size(), 1u);
    EXPECT_EQ(count_containing("ID: 9"), 1u);  // a thread without GPU blocks shows none
    click(pause);
    EXPECT_EQ(z.profiler->state_flags.load(), spanprof::RECORDING | spanprof::GL_DEBUG_GROUPS | 0x80);
}

TEST_F(Window_Frames, GpuBarsStayInsideTheirParents) {
    // The 400-pixel bar stands for the parent's 0.4 ms GPU span, so one pixel is 1000 ns: "Blit"
    // at 5.1 to 5.2 ms lands 100 pixels in and is 100 wide.
    const tessel::Rect bar{100, 100, 400, 20};
    const int32_t divider = h.ctx()->style.size(tessel::Size_Id::Divider);
    struct Case {
        const char* what;
        int64_t start, stop;
        tessel::Rect expected;
    };
    // "Render UI" spans 5.0 to 5.4 ms of the GPU clock.
    const Case cases[] = {
        {"inside", 5'100'000, 5'200'000, {200, 100 + 20 + divider, 100, 20}},
        {"starts before its parent", 4'900'000, 5'000'000, {100, 100 + 20 + divider, 100, 20}},
        {"longer than its parent", 5'000'000, 6'000'000, {100, 100 + 20 + divider, 400, 20}},
    };
    for (const Case& c : cases) {
        // The duration is kept equal to stop minus start, as the synthetic frame builds it.
        z.blit->gpu_start = c.start, z.blit->gpu_stop = c.stop, z.blit->gpu_duration = c.stop - c.start;
        h.begin_frame({.mouse_pos = {1, 1}});
        h.ctx()->lookup.active = true;
        uint64_t clicked = 0;
        // Draws only the GPU zone tree for "Render UI" inside one bare frame, with lookup
        // recording on so that its texts and rectangles can be found afterwards.
        profiler_gpu_zone_tree(h.ctx(), &z.state, z.render_ui, bar, 0, {}, &clicked);
        h.end_frame();
        const std::vector<tessel::Lookup_Item> blit = texts("Blit");
        ASSERT_EQ(blit.size(), 1u) << c.what;
        // The bar's background is drawn over exactly its rectangle.
        const auto& items = h.ctx()->lookup.items;
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const tessel::Lookup_Item& item) {
            return item.type == tessel::Lookup_Item_Type::Rect && item.rect == c.expected;
        })) << c.what;
    }
}

}  // namespace
}  // namespace fumorant2
