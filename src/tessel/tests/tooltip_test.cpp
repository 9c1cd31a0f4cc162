/*
 * Checks how wide a tooltip wraps and which shortcut copies its text, driving a forced tooltip
 * over a fixed widget rectangle through Window_Frames. tooltip_frames runs three frames and gives
 * the test's input only to the third, the first two getting none. It then reads that frame's draw
 * list and measures the glyph rectangles. Each case builds a fresh Window_Frames, so no hover or
 * clipboard state passes from one case to the next.
 */
#include "tessel/tooltip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tessel/renderer/draw_list.h"
#include "tessel/tests/window_frames.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;

// The widget the tooltip belongs to, as x, y, width and height; tooltip_frames sets it as the last
// rect before every tooltip call.
constexpr Rect WIDGET{300, 300, 100, 22};

// Frames of a forced tooltip over the widget; the horizontal extent of the glyphs drawn
// in the last one.
int32_t tooltip_frames(Window_Frames& f, std::string_view text, const Frame_Input& last) {
    // Both ends start past any screen coordinate, so the first glyph kept sets both of them.
    float left = 1e9f, right = -1e9f;
    for (int i = 0; i < 3; ++i) {
        f.begin(i == 2 ? last : Frame_Input{});
        f.ctx()->last_rect = WIDGET;
        // last_rect is written before each call, so every frame's tooltip is over WIDGET whatever
        // the frame before left in it.
        tooltip(f.ctx(), text, "", true, false);
        if (i == 2) {
            const tessel_renderer::Draw_List& list = *f.harness().draw_list();
            for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(list)) {
                if (p.kind != tessel_renderer::Prim_Kind::Rect_Textured) continue;
                const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Textured_Record>(list, p);
                // The tooltip's background and any other wide textured rectangle are over 10 px
                // wide, so they are not counted in the text's extent.
                if (r.size.x <= 0 || r.size.x > 10) continue;  // not a glyph of the 10 px font
                left = std::min(left, r.position.x);
                right = std::max(right, r.position.x + r.size.x);
            }
        }
        f.end();
    }
    return int32_t(right - left);
}

// Repeats four-letter words, each ending in a space, and cuts the result to exactly `bytes`; for
// example words(7) is "aaaa aa".
std::string words(size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += "aaaa ";
    text.resize(bytes);
    return text;
}

// 300 bytes of text must wrap to lines more than 150 and at most 200 px wide, and 381 bytes to
// lines more than 350 and at most 400 px wide.
TEST(Tooltip, LongerTextsWrapWider) {
    const struct {
        size_t bytes;
        int32_t min, max;
    } cases[] = {{300, 150, 200}, {381, 350, 400}};
    for (const auto& c : cases) {
        Window_Frames f;
        const int32_t extent = tooltip_frames(f, words(c.bytes), {});
        EXPECT_GT(extent, c.min) << c.bytes;
        EXPECT_LE(extent, c.max) << c.bytes;
    }
}

TEST(Tooltip, CtrlShiftCCopiesTheTextAndCtrlCAloneDoesNot) {
    const struct {
        std::vector<Modifier_Key> modifiers;
        bool copies;
    } cases[] = {{{Modifier_Key::Ctrl, Modifier_Key::Shift}, true}, {{Modifier_Key::Ctrl}, false}};
    for (const auto& c : cases) {
        Window_Frames f;
        std::string copied;
        // The clipboard callback writes into `copied` through udata, so `copied` stays empty
        // unless the tooltip calls set_clipboard.
        f.ctx()->io.udata = &copied;
        f.ctx()->io.set_clipboard = [](void* udata, std::string_view text) { *static_cast<std::string*>(udata) = text; };
        // The C press and its modifiers reach only the third frame, when the tooltip has already
        // been up for two frames.
        tooltip_frames(f, "Explains the widget", {.keys_pressed = {Key::C}, .modifiers = c.modifiers});
        EXPECT_EQ(copied, c.copies ? "Explains the widget" : "") << c.modifiers.size();
    }
}

}  // namespace
}  // namespace tessel
