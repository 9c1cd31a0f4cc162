/*
 * Tests the markup parser, drawing formatted text with a link, and opening web addresses. Parser
 * cases run process_block on a Formatted_Text_Parser and compare its items through describe. Link
 * cases draw "see docs" over harness frames and click the link. The opener cases put a fake
 * xdg-open, or none, on PATH and check what starts and what is logged.
 */
#include "tessel/formatted_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "taskpool/taskpool.h"
#include "testsupport/log_capture.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"
#include "vfsys/startup.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;

// Items compared by kind and content; the parser's empty text items (before a command
// that starts a block) draw nothing and are left out.
std::vector<std::string> describe(Context* ctx, const std::vector<Formatted_Text_Item>& items) {
    // A font is named by the slot holding the same pointer, the last such slot winning, and a font
    // in no slot reads "font ?". Colours print as four decimal channels.
    std::vector<std::string> out;
    for (const Formatted_Text_Item& item : items) {
        if (const auto* s = std::get_if<std::string>(&item)) {
            if (!s->empty()) out.push_back("text " + *s);
        } else if (const auto* nb = std::get_if<Formatted_Text_Non_Breaking>(&item)) {
            out.push_back("nb " + nb->text);
        } else if (const auto* link = std::get_if<Formatted_Text_Link>(&item)) {
            out.push_back("link " + link->text + " " + link->url);
        } else if (const auto* font = std::get_if<tessel_renderer::Font*>(&item)) {
            std::string name = "font ?";
            for (size_t i = 0; i < FONT_ID_COUNT; ++i)
                if (ctx->style.fonts[i] == *font) name = "font " + std::to_string(i);
            out.push_back(name);
        } else if (const auto* c = std::get_if<Color>(&item)) {
            std::ostringstream s;
            s << "color " << int(c->r) << "," << int(c->g) << "," << int(c->b) << "," << int(c->a);
            out.push_back(s.str());
        }
    }
    return out;
}

TEST(Markup, ItemsOfEachCommand) {
    Harness h;
    Context* ctx = h.ctx();
    // A distinct stand-in per slot so that the items name their slot; the parser only
    // hands the pointers on.
    std::array<int, FONT_ID_COUNT> tokens{};
    const auto saved = ctx->style.fonts;
    // The harness puts one font in every slot, so describe could not tell slots apart. Here each
    // slot gets the address of its own int.
    for (size_t i = 0; i < FONT_ID_COUNT; ++i) ctx->style.fonts[i] = reinterpret_cast<tessel_renderer::Font*>(&tokens[i]);
    const Color text{10, 20, 30, 255};
    const std::string regular = "font " + std::to_string(int(Font_Id::Font));
    const std::string bold = "font " + std::to_string(int(Font_Id::Font_Bold));
    const std::string mono = "font " + std::to_string(int(Font_Id::Font_Mono));
    const struct {
        std::string_view markup;
        std::vector<std::string> items;
    } cases[] = {
        {"Hello $b{world}!", {"text Hello ", bold, "text world", regular, "text !"}},
        {"$color=#FF8000{x}", {"color 255,128,0,255", "text x", "color 10,20,30,255"}},
        {"$code{a $b{c}}", {mono, "nb a $b{c}", regular}},
        {"$link=project://demo{docs}", {"link docs project://demo"}},
        {"a{b}c", {"text a{b}c"}},
        {"pay $5 now {x}", {"text pay ", "text x"}},
        {"$color=#F{x}", {"text x"}},         // too short: the colour stays
        {"$color=#FF80G0{x}", {"text x"}},    // not hex: the colour stays
        {"cost $3", {"text cost $3"}},        // no brace after the dollar
        {"$b{open", {bold, "text open", regular}},  // a missing brace ends at the text's end
    };
    for (const auto& c : cases) {
        Formatted_Text_Parser p{.text = c.markup, .font = ctx->style.font(Font_Id::Font), .color = text};
        process_block(ctx, &p);
        EXPECT_EQ(describe(ctx, p.items), c.items) << c.markup;
    }
    // tokens is destroyed before h, so the real fonts go back into the slots before the scope
    // ends.
    ctx->style.fonts = saved;
}

TEST(Markup, BodiesNestedDeeperThanThirtyTwoAreKeptAsText) {
    Harness h;
    Context* ctx = h.ctx();
    const auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "$dim{";
        // nested(2) is "$dim{$dim{y}}!". Each $dim body adds one colour item and one restoring it.
        return s + "y" + std::string(size_t(depth), '}') + "!";
    };
    const auto parse = [&](int depth) {
        const std::string markup = nested(depth);
        Formatted_Text_Parser p{.text = markup, .font = ctx->style.font(Font_Id::Font), .color = {}};
        process_block(ctx, &p);
        return describe(ctx, p.items);
    };
    const auto colours = [](const std::vector<std::string>& items) {
        return std::count_if(items.begin(), items.end(), [](const std::string& i) { return i.starts_with("color"); });
    };
    // At depth 32 every body parses, giving 64 colour items and "y" as text. At depth 34 only 32
    // bodies parse. The 33rd body's content, "$dim{y}", stays as plain text.
    const std::vector<std::string> within = parse(32), beyond = parse(34);
    EXPECT_EQ(colours(within), 64);
    EXPECT_NE(std::find(within.begin(), within.end(), "text y"), within.end());
    EXPECT_EQ(colours(beyond), 64) << "32 bodies parsed";
    EXPECT_NE(std::find(beyond.begin(), beyond.end(), "text $dim{y}"), beyond.end()) << "the 33rd body as it is";
    EXPECT_EQ(beyond.back(), "text !");
    // Far deeper than a stack takes with one frame per level.
    EXPECT_EQ(parse(1'000'000).back(), "text !");
}

// A frame with the text "see docs" whose "docs" links to `url`; the text's cell.
Rect link_frame(Harness& h, const Frame_Input& input, std::string_view url, Text_Origin origin) {
    h.begin_frame(input);
    const Rect cell = layout_next(h.ctx());
    queue_rect(h.ctx(), cell);
    const Formatted_Text_Item items[] = {std::string("see "), Formatted_Text_Link{"docs", std::string(url)}};
    formatted_text(h.ctx(), items, origin);
    h.end_frame();
    return cell;
}

// Clicks the link; whether the command was performed.
bool click_link(std::string_view url, Text_Origin origin, std::vector<std::string> allowed) {
    Harness h;
    // The open_url hook writes any address it receives into opened through hooks.app. A non-empty
    // string would show the link reached the opener.
    h.ctx()->hooks.outside_link_commands = std::move(allowed);
    std::string opened;
    h.ctx()->hooks.app = &opened;
    h.ctx()->hooks.open_url = [](void* app, Context*, std::string_view url) { *static_cast<std::string*>(app) = url; };
    const Rect cell = link_frame(h, {}, url, origin);
    // At 10 px per character "see " ends at x + 40, so x + 45 lies inside "docs".
    const std::array<int32_t, 2> on_link{cell.x + 45, cell.y + 5};  // "see " is 40 px
    // Hover, press and release each get a frame of their own, with the same items every frame.
    link_frame(h, {.mouse_pos = on_link}, url, origin);
    link_frame(h, {.mouse_pos = on_link, .pressed = {Mouse_Button::Left}}, url, origin);
    link_frame(h, {.mouse_pos = on_link, .released = {Mouse_Button::Left}}, url, origin);
    EXPECT_EQ(opened, "") << "a command link never reaches the opener";
    return shortcut_performed(h.ctx(), "project-save");
}

TEST(Formatted_Text, ACommandLinkPerformsOnlyAllowedCommandsFromOutsideText) {
    EXPECT_TRUE(click_link("shortcut://project-save", Text_Origin::Built_In, {}));
    EXPECT_FALSE(click_link("shortcut://project-save", Text_Origin::Outside, {}));
    EXPECT_TRUE(click_link("shortcut://project-save", Text_Origin::Outside, {"project-save"}));
}

TEST(Formatted_Text, TextTallerThanItsCellPushesTheNextRowDown) {
    Harness h;
    h.begin_frame({});
    Context* ctx = h.ctx();
    const Unit row[] = {Unit::px(60)};
    const Unit height[] = {Unit::px(20)};
    layout_row(ctx, row, height, true);
    const Rect cell = layout_next(ctx);
    queue_rect(ctx, cell);
    // Each word is 40 px and two words with a blank take 90, more than the 60 px column, so the
    // text wraps into three lines in a 20 px high cell.
    const Formatted_Text_Item items[] = {std::string("aaaa bbbb cccc")};  // three lines of 60 px
    formatted_text(ctx, items, Text_Origin::Built_In);
    const Rect next = layout_next(ctx);
    const int32_t line = int32_t(ctx->style.font(Font_Id::Font)->character_height * ctx->style.line_height);
    // Three lines need at least two full line heights plus the last line's character height. That
    // is more than the cell's 20 px, so the next cell must start at least that far down.
    EXPECT_GE(next.y, cell.y + 2 * line + int32_t(ctx->style.font(Font_Id::Font)->character_height));
    h.end_frame();
}

TEST(Open_Url, OnlyPlainWebAddressesAreOpenable) {
    // Only http and https addresses pass, and one with a blank or a newline fails. Quotes and $( )
    // are allowed.
    const std::pair<std::string_view, bool> cases[] = {
        {"https://example.org/a?b=1", true}, {"http://x/\"$(touch${IFS}y)\"", true}, {"file:///etc/passwd", false},
        {"https://x/ a", false},             {"https://x/\n", false},           {"javascript:alert(1)", false},
        {"/home/user", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(url_openable(url), ok) << url;
}

// The default hook starts "xdg-open" from an argument vector: a fake one first on PATH
// records its arguments, and the quotes and the command substitution arrive unchanged.
TEST(Open_Url, TheAddressReachesTheOpenerAsOneUnchangedArgument) {
    // The process id in the name keeps separate processes from sharing one fake opener.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tessel_xdg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path record = dir / "argv";
    {
        std::ofstream script(dir / "xdg-open");
        // The script writes its argument count and first argument to a temporary file, then
        // renames it, so the record never appears half written.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << ".tmp'\nmv '"
               << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    // owner_all makes the script executable.
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);

    taskpool::Context pool;
    taskpool::init(&pool);
    vfsys::Context fs;
    vfsys::Init_Options options;
    options.flags = {vfsys::Init_Flag::MEM};
    options.taskpool_ctx = &pool;
    ASSERT_TRUE(vfsys::init(&fs, options));
    ::setenv("PATH", old_path.c_str(), 1);
    const std::string url = "https://example.org/?q=\"a\"$(touch${IFS}pwned)";
    {
        Harness h;
        h.ctx()->vfsys_ctx = &fs;
        open_url_default(nullptr, h.ctx(), url);
    }
    // The opener may finish after open_url_default returns, so the record is polled every 10 ms
    // for at most 500 tries, about five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    // One argument equal to the whole address, and no file named pwned in the working directory,
    // show that the quotes and $( ) reached xdg-open unchanged.
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    vfsys::fini(&fs);
    taskpool::fini(&pool);
    std::filesystem::remove_all(dir);
}

// With no opener on PATH nothing starts, and the log says so.
TEST(Open_Url, AnOpenerThatCannotStartIsLogged) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tessel_no_xdg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", dir.c_str(), 1);
    taskpool::Context pool;
    taskpool::init(&pool);
    vfsys::Context fs;
    vfsys::Init_Options options;
    options.flags = {vfsys::Init_Flag::MEM};
    options.taskpool_ctx = &pool;
    ASSERT_TRUE(vfsys::init(&fs, options));
    {
        // The capture is alive across the call, so the failure message lands in it.
        testsupport::Log_Capture log;
        Harness h;
        h.ctx()->vfsys_ctx = &fs;
        open_url_default(nullptr, h.ctx(), "https://example.org/");
        EXPECT_TRUE(log.contains("Could not start xdg-open for https://example.org/"));
    }
    ::setenv("PATH", old_path.c_str(), 1);
    vfsys::fini(&fs);
    taskpool::fini(&pool);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessel
