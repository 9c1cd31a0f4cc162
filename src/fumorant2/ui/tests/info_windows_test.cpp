// The Help menu's windows and the project notes: what a link in the notes may do, that the
// release notes open no project, that each window keeps its own scroll, the About box's
// "Close" and its picture's lifetime, and notices that name what the build links.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>

#include "fumorant2/ui/info_files.h"
#include "fumorant2/ui/info_windows.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/renderer/backend.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/tests/glyph_text.h"

namespace fumorant2 {
namespace {

using tessel_harness::Frame_Input;

// Hashed from the offset basis with no parent scope, so one title gives one id in open(),
// is_open() and the panel lookup, which hashes its child label under this id.
uint64_t window_id(std::string_view title) { return tessel::hash_label(tessel::FNV_OFFSET_BASIS, title); }

// Global because the hook set in the fixture is a lambda with no capture, and it can only reach
// state outside itself; the constructor clears it, so no test sees paths left by another.
std::vector<std::string> opened;  // what the open hook was asked to open

// The harness and the glyph reader live in unique_ptrs so a test can destroy them early. The
// picture test resets the reader first, because the reader was built over *h, and then the
// harness, to watch the texture go.
struct Info_Windows : ::testing::Test {
    std::unique_ptr<tessel_harness::Harness> h = std::make_unique<tessel_harness::Harness>();
    std::unique_ptr<tessel_harness::Glyph_Reader> reader = std::make_unique<tessel_harness::Glyph_Reader>(*h);
    Ui_Project project;
    App_Settings settings;
    Main_Ui ui;
    // Holds the window that asked for the hover in one frame, and frame() hands it to the next
    // frame. A widget is therefore hovered one frame after the pointer reaches it.
    tessel::Window* hover = nullptr;
    std::vector<tessel_harness::Glyph_Run> runs;

    // Window size and bounds are set to the harness's full size, so a centred window sits over the
    // middle of the screen; the scroll test points the mouse there.
    Info_Windows() {
        ui.project = &project;
        ui.settings = &settings;
        opened.clear();
        ui.hooks.open_project = [](Main_Ui*, std::string_view path) { opened.emplace_back(path); };
        ctx()->io.window_size = {tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
    }
    tessel::Context* ctx() { return h->ctx(); }

    // As the window-open request does it: made open, centred, on top.
    void open(std::string_view title) {
        // Clearing the rect and setting a pending Center anchor places the window fresh each time.
        // Taking z_index from the incremented top_z_index puts the window opened last over every
        // earlier one.
        tessel::Window* w = tessel::get_window_by_id(ctx(), window_id(title), 0);
        w->rect = {};
        w->open = true;
        w->z_index = ++ctx()->top_z_index;
        w->pending_position = true;
        w->pending_anchor = tessel::Anchor::Center;
    }
    bool is_open(std::string_view title) {
        tessel::Window* w = tessel::get_window_by_id(ctx(), window_id(title), tessel::No_Create);
        return w != nullptr && w->open;
    }
    // While unset, frame() draws every info window from the Main_Ui; once set, it draws only the
    // release notes window over this text, so a test chooses what the notes hold.
    std::optional<std::string_view> release_notes;  // draws only the release notes, over this text

    // The wheel is set before begin_frame so the frame sees it. The pending hover is cleared
    // before drawing, so only this frame's widgets can claim it. The glyph runs are read before
    // end_frame.
    void frame(const Frame_Input& input = {}, std::array<int32_t, 2> wheel = {}) {
        ctx()->io.scroll_delta = wheel;
        h->begin_frame(input);
        if (hover != nullptr) ctx()->hover_window = hover;
        ctx()->pending_hover_window = nullptr;
        if (release_notes)
            ui_release_notes_window(ctx(), *release_notes);
        else
            ui_info_windows(ctx(), &ui);
        hover = ctx()->pending_hover_window;
        runs = reader->runs();
        h->end_frame();
    }
    void show() {
        // Three frames: a window takes its place and size over its first frames, and glyph
        // positions are read only after that.
        for (int i = 0; i < 3; ++i) frame();  // a window takes its place and size in its first frames
    }
    // The two frames of hovering come first, because the hover lags a frame behind the pointer.
    // The press and the release fall in separate frames, and the last frame lets the click take
    // effect.
    void click(std::array<int32_t, 2> at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {tessel::Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {tessel::Mouse_Button::Left}});
        frame({.mouse_pos = at});
    }
    // A click on the first glyph run that reads `text`.
    void click_text(std::string_view text) {
        show();
        for (const tessel_harness::Glyph_Run& run : runs)
            if (run.text == text) return click({int32_t(run.x) + 3, int32_t(run.y) + 3});
        // ADD_FAILURE rather than an assertion, so the test goes on and its later expectations
        // still report.
        ADD_FAILURE() << "no text " << text;
    }
};

TEST_F(Info_Windows, LinksInProjectNotesOpenProjectsAndPerformOnlyAllowedCommands) {
    // Only "pause" may be performed from a link outside the program, so the force-quit link below
    // must do nothing.
    ctx()->hooks.outside_link_commands = {"pause"};
    project.notes_text = "Fire study\nproject://p.fumo\nshortcut://force-quit\nshortcut://pause";
    open("Project Notes");
    click_text("project://p.fumo");
    EXPECT_EQ(opened, std::vector<std::string>{"p.fumo"});

    click_text("shortcut://force-quit");
    EXPECT_FALSE(tessel::shortcut_performed(ctx(), "force-quit")) << "notes from a file may not quit the program";
    click_text("shortcut://pause");
    EXPECT_TRUE(tessel::shortcut_performed(ctx(), "pause"));
    // The two shortcut links reached no project hook; the count is still the one project link.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(Info_Windows, EmptyNotesGiveAnEmptyPanel) {
    open("Project Notes");
    show();
    const auto texts = [&] {
        std::vector<std::string> out;
        for (const tessel_harness::Glyph_Run& run : runs) out.push_back(run.text);
        return out;
    };
    // The baseline is whatever the window draws with empty notes, which is only its title bar.
    // Adding one line of notes must add exactly one run after it.
    std::vector<std::string> expected = texts();  // the window's title bar
    project.notes_text = "Some words";
    show();
    expected.push_back("Some words");
    EXPECT_EQ(texts(), expected) << "the panel held nothing before";
}

TEST_F(Info_Windows, AProjectLinkInTheReleaseNotesOpensNothing) {
    // Checks the shipped file itself, apart from the text drawn below.
    EXPECT_TRUE(info_file_text("release_notes.md").starts_with("# 1.2.9")) << "newest release first";
    release_notes = "# 1.0\nproject://p.fumo";
    open("Release Notes");
    click_text("project://p.fumo");
    // The same link that opens a project from the project notes reaches no hook here.
    EXPECT_TRUE(opened.empty());
}

TEST_F(Info_Windows, TheNoticesAndTheReleaseNotesScrollApart) {
    open("Release Notes");
    // Opened second, it gets the higher z_index, and both are centred, so the screen's centre lies
    // over both windows.
    open("3rd Party Licenses");  // on top, centred over the release notes
    show();
    const std::array<int32_t, 2> centre{tessel_harness::Harness::WIDTH / 2, tessel_harness::Harness::HEIGHT / 2};
    frame({.mouse_pos = centre});
    frame({.mouse_pos = centre});
    // The wheel moves only in the third frame, after two frames at the centre let the hover settle
    // on the top window.
    frame({.mouse_pos = centre}, {0, -3});
    // The platform's frame step moves the panel the wheel went to.
    const auto panel = [&](std::string_view title) {
        // Both windows use the same child label, "#release_notes_body", so their panels differ
        // only by the window id it is hashed under.
        return tessel::get_panel_by_id(ctx(), tessel::hash_label(window_id(title), "#release_notes_body"));
    };
    EXPECT_NE(panel("3rd Party Licenses"), panel("Release Notes"));
    EXPECT_EQ(ctx()->scroll_target, panel("3rd Party Licenses"));
}

// Finds the button through the lookup instead of the glyph reader. The lookup gives the rect of
// the text "Close", and its centre is clicked.
TEST_F(Info_Windows, AboutsCloseClosesIt) {
    open("About");
    show();
    const tessel::Lookup_Item* close = nullptr;
    h->begin_frame({});
    // Made active before drawing, so this frame's items are recorded.
    ctx()->lookup = {.active = true};
    ui_info_windows(ctx(), &ui);
    for (const tessel::Lookup_Item& item : ctx()->lookup.items)
        if (item.type == tessel::Lookup_Item_Type::Text && item.str == "Close") close = &item;
    ASSERT_NE(close, nullptr);
    // Computed before end_frame, because close points into this frame's lookup items.
    const std::array<int32_t, 2> at{close->rect.x + close->rect.w / 2, close->rect.y + close->rect.h / 2};
    h->end_frame();
    click(at);
    EXPECT_FALSE(is_open("About"));
}

// The null back end, counting the textures made and destroyed.
int textures_made = 0, textures_destroyed = 0;
// Only its address is used: a non-null pointer handed out as the one texture, which
// texture_destroy then recognises.
char texture_placeholder;
// A copy of the null back end with its texture hooks replaced. The counters are globals because
// these lambdas capture nothing. Any texture made at a size other than 1282 by 706 fails the test.
const tessel_renderer::Backend counting_backend = [] {
    tessel_renderer::Backend b = tessel_renderer::null_backend;
    b.texture_create = [](void*, const tessel_renderer::Image& image, tessel_renderer::Texture_Filter,
                          tessel_renderer::Texture_Wrap, std::string_view,
                          const std::source_location&) -> tessel_renderer::Texture_Result {
        ++textures_made;
        EXPECT_EQ(image.width, 1282);
        EXPECT_EQ(image.height, 706);
        return {reinterpret_cast<tessel_renderer::Texture*>(&texture_placeholder), true};
    };
    b.texture_destroy = [](void*, tessel_renderer::Texture* texture) {
        if (texture == reinterpret_cast<tessel_renderer::Texture*>(&texture_placeholder)) ++textures_destroyed;
    };
    return b;
}();

// Six frames with the About box open must make the texture exactly once and destroy none.
TEST_F(Info_Windows, TheAboutPictureIsMadeOnceAndReleasedWithTheContext) {
    ctx()->renderer.backend = &counting_backend;
    textures_made = textures_destroyed = 0;
    open("About");
    show();
    show();
    EXPECT_EQ(textures_made, 1);
    EXPECT_EQ(textures_destroyed, 0);
    // The reader goes first because it refers to the harness; destroying the harness then releases
    // the texture.
    reader.reset();
    h.reset();
    EXPECT_EQ(textures_destroyed, 1);
}

TEST(Third_Party_Notices, TheHeadingsAreTheLinkedLibraries) {
    std::ifstream list(FUMO_LINKED_LIBRARIES_LIST);
    ASSERT_TRUE(list) << FUMO_LINKED_LIBRARIES_LIST;
    std::vector<std::string> expected;
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') expected.push_back(line.substr(0, line.rfind(' ')));
    const std::vector<std::string_view> headings = notice_headings(info_file_text("third_party_notices.txt"));
    EXPECT_EQ(std::vector<std::string>(headings.begin(), headings.end()), expected);
}

}  // namespace
}  // namespace fumorant2
