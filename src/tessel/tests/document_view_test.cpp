/*
 * Renders small documents with document_view in a harness frame and checks how each line kind is
 * drawn and what clicking a link does. The checks read the glyph runs and the Dimmer-coloured
 * rectangles of each frame. SetUp gives the heading font slots their own sizes so a run's font
 * pointer names its slot, and points the open_url hook at the opened vector so that external links
 * can be counted. frame draws one full frame and returns whatever the document returned. click
 * draws once to find a run, then replays hover, press, release and hover over it. Context settings
 * such as outside_link_commands carry across frames and cases.
 */
#include "tessel/document_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "glyph_text.h"
#include "tessel/harness/harness.h"
#include "tessel/renderer/font.h"
#include "tessel/shortcuts.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Glyph_Reader;
using tessel_harness::Glyph_Run;

class Document_View : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.font_loaded());
        // Each heading slot gets the harness font at a size of its own, so that runs name their slot.
        tessel_renderer::Font* base = ctx()->style.font(Font_Id::Font);
        const std::pair<Font_Id, int> sizes[] = {
            {Font_Id::Font_Huge, 40}, {Font_Id::Font_Large, 30}, {Font_Id::Font2_Bold, 24}};
        for (const auto& [slot, size] : sizes) {
            const tessel_renderer::Font_Load_Result font =
                tessel_renderer::internal_load_font(&ctx()->renderer, base->path, base->name, size, base->file_memory);
            ASSERT_TRUE(font.ok);
            ctx()->style.font(slot) = font.font;
        }
        reader = std::make_unique<Glyph_Reader>(h);
        // The lambda below treats its app argument as the opened vector that is set here.
        ctx()->hooks.app = &opened;
        ctx()->hooks.open_url = [](void* app, Context*, std::string_view url) {
            static_cast<std::vector<std::string>*>(app)->emplace_back(url);
        };
    }
    Context* ctx() { return h.ctx(); }

    std::string frame(std::string_view text, Text_Origin origin, const Frame_Input& input = {}) {
        h.begin_frame(input);
        const std::string clicked = document_view(ctx(), text, origin);
        runs = reader->runs();
        // Cleared every frame so dimmer_rects holds only the current frame's rules.
        dimmer_rects.clear();
        for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list())) {
            if (p.kind != tessel_renderer::Prim_Kind::Rect) continue;
            const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Record>(*h.draw_list(), p);
            // Rules are found by colour alone: any plain rectangle in the Dimmer colour counts.
            if (Glyph_Reader::same(r.color, ctx()->style.color(Color_Id::Dimmer)))
                dimmer_rects.push_back(
                    {int32_t(r.position.x), int32_t(r.position.y), int32_t(r.size.x), int32_t(r.size.y)});
        }
        h.end_frame();
        return clicked;
    }
    // A click on the first run of the text; what the document returned in each frame.
    std::vector<std::string> click(std::string_view document, std::string_view text, Text_Origin origin) {
        frame(document, origin);
        const Glyph_Run* run = nullptr;
        for (const Glyph_Run& each : runs)
            if (each.text == text && run == nullptr) run = &each;
        EXPECT_NE(run, nullptr) << text;
        std::array<int32_t, 2> at{0, 0};
        // Three pixels inside the run's corner, so the pointer lands on the glyphs.
        if (run != nullptr) at = {int32_t(run->x) + 3, int32_t(run->y) + 3};
        std::vector<std::string> results;
        // The four results line up with the hover, press, release and final hover frames, in that
        // order.
        results.push_back(frame(document, origin, {.mouse_pos = at}));
        results.push_back(frame(document, origin, {.mouse_pos = at, .pressed = {Mouse_Button::Left}}));
        results.push_back(frame(document, origin, {.mouse_pos = at, .released = {Mouse_Button::Left}}));
        results.push_back(frame(document, origin, {.mouse_pos = at}));
        return results;
    }

    tessel_harness::Harness h;
    std::unique_ptr<Glyph_Reader> reader;
    std::vector<Glyph_Run> runs;
    std::vector<Rect> dimmer_rects;
    std::vector<std::string> opened;
};

TEST_F(Document_View, EachLineKindByItsFirstBytes) {
    frame("Smoke", Text_Origin::Built_In);
    ASSERT_EQ(runs.size(), 1u);
    // The plain paragraph's x is the zero point for every indent in the table.
    const float paragraph_x = runs[0].x;

    struct Case {
        const char* line;
        const char* shown;  // the one run drawn; empty: none
        Font_Id font;
        Color_Id color;
        float indent;       // of the text from a paragraph's
        bool rule;
    };
    // The table pins down the prefixes. "#", "##" and "###" need a following space, three or more
    // dashes make a rule, and a link needs a complete scheme. The list indent grows with the
    // number of leading spaces, and "##" inside a URL splits the address from its label. An
    // indented project line is plain text, while an unindented one is an accent-coloured link.
    const Case cases[] = {
        {"# Fire", "Fire", Font_Id::Font_Huge, Color_Id::Text, 0, false},
        {"## Changes", "Changes", Font_Id::Font_Large, Color_Id::Text, 0, false},
        {"##Changes", "##Changes", Font_Id::Font2, Color_Id::Text, 0, false},
        {"### Notes", "Notes", Font_Id::Font2_Bold, Color_Id::Text, 0, false},
        {"###", "###", Font_Id::Font2, Color_Id::Text, 0, false},
        {"----", "", Font_Id::Font2, Color_Id::Text, 0, true},
        {"---", "", Font_Id::Font2, Color_Id::Text, 0, true},
        {"--", "--", Font_Id::Font2, Color_Id::Text, 0, false},
        {"ftp://x", "ftp://x", Font_Id::Font2, Color_Id::Text, 0, false},
        {"http:/", "http:/", Font_Id::Font2, Color_Id::Text, 0, false},
        {"   - Smoke", "Smoke", Font_Id::Font2, Color_Id::Text, 23 + 16, false},
        {"    - Smoke", "Smoke", Font_Id::Font2, Color_Id::Text, 45 + 16, false},
        {"- Smoke", "Smoke", Font_Id::Font2, Color_Id::Text, 1 + 16, false},
        {"https://example.org/notes##Read more", "Read more", Font_Id::Font2, Color_Id::Accent, 0, false},
        {"  project://Scenes/Fire.fumo", "project://Scenes/Fire.fumo", Font_Id::Font2, Color_Id::Text, 20, false},
        {"project://Scenes/Fire.fumo", "project://Scenes/Fire.fumo", Font_Id::Font2, Color_Id::Accent, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case draws a document made of that single line as built-in text.
        frame(c.line, Text_Origin::Built_In);
        std::vector<Glyph_Run> shown;
        // Runs made only of spaces and question marks are the list bullet and are not counted as
        // shown text.
        for (const Glyph_Run& run : runs)
            if (run.text.find_first_not_of(" ?") != std::string::npos) shown.push_back(run);  // " •": not ASCII
        if (*c.shown == 0) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.shown);
            EXPECT_EQ(shown[0].font, ctx()->style.font(c.font));
            EXPECT_TRUE(Glyph_Reader::same(shown[0].color, ctx()->style.color(c.color)));
            // Indents are compared only for Font2 lines; the heading cases carry 0, which is never
            // checked.
            if (c.font == Font_Id::Font2) {
                EXPECT_EQ(shown[0].x - paragraph_x, c.indent);
            }
        }
        // "---" and "----" each give exactly one divider of Divider height; every other line gives
        // none.
        EXPECT_EQ(dimmer_rects.size(), c.rule ? 1u : 0u);
        if (c.rule && !dimmer_rects.empty()) {
            EXPECT_EQ(dimmer_rects[0].h, ctx()->style.size(Size_Id::Divider));
        }
    }
}

TEST_F(Document_View, LinksOpenAddressesAndHandBackProjects) {
    const std::string document = "# Release\nhttps://example.org/notes##Read more\nproject://Scenes/Fire.fumo";
    // The external link goes through open_url and the document returns nothing in any of the four
    // frames.
    EXPECT_EQ(click(document, "Read more", Text_Origin::Outside), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/notes"}));

    EXPECT_EQ(click(document, "project://Scenes/Fire.fumo", Text_Origin::Outside),
              (std::vector<std::string>{"", "", "Scenes/Fire.fumo", ""}));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(Document_View, OutsideTextPerformsOnlyAllowedCommands) {
    struct Case {
        Text_Origin origin;
        std::vector<std::string> allowed;
        bool performed;
    };
    // Outside text runs a shortcut only when its name is in outside_link_commands, while built-in
    // text runs it even with an empty list.
    const Case cases[] = {
        {Text_Origin::Outside, {}, false},
        {Text_Origin::Built_In, {}, true},
        {Text_Origin::Outside, {"force-quit"}, true},
    };
    for (const Case& c : cases) {
        // Set before each click, and it stays on the context for the cases that follow.
        ctx()->hooks.outside_link_commands = c.allowed;
        click("shortcut://force-quit", "shortcut://force-quit", c.origin);
        EXPECT_EQ(shortcut_performed(ctx(), "force-quit"), c.performed)
            << (c.origin == Text_Origin::Outside ? "outside" : "built in") << ", " << c.allowed.size() << " allowed";
    }
    // Shortcut links never reach open_url in any of the cases.
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace tessel
