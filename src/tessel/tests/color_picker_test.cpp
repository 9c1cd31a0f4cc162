/*
 * Tests the colour picker popup, color_picker_window_alpha, end to end through Window_Frames,
 * together with its free helpers for the triangle mapping and the recent-colour list. The
 * fixture's frame() runs one picker call inside an id scope and copies every lookup item into
 * `seen`. It then turns a click captured by the fake platform into io.global_mouse_click.complete
 * for exactly one frame. Helpers find controls by the names recorded in `seen` and drive them with
 * hover, press and release frames. Results are read from the caller's rgb and alpha, the returned
 * flags, the shared Color_Picker_State and the draw list. For the eyedropper, screen reads go
 * through a fake session backend whose pixel colours encode their position.
 */
#include "tessel/color_picker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "color_gradient/color_spaces.h"
#include "tessel/ids.h"
#include "tessel/popup.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/state.h"
#include "tessel/tests/window_frames.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_renderer::Circle_Record;
using tessel_renderer::Prim_Kind;
using Pos = std::array<int32_t, 2>;

constexpr Mouse_Button LEFT = Mouse_Button::Left;

// Exact comparison of all four 8-bit channels.
bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// One lookup item of the latest picker frame, kept after the frame ends with its text copied.
struct Seen {
    Lookup_Item_Type type;
    Rect rect;
    std::string str;
};

// A screen of the test's making: each pixel's colour is made from its place.
struct Fake_Screen {
    // Without a pointer the cursor query fails; with `readable` false every screenshot fails.
    std::optional<std::array<int64_t, 2>> pointer;
    bool readable = true;
    // The pixel at (x, y) has red x and green y, cut to 8 bits, and blue 7: a pick at (51, 102)
    // gives (51, 102, 7), so the result shows where the read happened.
    static std::array<uint8_t, 3> rgb_at(std::array<int64_t, 2> p) { return {uint8_t(p[0]), uint8_t(p[1]), 7}; }
};

bool fake_screenshot(void* instance, std::array<int64_t, 2> position, std::array<int64_t, 2> size,
                     std::vector<uint8_t>& pixels) {
    pixels.clear();
    auto* screen = static_cast<Fake_Screen*>(instance);
    // Only single-pixel reads are answered. The pixel is written as blue, green, red and a zero
    // fourth byte, the order the picker must read for the tests' expected colours to come out.
    if (!screen->readable || size != std::array<int64_t, 2>{1, 1}) return false;
    const auto rgb = Fake_Screen::rgb_at(position);
    pixels = {rgb[2], rgb[1], rgb[0], 0};
    return true;
}
bool fake_cursor_position(void* instance, std::array<int64_t, 2>& position) {
    auto* screen = static_cast<Fake_Screen*>(instance);
    if (!screen->pointer) return false;
    position = *screen->pointer;
    return true;
}
// The remaining backend entries succeed or do nothing, so only the screenshot and cursor calls
// affect a test.
const tessel_session::Backend fake_session = {
    "fake", [](tessel_session::Context*, void**) { return true; }, [](void*) {}, fake_screenshot,
    fake_cursor_position, [](void*, uint64_t) {}};

// What the platform's callbacks would have done, kept for the test to read.
struct Fake_Platform {
    std::string clipboard;
    std::optional<Global_Mouse_Click> click;  // what the next capture brings
    // Counts every capture request, whether or not a click was queued.
    int captures = 0;
    // Lets the capture callback write into the context's global_mouse_click.
    Io* io = nullptr;
};

class Color_Picker : public ::testing::Test {
protected:
    void SetUp() override {
        Io& io = ctx()->io;
        platform.io = &io;
        io.udata = &platform;
        io.set_clipboard = [](void* u, std::string_view text) { static_cast<Fake_Platform*>(u)->clipboard = text; };
        // Stands in for the platform: each call is counted, and a queued click fills in both
        // positions and marks itself ready; frame() then turns ready into complete.
        io.capture_global_click = [](void* u) {
            auto* p = static_cast<Fake_Platform*>(u);
            ++p->captures;
            Global_Mouse_Click& click = p->io->global_mouse_click;
            if (!p->click) return;
            click.pressed_pos = p->click->pressed_pos;
            click.released_pos = p->click->released_pos;
            click._ready = true;
        };
    }

    Context* ctx() { return f.ctx(); }
    Color_Picker_State* state() { return color_picker_state(ctx()); }
    const tessel_renderer::Draw_List& list() { return *f.harness().draw_list(); }

    // Typed text is handed to this frame only and cleared after it; with `open`, open_popup runs
    // before the picker in the same frame.
    uint16_t frame(const Frame_Input& input = {}, std::u32string typed = {}, bool open = false) {
        f.begin(input);
        ctx()->lookup.active = true;
        ctx()->io.text.assign(typed.begin(), typed.end());
        // The scope makes the window's id the hash of "Color Picker" inside `scope`, which
        // window() rebuilds; changing `scope` gives another button's picker.
        push_id_raw(ctx(), scope);
        if (open) open_popup(ctx(), "Color Picker");
        // Null pointers when alpha or config are switched off, so the picker runs without alpha or
        // without its swatch lists.
        const uint16_t result = color_picker_window_alpha(ctx(), "Color Picker", rgb, use_alpha ? &alpha : nullptr,
                                                          use_config ? &config : nullptr);
        pop_id(ctx());
        seen.clear();
        // `seen` is rebuilt from nothing every frame, so find() only sees the latest frame's
        // controls.
        for (const Lookup_Item& item : ctx()->lookup.items) seen.push_back({item.type, item.rect, std::string(item.str)});
        f.end();
        ctx()->io.text.clear();
        // The input reset of the platform layer: a captured click is complete for one frame.
        Global_Mouse_Click& click = ctx()->io.global_mouse_click;
        // A capture made during this frame becomes a completed click for the next frame only;
        // clearing the ready mark keeps it from being seen twice.
        click.complete = click._ready;
        click._ready = false;
        return result;
    }
    void open(Pos at = {100, 100}) {
        if (ctx()->current_frame == 0) frame();  // a window is new in the first frame anyway
        frame({.mouse_pos = at}, {}, true);
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
    }
    Window* window() {
        return get_window_by_id(ctx(), hash_label(hash_label(FNV_OFFSET_BASIS, scope), "Color Picker"), No_Create);
    }
    std::optional<Rect> find(std::string_view str) {
        // The first item with that text wins; the names are those the picker records, such as icon
        // names.
        for (const Seen& s : seen)
            if (s.str == str) return s.rect;
        return std::nullopt;
    }
    static Pos middle(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // The window under the mouse in one frame is the hover window of the next, and a control
    // takes the hover in that one.
    uint16_t hover(Pos at) { return frame({.mouse_pos = at}) | frame({.mouse_pos = at}); }
    // Press and release at one place; the results of the frames, or-ed.
    uint16_t click(Pos at, Mouse_Button button = LEFT) {
        // The result ors the two hover frames, the press and the release, so a flag raised in any
        // of them is returned.
        uint16_t r = hover(at);
        r |= frame({.mouse_pos = at, .pressed = {button}});
        return r | frame({.mouse_pos = at, .released = {button}});
    }
    void click_on(std::string_view str) {
        const std::optional<Rect> r = find(str);
        ASSERT_TRUE(r) << str;
        click(middle(*r));
    }
    // Types into the HEX field and presses Return; the result of the Return frame.
    uint16_t commit_hex(std::u32string text) {
        const std::optional<Rect> copy = find("home_screen_copy");
        EXPECT_TRUE(copy);
        if (!copy) return 0;
        // The HEX field is taken to lie 30 px left of the copy button, on its centre line.
        const Pos field{copy->x - 30, copy->y + copy->h / 2};
        click(field);
        // Ctrl+A selects the field's old text, so the typed text replaces it.
        frame({.mouse_pos = field, .keys_pressed = {Key::A}, .modifiers = {Modifier_Key::Ctrl}});
        frame({.mouse_pos = field}, text);
        // Return commits the text; only this frame's result is returned.
        return frame({.mouse_pos = field, .keys_pressed = {Key::Return}});
    }
    // The RGB (0) and HSV (1) tabs: the first two rows wider than 100 px below the HEX row.
    std::optional<Rect> tab(size_t i) {
        const std::optional<Rect> copy = find("home_screen_copy");
        if (!copy) return std::nullopt;
        // Rows as tall as the copy button, wider than 100 px and below it, in draw order.
        std::vector<Rect> rows;
        for (const Seen& s : seen)
            if (s.type == Lookup_Item_Type::Rect && s.rect.y > copy->y && s.rect.w > 100 && s.rect.h == copy->h)
                rows.push_back(s.rect);
        return i < rows.size() ? std::optional<Rect>(rows[i]) : std::nullopt;
    }
    // The channel rows' number fields, 50 px wide.
    int channel_rows() {
        int n = 0;
        // The number fields are 50 px wide, so counting lookup rectangles of that width counts the
        // channel rows.
        for (const Seen& s : seen) n += s.type == Lookup_Item_Type::Rect && s.rect.w == 50;
        return n;
    }
    // A point just inside the last plain rectangle drawn in that colour (a swatch).
    std::optional<Pos> inside_rect_of(Color color) {
        std::optional<Pos> at;
        // The last match wins; a point 2 px in from the top-left corner stays inside the swatch.
        for (const auto& r : tessel_harness::drawn<tessel_renderer::Rect_Record>(list(), Prim_Kind::Rect))
            if (same(r.color, color)) at = Pos{int32_t(r.position.x) + 2, int32_t(r.position.y) + 2};
        return at;
    }
    int glyphs(Color_Id color) { return tessel_harness::count_glyphs(list(), ctx()->style.color(color)); }
    uint16_t close() {
        // (990, 790) is taken to be outside the picker: a hover there and then a press closes the
        // popup, and the press frame's flags are returned.
        hover({990, 790});
        return frame({.mouse_pos = {990, 790}, .pressed = {LEFT}});
    }

    Window_Frames f;
    Fake_Platform platform;
    std::vector<Seen> seen;
    std::string scope = "##swatch";
    // (0.2, 0.4, 0.6) shows as (51, 102, 153) in 8-bit channels.
    std::array<double, 3> rgb{0.2, 0.4, 0.6};
    double alpha = 0.5;
    bool use_alpha = true;
    Color_Picker_Config config;
    bool use_config = true;
};

void expect_rgb(const std::array<double, 3>& got, const std::array<double, 3>& want, double tolerance = 1e-9) {
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "channel " << i;
}

// ---------------------------------------------------------------------------------------
// The window

TEST_F(Color_Picker, ABrightColourIsEditedAtItsShadeAndWrittenBackAtItsIntensity) {
    // A colour brighter than 1 is divided by its largest channel: (2, 1, 0.5) becomes (1, 0.5,
    // 0.25), shown as #FF8040, and a committed colour is multiplied back by 2.
    rgb = {2.0, 1.0, 0.5};
    open();
    EXPECT_EQ(state()->hex_text, "#FF8040");
    // The colour marker shows the working colour (1, 0.5, 0.25).
    const std::vector<Circle_Record> circles = tessel_harness::drawn<Circle_Record>(list(), Prim_Kind::Circle);
    // Six circles are drawn; index 3 is the colour marker, with alpha 0.5 stored as 127.
    ASSERT_EQ(circles.size(), 6u);
    EXPECT_TRUE(same(circles[3].color, Color{255, 127, 63, 127}));
    EXPECT_EQ(commit_hex(U"00FF80") & PICKER_CHANGED, PICKER_CHANGED);
    // 00FF80 is (0, 1, 128/255); times the intensity 2 it becomes (0, 2, 256/255).
    expect_rgb(rgb, {0, 2, 2 * 128 / 255.0});

    // Within 1 nothing is scaled.
    rgb = {0.5, 0.25, 0};
    // A new caller value is picked up on the next frame without reopening.
    frame();
    EXPECT_EQ(state()->hex_text, "#804000");
    commit_hex(U"00FF80");
    // With the largest channel at 0.5 the intensity is 1, so the committed value is written as it
    // is.
    expect_rgb(rgb, {0, 1, 128 / 255.0});
}

TEST_F(Color_Picker, HexCommitsReadSixDigitsOrSevenWithTheFirstSkipped) {
    struct Case {
        std::u32string text;
        std::optional<std::array<double, 3>> rgb;  // nothing: unchanged
    };
    // Surrounding spaces, a leading '#' and lower case are accepted, and with seven characters the
    // first is dropped whatever it is. Four digits leave the colour unchanged. In "#1G0000" the
    // 'G' still yields a colour: red 1/255 and the rest 0.
    const Case cases[] = {
        {U" #00ff80 ", std::array<double, 3>{0, 1, 128 / 255.0}},
        {U"00FF80", std::array<double, 3>{0, 1, 128 / 255.0}},
        {U"x00FF80", std::array<double, 3>{0, 1, 128 / 255.0}},
        {U"0FF8", std::nullopt},
        {U"#1G0000", std::array<double, 3>{1 / 255.0, 0, 0}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        rgb = {0.2, 0.4, 0.6};
        alpha = 0.5;
        frame();
        commit_hex(c.text);
        expect_rgb(rgb, c.rgb.value_or(std::array<double, 3>{0.2, 0.4, 0.6}));
        // A HEX commit never writes alpha.
        EXPECT_EQ(alpha, 0.5);
    }
}

TEST_F(Color_Picker, ResultsReportChangesAndTheClosingFrameStillWritesItsColour) {
    rgb = {0.5, 0.5, 0.5};
    frame({}, {}, true);
    // Frames with no change return 0, even straight after opening.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), 0);
    EXPECT_EQ(commit_hex(U"#FF0000"), PICKER_CHANGED);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(click(middle(window()->rect)), 0) << "a press inside keeps it open";
    EXPECT_TRUE(window()->open);

    // A hue drag reports each frame that turns the hue.
    const auto ring = tessel_harness::drawn<tessel_renderer::Color_Ring_Record>(list(), Prim_Kind::Color_Ring);
    ASSERT_EQ(ring.size(), 1u);
    const Pos center{int32_t(ring[0].center.x), int32_t(ring[0].center.y)};
    const int32_t mid = int32_t((ring[0].inner_radius + ring[0].outer_radius) / 2);
    // The press starts on the ring's middle radius to the right of the centre, at hue 0; the drag
    // then goes to the top, a quarter turn away.
    hover({center[0] + mid, center[1]});
    frame({.mouse_pos = {center[0] + mid, center[1]}, .pressed = {LEFT}});
    // Turning the hue reports PICKER_CHANGED in that frame; a following frame at the same spot
    // reports nothing.
    EXPECT_EQ(frame({.mouse_pos = {center[0], center[1] - mid}, .down = {LEFT}}), PICKER_CHANGED);
    EXPECT_EQ(frame({.mouse_pos = {center[0], center[1] - mid}, .down = {LEFT}}), 0);
    frame({.mouse_pos = {center[0], center[1] - mid}, .released = {LEFT}});
    // The red's saturation and value of 1 are kept, so the colour becomes hsv(0.25, 1, 1).
    expect_rgb(rgb, color_gradient::hsv_to_rgb(0.25, 1, 1), 1e-6);

    // A HEX text still being typed commits when the press outside closes the picker: that
    // frame's colour is written.
    const std::optional<Rect> copy = find("home_screen_copy");
    ASSERT_TRUE(copy);
    const Pos field{copy->x - 30, copy->y + copy->h / 2};
    click(field);
    frame({.mouse_pos = field, .keys_pressed = {Key::A}, .modifiers = {Modifier_Key::Ctrl}});
    // The text is typed but not committed with Return.
    frame({.mouse_pos = field}, U"0000FF");
    // The closing press commits the pending HEX text, and that same frame writes pure blue.
    EXPECT_EQ(close(), PICKER_CLOSED);
    EXPECT_FALSE(window()->open);
    expect_rgb(rgb, {0, 0, 1});
    // After closing, frames return 0.
    EXPECT_EQ(frame(), 0);
}

TEST_F(Color_Picker, ResetReturnsToTheOpeningColourWhichAHiddenFrameCapturesAgain) {
    open();
    // The caller's values change after opening; Reset goes back to the values captured when the
    // picker opened, alpha included.
    rgb = {1, 1, 1};
    alpha = 0.9;
    frame();
    click_on("reset");
    expect_rgb(rgb, {0.2, 0.4, 0.6});
    EXPECT_EQ(alpha, 0.5);

    rgb = {0, 0, 1};
    alpha = 0.25;
    // After a frame without the picker, the next picker frame captures the values of that moment,
    // (0, 0, 1) and 0.25, as the new opening colour.
    f.begin({});  // a frame without the picker
    f.end();
    frame();
    rgb = {1, 1, 1};
    frame();
    frame();
    click_on("reset");
    expect_rgb(rgb, {0, 0, 1});
    EXPECT_EQ(alpha, 0.25);
}

TEST_F(Color_Picker, WithoutAlphaThereIsNoAlphaRowAndTheOpaquePreviewIsOneHeightWide) {
    for (bool with_alpha : {true, false}) {
        SCOPED_TRACE(with_alpha);
        use_alpha = with_alpha;
        alpha = 0.5;
        open();
        // The alpha row is a fourth channel row.
        EXPECT_EQ(channel_rows(), with_alpha ? 4 : 3);
        const int32_t height = ctx()->style.size(Size_Id::Height);
        if (!with_alpha) {
            // The opaque preview is a rounded rectangle of (51, 102, 153) at full alpha, Height
            // wide and Height high.
            bool preview = false;
            for (const auto& r : tessel_harness::drawn<tessel_renderer::Rect_Rounded_Record>(list(), Prim_Kind::Rect_Rounded))
                preview |= same(r.color, Color{51, 102, 153, 255}) && r.size.x == float(height) && r.size.y == float(height);
            EXPECT_TRUE(preview);
        }
        close();
        EXPECT_EQ(alpha, 0.5) << "never written without a pointer";
    }
}

TEST_F(Color_Picker, TwoButtonsOpenAtTheRememberedPlaceAndShareTheChannelChoice) {
    scope = "Fire";
    open({100, 100});
    const std::optional<Rect> hsv_tab = tab(1);
    ASSERT_TRUE(hsv_tab);
    click(middle(*hsv_tab));
    // The HSV tab sets channel_mode to 1 in the shared state.
    EXPECT_EQ(state()->channel_mode, 1);
    const Rect place = window()->rect;
    close();

    scope = "Smoke";
    open({400, 300});
    // The second picker, under another scope and opened somewhere else, appears where the first
    // one was.
    EXPECT_EQ(window()->rect.x, place.x);
    EXPECT_EQ(window()->rect.y, place.y);
    // The hue, saturation and value bars are drawn in HSV, beside the triangle.
    int hsv_quads = 0;
    // The HSV mode chosen in the first picker carries over through the shared state, so one
    // triangle plus three bars gives four HSV-shaded primitives.
    for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(list()))
        hsv_quads += p.kind == Prim_Kind::Vertex_HSV;
    EXPECT_EQ(hsv_quads, 4);
}

TEST_F(Color_Picker, CopiedShowsForOneAndAHalfSecondsAndAnUnchangedColourAllocatesNothing) {
    rgb = {2.0, 1.0, 0.5};
    open();
    // Remembers the text buffer's address; while the colour does not change it must stay the same,
    // so nothing is reallocated.
    const char* text = state()->hex_text.data();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(state()->hex_text.data(), text);

    click_on("home_screen_copy");
    // The copy button puts the shown HEX text on the clipboard.
    EXPECT_EQ(platform.clipboard, "#FF8040");
    // The tooltip's seven letters in white.
    frame({.dt = 1.4});
    const int shown = glyphs(Color_Id::White);
    // 0.2 s after the 1.4 s frame, past 1.5 s, the tooltip is gone, and exactly its seven white
    // glyphs drop out.
    frame({.dt = 0.2});
    EXPECT_EQ(shown - glyphs(Color_Id::White), 7);
}

// ---------------------------------------------------------------------------------------
// Ring and triangle

struct Wheel_Seen {
    tessel_renderer::Color_Ring_Record ring;
    std::vector<tessel_renderer::Vertex_HSV_Record> triangle;
    std::vector<Circle_Record> circles;
};

class Hue_Ring : public Color_Picker {
protected:
    // Reads the one ring, the three vertices of the first HSV-shaded primitive as the triangle,
    // and every circle.
    Wheel_Seen wheel() {
        Wheel_Seen w;
        const auto rings = tessel_harness::drawn<tessel_renderer::Color_Ring_Record>(list(), Prim_Kind::Color_Ring);
        EXPECT_EQ(rings.size(), 1u);
        if (!rings.empty()) w.ring = rings[0];
        // The triangle's vertices are read one record size apart from the primitive's offset;
        // later HSV primitives are ignored.
        for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(list()))
            if (p.kind == Prim_Kind::Vertex_HSV && w.triangle.empty())
                for (int i = 0; i < 3; ++i)
                    w.triangle.push_back(tessel_harness::record_of<tessel_renderer::Vertex_HSV_Record>(
                        list(), {p.kind, p.offset + i * int64_t(sizeof(tessel_renderer::Vertex_HSV_Record))}));
        w.circles = tessel_harness::drawn<Circle_Record>(list(), Prim_Kind::Circle);
        return w;
    }
    Pos center() {
        const Wheel_Seen w = wheel();
        return {int32_t(w.ring.center.x), int32_t(w.ring.center.y)};
    }
};

TEST_F(Hue_Ring, PureRedPointsRightAndItsMarkerSitsHalfARingInsideTheCorner) {
    rgb = {1, 0, 0};
    alpha = 1;
    open();
    const Wheel_Seen w = wheel();
    // The ring is 18 px wide.
    EXPECT_EQ(w.ring.outer_radius - w.ring.inner_radius, 18.0f);
    ASSERT_EQ(w.triangle.size(), 3u);
    const tessel_renderer::Vertex_HSV_Record& hue_corner = w.triangle[0];
    // For red, at hue 0, the hue corner points right and lies on the ring's inner edge.
    EXPECT_NEAR(hue_corner.position.x, w.ring.center.x + w.ring.inner_radius, 1e-3);
    EXPECT_NEAR(hue_corner.position.y, w.ring.center.y, 1e-3);
    EXPECT_EQ(hue_corner.saturation, 1.0f);
    EXPECT_EQ(w.triangle[1].value, 0.0f) << "black corner";
    EXPECT_EQ(w.triangle[2].saturation, 0.0f) << "white corner";

    ASSERT_EQ(w.circles.size(), 6u);
    const float mid = (w.ring.inner_radius + w.ring.outer_radius) / 2;
    EXPECT_NEAR(w.circles[0].center.x, w.ring.center.x + mid, 1e-3) << "hue marker first";
    EXPECT_NEAR(w.circles[0].center.y, w.ring.center.y, 1e-3);
    // Red's colour marker sits at the hue corner moved 9 px inward, half the 18 px ring width, and
    // its radius is 9.
    EXPECT_NEAR(w.circles[3].center.x, hue_corner.position.x - 9, 1e-3) << "colour marker";
    EXPECT_NEAR(w.circles[3].center.y, w.ring.center.y, 1e-3);
    EXPECT_EQ(w.circles[3].outer_radius, 9.0f);
}

TEST_F(Hue_Ring, APressExactlyOnTheRingsEdgesIsNoHueDrag) {
    rgb = {1, 0, 0};
    open();
    const Wheel_Seen w = wheel();
    const Pos c = center();
    const int32_t inner = int32_t(w.ring.inner_radius), outer = int32_t(w.ring.outer_radius);
    struct Case {
        int32_t dx;
        bool hue, sv;
    };
    // Right of the centre: the inner edge is the triangle's hue corner, the outer edge nothing.
    const Case cases[] = {{inner, false, true}, {inner + 1, true, false}, {outer - 1, true, false}, {outer, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dx);
        const Pos at{c[0] + k.dx, c[1]};
        hover(at);
        frame({.mouse_pos = at, .pressed = {LEFT}});
        EXPECT_EQ(state()->dragging_hue, k.hue);
        EXPECT_EQ(state()->dragging_sv, k.sv);
        frame({.mouse_pos = at, .released = {LEFT}});
        // Red is restored after each press so the next case starts from the same triangle.
        rgb = {1, 0, 0};
        frame();
    }
}

TEST_F(Hue_Ring, DragsKeepTheHueAliveAndClampTheShade) {
    // A grey turned on the ring keeps the new hue at the least saturation.
    rgb = {0.5, 0.5, 0.5};
    open();
    const Wheel_Seen w = wheel();
    const Pos c = center();
    const int32_t mid = int32_t((w.ring.inner_radius + w.ring.outer_radius) / 2);
    hover({c[0], c[1] - mid});
    frame({.mouse_pos = {c[0], c[1] - mid}, .pressed = {LEFT}});
    frame({.mouse_pos = {c[0], c[1] - mid}, .down = {LEFT}});
    // The grey takes the quarter-turn hue with its saturation held at 0.0001 instead of 0, so the
    // hue survives, and keeps its value of 0.5.
    const color_gradient::HSV grey = color_gradient::rgb_to_hsv({rgb[0], rgb[1], rgb[2], 1});
    EXPECT_NEAR(grey.saturation, 0.0001, 1e-9);
    EXPECT_NEAR(grey.hue, 0.25, 1e-9);
    EXPECT_NEAR(grey.value, 0.5, 1e-9);
    // The dragged hue marker is drawn last, enlarged.
    const Wheel_Seen dragging = wheel();
    ASSERT_EQ(dragging.circles.size(), 6u);
    // A radius of 16 marks the dragged marker, here at the drag point's height.
    EXPECT_EQ(dragging.circles[5].outer_radius, 16.0f);
    EXPECT_NEAR(dragging.circles[5].center.y, float(c[1] - mid), 1e-3);
    frame({.mouse_pos = {c[0], c[1] - mid}, .released = {LEFT}});

    // Beyond the black corner the value stops at its least.
    rgb = {1, 0, 0};
    frame();
    hover(c);
    // A press at the centre lands inside the triangle and starts a saturation-value drag.
    frame({.mouse_pos = c, .pressed = {LEFT}});
    EXPECT_TRUE(state()->dragging_sv);
    const Pos far{c[0] - 100, c[1] - 173};  // 200 px towards the black corner, at -120 degrees
    // 200 px at -120 degrees is (-100, -173); the value stops at 0.0001 and the saturation stays
    // at 0.0001 or above.
    frame({.mouse_pos = far, .down = {LEFT}});
    const color_gradient::HSV dark = color_gradient::rgb_to_hsv({rgb[0], rgb[1], rgb[2], 1});
    EXPECT_NEAR(dark.value, 0.0001, 1e-12);
    EXPECT_GE(dark.saturation, 0.0001 - 1e-12);
    const Wheel_Seen sv = wheel();
    EXPECT_EQ(sv.circles[5].outer_radius, 16.0f) << "the dragged colour marker on top";
    EXPECT_EQ(sv.circles[3].outer_radius, 16.0f);
    frame({.mouse_pos = far, .released = {LEFT}});
}

TEST_F(Hue_Ring, AlphaShowsOnlyInTheColourMarkersDisc) {
    rgb = {0, 0, 1};
    alpha = 0.5;
    open();
    const Wheel_Seen w = wheel();
    ASSERT_EQ(w.circles.size(), 6u);
    EXPECT_EQ(w.circles[0].color.a, 255) << "hue marker";
    // Only the colour marker's disc carries the 0.5 alpha, stored as 127.
    EXPECT_TRUE(same(w.circles[3].color, Color{0, 0, 255, 127}));
    EXPECT_EQ(w.circles[4].color.a, 255) << "its white ring";
}

TEST(Triangle_Mapping, TheInverseGivesBackSaturationAndValue) {
    // The picker's triangles are equilateral, turned with the hue.
    const double pi = 3.14159265358979323846, turn = 0.37 * 2 * pi, r = 50.5;
    // Corners at radius 50.5 around (135, 85), 120 degrees apart, turned by 0.37 of a full turn.
    auto corner = [&](double a) { return std::array<double, 2>{135 + r * std::cos(a), 85 + r * std::sin(a)}; };
    const auto hue = corner(-turn), black = corner(-turn - 2 * pi / 3), white = corner(-turn - 4 * pi / 3);
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            // Saturation and value run over 0..1 in tenths, held at no less than 0.0001 as the
            // picker holds them.
            const double s = std::max(i / 10.0, 0.0001), v = std::max(j / 10.0, 0.0001);
            const auto point = triangle_point(hue, black, white, s, v);
            const auto back = triangle_saturation_value(hue, black, white, point);
            EXPECT_NEAR(back[0], s, 1e-9) << s << " " << v;
            EXPECT_NEAR(back[1], v, 1e-9) << s << " " << v;
        }
    }
    // At the black corner saturation has no meaning: the least one.
    const auto at_black = triangle_saturation_value(hue, black, white, black);
    EXPECT_NEAR(at_black[1], 0.0001, 1e-12);
}

// ---------------------------------------------------------------------------------------
// Swatches

TEST(Recent_Colors, AClosedColourJoinsTheEndOnceAndTheListKeepsNine) {
    using List = std::vector<Swatch_Color>;
    // Two offsets either side of the matching rule: 1/512 apart still matches, exactly 1/256 apart
    // does not.
    const double d256 = 1.0 / 256, d512 = 1.0 / 512;
    struct Case {
        const char* name;
        List before;
        Swatch_Color closed;
        List after;
    };
    List nine;
    for (int i = 0; i < 9; ++i) nine.push_back({i / 10.0, 0, 0, 1});
    List nine_then_new(nine.begin() + 1, nine.end());
    nine_then_new.push_back({1, 1, 1, 1});
    // In every case the closed colour goes to the end exactly as given, replacing only the newest
    // close match; a list of nine loses its oldest entry.
    const Case cases[] = {
        {"a listed colour moves to the end", {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}, {1, 0, 0, 1},
         {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}}},
        {"1/512 apart is one colour", {{0.5, 0, 0, 1}, {0, 1, 0, 1}}, {0.5 + d512, 0, 0, 1},
         {{0, 1, 0, 1}, {0.5 + d512, 0, 0, 1}}},
        {"exactly 1/256 apart is two", {{0.5, 0, 0, 1}}, {0.5, 0, 0, 1 - d256}, {{0.5, 0, 0, 1}, {0.5, 0, 0, 1 - d256}}},
        {"only the newest match goes", {{0, 0, 0, 1}, {0, 0, 0, 1}}, {0, 0, 0, 1}, {{0, 0, 0, 1}, {0, 0, 0, 1}}},
        {"a tenth drops the oldest", nine, {1, 1, 1, 1}, nine_then_new},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Color_Picker_Config config;
        config.recent_colors = c.before;
        record_recent_color(&config, c.closed);
        EXPECT_EQ(config.recent_colors, c.after);
    }
}

TEST_F(Color_Picker, ClosingRecordsTheColourAndWithoutAConfigNothing) {
    config.recent_colors = {{0.2, 0.4, 0.6, 0.5}, {1, 1, 1, 1}};
    open();
    EXPECT_EQ(close(), PICKER_CLOSED);
    // The opening colour was first in the list, so closing moves it to the end.
    EXPECT_EQ(config.recent_colors, (std::vector<Swatch_Color>{{1, 1, 1, 1}, {0.2, 0.4, 0.6, 0.5}}));

    use_config = false;
    rgb = {0, 1, 0};
    open();
    EXPECT_FALSE(find("scroll_down").has_value()) << "no list chooser";
    close();
    // Without a config nothing is recorded.
    EXPECT_EQ(config.recent_colors.size(), 2u);
}

TEST_F(Color_Picker, ASeeThroughSwatchShowsTheCheckerboard) {
    auto light_squares = [&](double swatch_alpha) {
        config.recent_colors = {{1, 0, 0, swatch_alpha}};
        frame();
        int n = 0;
        for (const auto& r : tessel_harness::drawn<tessel_renderer::Rect_Record>(list(), Prim_Kind::Rect))
            n += same(r.color, Color{204, 204, 204, 255});
        return n;
    };
    open();
    // A swatch at alpha 0.5 draws exactly one more light checker square than one at alpha 0.98.
    EXPECT_EQ(light_squares(0.5) - light_squares(0.98), 1);
}

TEST_F(Color_Picker, SavedSwatchesSetAlphaTooAndTheAddButtonAddsEachClick) {
    config.recent_colors = {{0.9, 0.9, 0.9, 1}};
    open();
    EXPECT_FALSE(find("add_button").has_value()) << "not under Recent Colors";

    config.show_saved = true;
    config.saved_colors = {{0.1, 0.2, 0.3, 0.4}};
    frame();
    // The saved swatch (0.1, 0.2, 0.3, 0.4) in 8 bits, each channel times 255 and truncated: (25,
    // 51, 76, 102).
    const std::optional<Pos> swatch = inside_rect_of({25, 51, 76, 102});
    ASSERT_TRUE(swatch);
    rgb = {2, 2, 2};  // the intensity stays the caller's
    click(*swatch);
    // Picking the swatch gives 2 * (0.1, 0.2, 0.3) and takes alpha 0.4 from it.
    expect_rgb(rgb, {0.2, 0.4, 0.6});
    EXPECT_EQ(alpha, 0.4);

    // Each click adds the working colour again; the button moves on to the next cell.
    for (int i = 0; i < 2; ++i) {
        frame();
        click_on("add_button");
    }
    // Each add stores the working colour, (0.2, 0.4, 0.6) with alpha 0.4, after the entries
    // already there.
    EXPECT_EQ(config.saved_colors,
              (std::vector<Swatch_Color>{{0.1, 0.2, 0.3, 0.4}, {0.2, 0.4, 0.6, 0.4}, {0.2, 0.4, 0.6, 0.4}}));
}

TEST_F(Color_Picker, RemoveKeepsTheOrderOfTheOthers) {
    config.recent_colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    open();
    const std::optional<Pos> green = inside_rect_of({0, 255, 0, 255});
    ASSERT_TRUE(green);
    // A right-click on the green swatch opens its context menu at the mouse.
    click(*green, Mouse_Button::Right);
    frame({.mouse_pos = *green});
    // The menu opens at the mouse; "Remove" is its first row.
    click({(*green)[0] + 30, (*green)[1] + 5});
    // Green is removed, and red and blue keep their order.
    EXPECT_EQ(config.recent_colors, (std::vector<Swatch_Color>{{1, 0, 0, 1}, {0, 0, 1, 1}}));
}

// ---------------------------------------------------------------------------------------
// Eyedropper

TEST_F(Color_Picker, HoldingTheEyedropperTakesThePixelUnderThePointerEveryFrame) {
    Fake_Screen screen;
    // Points the session at the fake backend and screen; it is cleared at the end because `screen`
    // is a local.
    ctx()->session_ctx.backend = &fake_session;
    ctx()->session_ctx.instance = &screen;
    open();
    const std::optional<Rect> button = find("color_picker");
    ASSERT_TRUE(button);
    const Pos at = middle(*button);
    hover(at);
    screen.pointer = {{51, 102}};
    frame({.mouse_pos = at, .pressed = {LEFT}});
    frame({.mouse_pos = at, .down = {LEFT}});
    // Holding the button reads the pixel at the session's pointer, (51, 102), not at the harness
    // mouse position, and sets alpha to 1.
    expect_rgb(rgb, {51 / 255.0, 102 / 255.0, 7 / 255.0});
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(ctx()->io.mouse_cursor, Mouse_Cursor::Crosshair);
    screen.pointer = {{200, 10}};
    // The mouse leaves the button while it is held, and the pick follows the session pointer, now
    // at (200, 10).
    frame({.mouse_pos = {at[0] + 300, at[1] + 200}, .down = {LEFT}});
    expect_rgb(rgb, {200 / 255.0, 10 / 255.0, 7 / 255.0});
    frame({.mouse_pos = {at[0] + 300, at[1] + 200}, .released = {LEFT}});
    EXPECT_EQ(platform.captures, 0) << "a release elsewhere starts no capture";
    ctx()->session_ctx = {};
}

TEST_F(Color_Picker, AClickedEyedropperReadsThePressPointOfTheCapturedClick) {
    struct Case {
        const char* name;
        bool captured, readable, null_session;
        std::array<double, 3> rgb;
    };
    // The picked colour is rgb_at of the press point (40, 50).
    const std::array<double, 3> unchanged{0.2, 0.4, 0.6}, picked{40 / 255.0, 50 / 255.0, 7 / 255.0};
    const Case cases[] = {
        {"captured", true, true, false, picked},
        {"no capture", false, true, false, unchanged},
        {"a failed read", true, false, false, unchanged},
        {"the null session", true, true, true, unchanged},
    };
    Fake_Screen screen;  // no pointer: holding the button reads nothing
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx()->session_ctx = {};
        if (!c.null_session) ctx()->session_ctx = {nullptr, nullptr, &screen, &fake_session};
        screen.readable = c.readable;
        platform.click.reset();
        // A captured click pressed at (40, 50) and released at (60, 70); only the press point is
        // read.
        if (c.captured) platform.click = Global_Mouse_Click{.pressed_pos = {40, 50}, .released_pos = {60, 70}};
        rgb = unchanged;
        alpha = 0.5;
        frame();
        click_on("color_picker");
        frame();
        expect_rgb(rgb, c.rgb);
        // Only a successful pick sets alpha to 1.
        EXPECT_EQ(alpha, c.rgb == unchanged ? 0.5 : 1.0);
    }
    // One capture is requested per case, even when no click arrives, the read fails or the session
    // is null.
    EXPECT_EQ(platform.captures, 4);
    ctx()->session_ctx = {};
}

}  // namespace
}  // namespace tessel
