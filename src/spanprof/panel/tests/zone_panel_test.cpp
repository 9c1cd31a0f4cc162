// The zone panel on the headless harness: bars placed inside their parents, the "Up Parent"
// button, clicks, the tooltip's figures, the bar colours and Ctrl+click's editor.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "spanprof/panel/zone_panel.h"
#include "taskpool/taskpool.h"
#include "tessel/harness/harness.h"
#include "tessel/shortcuts.h"
#include "testsupport/eventually.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"
#include "vfsys/startup.h"

namespace {

using spanprof::Event_Kind;
using tessel::Rect;
using tessel_harness::Harness;

// A private profiler with one folded frame: "Main Loop" holding "UI: Main" and the GPU
// block "Render UI".
struct Frame_Of_Zones {
    // owner is declared before p and p before view, so the profiler exists before p binds to it
    // and view takes its address.
    std::unique_ptr<spanprof::Profiler> owner = std::make_unique<spanprof::Profiler>();
    spanprof::Profiler& p = *owner;
    spanprof::Zone_History_Map history;
    spanprof::Zone_View view{&history, false, &p};

    Frame_Of_Zones() {
        // Recording must be on before push_event, or the events are not buffered.
        spanprof::init_global_state(p, spanprof::RECORDING);
        spanprof::push_event(p, Event_Kind::Begin_Block, "Main Loop");
        spanprof::push_event(p, Event_Kind::Begin_Block, "UI: Main");
        spanprof::push_event(p, Event_Kind::End_Block, "");
        spanprof::push_event(p, Event_Kind::Begin_OpenGL_Block, "Render UI");
        spanprof::push_event(p, Event_Kind::End_OpenGL_Block, "");
        spanprof::push_event(p, Event_Kind::End_Block, "");
        spanprof::push_event(p, Event_Kind::Frame_Marker, "Frame Marker");
        // The frame marker closes the frame, so latest names it after this fold.
        spanprof::fold_frame(p);
    }
    // Events come from the test's thread only, so the latest frame has a single root.
    spanprof::Profile_Node* top() { return &p.frames[size_t(p.latest)].roots->top; }
    spanprof::Profile_Node* main_loop() { return top()->first_child; }
    spanprof::Profile_Node* ui_main() { return main_loop()->first_child; }
    // "UI: Main" is the first child of "Main Loop" and "Render UI" the second and last.
    spanprof::Profile_Node* render_ui() { return main_loop()->last_child; }

    // Main Loop over 0..1000 ns, its children at fixed places, so bars land on known pixels.
    void place() {
        spanprof::Profile_Node* m = main_loop();
        // Only the zone times are replaced; the tree built by the fold stays as it is.
        m->begin = 0, m->end = m->duration = 1000;
        ui_main()->begin = 0, ui_main()->end = ui_main()->duration = 500;
        render_ui()->begin = 500, render_ui()->end = 1000, render_ui()->duration = 500;
    }
};

// Rect items are skipped so that only text items with that exact string count.
std::vector<const tessel::Lookup_Item*> texts(Harness& h, std::string_view text) {
    std::vector<const tessel::Lookup_Item*> out;
    for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
        if (item.type != tessel::Lookup_Item_Type::Rect && item.str == text) out.push_back(&item);
    return out;
}

// One frame that draws the tree from `item`; returns the clicked id.
uint64_t draw(Harness& h, Frame_Of_Zones& z, spanprof::Zone_Item item, const tessel_harness::Frame_Input& input,
              int32_t* bottom = nullptr) {
    h.begin_frame(input);
    // Lookup is switched on and emptied each frame, so texts() sees only what this frame drew.
    h.ctx()->lookup.active = true;
    h.ctx()->lookup.items.clear();
    uint64_t clicked = 0;
    const int32_t y = spanprof::draw_zone_tree(h.ctx(), item, z.view, &clicked);
    if (bottom != nullptr) *bottom = y;
    h.end_frame();
    return clicked;
}

TEST(Zone_Panel, ChildrenStayInsideTheirParentsBar) {
    spanprof::Profile_Node parent, child;
    const Rect bar{100, 10, 400, 20};
    const struct {
        const char* what;
        int64_t parent_begin, parent_end, child_begin, child_duration;
        Rect expected;
    } cases[] = {
        {"inside", 1000, 2000, 1250, 500, {200, 32, 200, 20}},
        {"starts before its parent", 1000, 2000, 900, 100, {100, 32, 40, 20}},
        {"longer than its parent", 1000, 2000, 1000, 5000, {100, 32, 400, 20}},
        {"a zero-length parent spans 1 ns", 1000, 1000, 1000, 3, {100, 32, 400, 20}},
        {"starts after its parent ended", 1000, 2000, 2500, 10, {500, 32, 4, 20}},
    };
    for (const auto& c : cases) {
        parent.begin = c.parent_begin, parent.end = c.parent_end;
        child.begin = c.child_begin, child.duration = c.child_duration;
        // With divider 2, y is 10 + 20 + 2 = 32. In "inside", the offset 250 of 1000 ns gives 100
        // px, so x is 200, and the length 500 gives 200 px. In "starts after its parent ended",
        // the offset 1500 clamps to the whole bar, so x is 500, and the length 10 gives 4 px.
        EXPECT_EQ(spanprof::child_bar(parent, bar, child, 2), c.expected) << c.what;
    }
}

TEST(Zone_Panel, AnInvisibleRootsChildrenFormRowZeroWithTheUpParentButtonWhileFocused) {
    Harness h;
    Frame_Of_Zones z;
    z.place();
    const int32_t divider = h.ctx()->style.size(tessel::Size_Id::Divider);
    for (bool focused : {false, true}) {
        SCOPED_TRACE(focused);
        z.view.focused = focused;
        int32_t bottom = 0;
        // The thread's root, not drawn; "Main Loop" on row 0 and its children on row 1.
        spanprof::Profile_Node* top = z.top();
        // The top node spans the same 0..1000 ns as "Main Loop", so "Main Loop" fills the row.
        top->begin = 0, top->end = 1000;
        // The pointer at (0, 590) lies outside every bar, so no hover or click interferes.
        draw(h, z, {top, {100, 100, 600, 24}, -1}, {.mouse_pos = {0, 590}}, &bottom);
        const auto main_loop = texts(h, "Main Loop");
        ASSERT_EQ(main_loop.size(), 1u);
        EXPECT_EQ(main_loop[0]->rect.y, 100 + 24 + divider);
        ASSERT_EQ(texts(h, "UI: Main").size(), 1u);
        EXPECT_EQ(texts(h, "UI: Main")[0]->rect.y, 100 + 2 * (24 + divider));
        // The deepest bars, "UI: Main" and "Render UI", sit on row 1, so that row's y is the
        // returned bottom.
        EXPECT_EQ(bottom, 100 + 2 * (24 + divider));
        // Only the depth-0 bar has the button, square at its left, and only while a zone
        // is focused.
        const Rect button{100 - 24 - 4, main_loop[0]->rect.y, 24, 24};
        // The button is found by its exact rectangle among the Rect lookup items.
        int buttons = 0;
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            buttons += item.type == tessel::Lookup_Item_Type::Rect && item.rect == button;
        EXPECT_EQ(buttons, focused ? 1 : 0);
    }
}

TEST(Zone_Panel, UpParentPerformsItsCommand) {
    Harness h;
    Frame_Of_Zones z;
    // The up button is drawn only while focused.
    z.view.focused = true;
    const spanprof::Zone_Item item{z.main_loop(), {200, 100, 400, 24}, 0};
    // The centre of the button rectangle {172, 100, 24, 24}: x is 200 - 24 - 4 + 12 = 184, y is
    // 100 + 12 = 112.
    const std::array<int32_t, 2> arrow{200 - 24 - 4 + 12, 112};
    draw(h, z, item, {.mouse_pos = arrow});
    draw(h, z, item, {.mouse_pos = arrow, .pressed = {tessel::Mouse_Button::Left}});
    // Pressing alone does not perform the command.
    EXPECT_FALSE(tessel::shortcut_performed(h.ctx(), spanprof::UP_PARENT_COMMAND));
    const uint64_t clicked = draw(h, z, item, {.mouse_pos = arrow, .released = {tessel::Mouse_Button::Left}});
    EXPECT_TRUE(tessel::shortcut_performed(h.ctx(), spanprof::UP_PARENT_COMMAND));
    // Hitting the button reports no zone click.
    EXPECT_EQ(clicked, 0u);
}

TEST(Zone_Panel, ClickingABarReportsItsInstanceId) {
    Harness h;
    Frame_Of_Zones z;
    z.place();
    // Depth 1 draws the bar without the up button.
    const spanprof::Zone_Item item{z.main_loop(), {100, 100, 400, 24}, 1};
    // "Render UI" sits in the right half of the row below.
    const std::array<int32_t, 2> at{450, 100 + 24 + h.ctx()->style.size(tessel::Size_Id::Divider) + 10};
    // Hovering first, then pressing and releasing on later frames, makes one click.
    draw(h, z, item, {.mouse_pos = at});
    draw(h, z, item, {.mouse_pos = at, .pressed = {tessel::Mouse_Button::Left}});
    EXPECT_EQ(draw(h, z, item, {.mouse_pos = at, .released = {tessel::Mouse_Button::Left}}), z.render_ui()->instance_id);
    // A frame with no press or release reports no click.
    EXPECT_EQ(draw(h, z, item, {.mouse_pos = at}), 0u);
}

TEST(Zone_Panel, TooltipRowsAndFigures) {
    Frame_Of_Zones z;
    spanprof::Zone_History ms_samples;
    for (int64_t ms : {1, 2, 3}) {
        // The index moves before each write, so the newest sample sits at index, where zone_stats
        // starts reading back.
        ms_samples.index = (ms_samples.index + 1) % spanprof::HISTORY_SAMPLES;
        ms_samples.count += 1;
        ms_samples.cpu_ns[ms_samples.index] = ms * 1'000'000;
    }
    std::array<spanprof::Tooltip_Row, 7> rows;
    auto labels = [&](size_t n) {
        std::vector<std::string_view> out;
        for (size_t i = 0; i < n; ++i) out.push_back(rows[i].label);
        return out;
    };
    const std::vector<std::string_view> cpu_labels = {"Event", "CPU", "Mean CPU", "Location", "Procedure"};
    const std::vector<std::string_view> gpu_labels = {"Event", "GPU", "Mean GPU", "CPU", "Mean CPU", "Location",
                                                      "Procedure"};
    // A CPU block gets five rows.
    EXPECT_EQ(labels(spanprof::zone_tooltip_rows(*z.ui_main(), &ms_samples, rows)), cpu_labels);
    EXPECT_EQ(rows[0].value, "UI: Main");
    // Samples 1, 2 and 3 ms give a mean of 2 ms and a deviation of sqrt((1 + 0 + 1) / 3) ms, about
    // 0.816 ms.
    EXPECT_EQ(rows[2].value, "2.000 ± 0.816 ms");
    // The location is where push_event was called in this file, taken from the default
    // source_location.
    EXPECT_NE(rows[3].value.find("zone_panel_test.cpp("), std::string::npos);
    // A GPU block gets seven rows.
    EXPECT_EQ(labels(spanprof::zone_tooltip_rows(*z.render_ui(), nullptr, rows)), gpu_labels);
    // With no history, both means read 0.
    EXPECT_EQ(rows[2].value, "0.000 ± 0.000 ms");
    EXPECT_EQ(rows[4].value, "0.000 ± 0.000 ms");
    // A history that holds no sample yet divides by nothing.
    const spanprof::Zone_History empty;
    EXPECT_EQ(spanprof::format_mean(spanprof::zone_stats(&empty, true)), "0.000 ± 0.000 ms");
    // 1'500'000'001 ns is split into 1 whole second and 500'000'001 ns, which gives 1500.000001
    // ms, printed to three decimals.
    EXPECT_EQ(spanprof::format_ms(1'500'000'001), "1500.000 ms");
}

TEST(Zone_Panel, HoveringABarShowsItsTooltip) {
    Harness h;
    Frame_Of_Zones z;
    const spanprof::Zone_Item item{z.ui_main(), {100, 100, 400, 24}, 1};
    const tessel_renderer::Color dim = h.ctx()->style.color(tessel::Color_Id::Text_Dim);
    draw(h, z, item, {.mouse_pos = {300, 110}});
    // The first hovering frame shows no dim label text yet.
    EXPECT_EQ(tessel_harness::count_glyphs(*h.draw_list(), dim), 0);
    // Hovering again with one second of elapsed time.
    draw(h, z, item, {.mouse_pos = {300, 110}, .dt = 1.0});
    draw(h, z, item, {.mouse_pos = {300, 110}});
    // The row labels, dim (the test font's wide glyphs shorten the longer ones).
    EXPECT_GE(tessel_harness::count_glyphs(*h.draw_list(), dim), 5 + 3);
}

TEST(Zone_Panel, BarColoursFollowTheirKey) {
    const struct {
        uint64_t key;
        tessel_renderer::Color color;
    } cases[] = {
        {0, {0x78, 0x90, 0x9C, 0x66}},
        {16, {0xEF, 0x53, 0x50, 0x66}},              // the last colour blends towards the first
        {0x8003, {109, 97, 193, 0x66}},              // 12 and 13, half way
        {0x4001, {187, 69, 171, 0x66}},             // 14 and 15, a quarter of the way
    };
    for (const auto& c : cases) {
        // For key 0x8003, 32771 % 17 is 12 and byte 1 is 0x80, so t is 0.5. Red is (0x5C + 0x7E) /
        // 2 = 109.
        const tessel_renderer::Color got = spanprof::zone_color(c.key);
        EXPECT_EQ(std::tuple(got.r, got.g, got.b, got.a), std::tuple(c.color.r, c.color.g, c.color.b, c.color.a))
            << std::hex << c.key;
    }
    // The bar is drawn in its key's colour.
    Harness h;
    Frame_Of_Zones z;
    draw(h, z, {z.ui_main(), {100, 100, 400, 24}, 1}, {.mouse_pos = {0, 590}});
    const tessel_renderer::Color want = spanprof::zone_color(z.ui_main()->zone_key);
    // The bar may be drawn as a rounded or a plain rectangle, so both record kinds are counted,
    // matched on colour and the 400 px width.
    int bars = 0;
    for (const auto& r : tessel_harness::drawn<tessel_renderer::Rect_Rounded_Record>(*h.draw_list(),
                                                                                    tessel_renderer::Prim_Kind::Rect_Rounded))
        bars += r.color.r == want.r && r.color.g == want.g && r.color.b == want.b && r.size.x == 400;
    for (const auto& r :
         tessel_harness::drawn<tessel_renderer::Rect_Record>(*h.draw_list(), tessel_renderer::Prim_Kind::Rect))
        bars += r.color.r == want.r && r.color.g == want.g && r.color.b == want.b && r.size.x == 400;
    // Exactly one 400 px bar in that colour: the bar of "UI: Main" itself.
    EXPECT_EQ(bars, 1);
}

struct Editor : ::testing::Test {
    testsupport::Temp_Dir dir;
    taskpool::Context pool;
    vfsys::Context fs;
    Editor() {
        taskpool::init(&pool);
        vfsys::Init_Options options;
        // The vfsys context is set up with MEM and POSIX_PROCESS flags.
        options.flags = {vfsys::Init_Flag::MEM, vfsys::Init_Flag::POSIX_PROCESS};
        options.taskpool_ctx = &pool;
        EXPECT_TRUE(vfsys::init(&fs, options));
    }
    ~Editor() override {
        // Unsetting the variable keeps the script path from reaching later tests.
        unsetenv("FUMORANT_ZONE_EDITOR");
        vfsys::fini(&fs);
        taskpool::fini(&pool);
    }
    // Ctrl+click on the bar of "UI: Main".
    void ctrl_click() {
        Harness h;
        // Ctrl+click reaches vfsys through the context.
        h.ctx()->vfsys_ctx = &fs;
        Frame_Of_Zones z;
        const spanprof::Zone_Item item{z.ui_main(), {100, 100, 400, 24}, 1};
        const std::vector<tessel::Modifier_Key> ctrl = {tessel::Modifier_Key::Ctrl};
        // Hover, press and release on three frames, all with Ctrl held.
        draw(h, z, item, {.mouse_pos = {300, 110}, .modifiers = ctrl});
        draw(h, z, item, {.mouse_pos = {300, 110}, .pressed = {tessel::Mouse_Button::Left}, .modifiers = ctrl});
        draw(h, z, item, {.mouse_pos = {300, 110}, .released = {tessel::Mouse_Button::Left}, .modifiers = ctrl});
        // The expected argument, "file:line" of the zone's source location.
        place = std::string(z.ui_main()->event.location.file_name()) + ":" +
                std::to_string(z.ui_main()->event.location.line());
    }
    std::string place;
};

TEST_F(Editor, CtrlClickStartsTheEditorOnTheSourceLine) {
    const std::string script = dir.file("editor.sh"), record = dir.file("record");
    {
        std::ofstream out(script);
        // The script writes the argument count and each argument on a line to a .part file, then
        // renames it. The record therefore appears complete, and the poll below never reads a
        // half-written file.
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << record << ".part\"\nmv \"" << record << ".part\" \""
            << record << "\"\n";
    }
    // owner_all makes the script executable.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    setenv("FUMORANT_ZONE_EDITOR", script.c_str(), 1);
    testsupport::Log_Capture log;
    ctrl_click();
    EXPECT_TRUE(log.has(runtime::Log_Level::Info, "Spawning: [\"" + place + "\"]")) << log.all();
    // The editor runs detached, so the test polls until the record exists.
    ASSERT_TRUE(testsupport::eventually([&] { return std::filesystem::exists(record); }));
    std::ifstream in(record);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    // Exactly one argument, the place unsplit, as passed with no shell in between.
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, place);
}

TEST_F(Editor, AMissingEditorOnlyLogs) {
    // A path that does not exist.
    setenv("FUMORANT_ZONE_EDITOR", dir.file("no such editor").c_str(), 1);
    testsupport::Log_Capture log;
    ctrl_click();
    // Only the attempt is logged; the test checks that and that nothing else is asserted.
    EXPECT_TRUE(log.contains("Spawning: ")) << log.all();
}

}  // namespace
