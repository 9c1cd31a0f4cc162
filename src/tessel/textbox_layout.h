#pragma once
// Where the text of a text box sits: the masked display text, its lines, the horizontal
// scroll of a single-line box, the byte position under the mouse, the caret's line with
// the targets of Up, Down, Home and End, and the selection that clicks and drags make.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/context.h"

namespace tessel {

// A copy of the same byte length: "*" for every byte that starts a character and a zero
// byte for every continuation byte, so positions in the text apply to it unchanged. The
// font layer gives a zero byte no width and draws nothing for it.
std::string handle_password_string(std::string_view text);

// Byte ranges of the display text; each line starts where the previous one ends. A
// multi-line text wraps to `max_width`, each line keeping its trailing space or line feed.
struct Text_Line {
    int64_t start = 0, length = 0;
};
std::vector<Text_Line> textbox_lines(tessel_renderer::Font* font, std::string_view text, bool multi_line,
                                     int32_t max_width);

// The box's measures for one call.
struct Textbox_Geometry {
    Rect rect;     // the whole box
    Rect content;  // without the icon squares
    int32_t padding_x = 0, padding_y = 0;
    int32_t line_px = 0, baseline = 0, caret_w = 1;  // baseline: below a line's top
    bool multi_line = false, password = false;
};
Textbox_Geometry textbox_geometry(const Context* ctx, Rect rect, Rect content, bool multi_line, bool password);

// The single-line scroll that keeps the caret visible with the padding to spare and does
// not move while the caret is already visible.
int32_t textbox_scroll(tessel_renderer::Font* font, std::string_view display, int64_t caret, int32_t old_scroll,
                       const Textbox_Geometry& g);

// The line's text as drawn: without trailing white space.
std::string_view textbox_line_text(std::string_view display, Text_Line line);

int32_t textbox_text_x(const Text_Edit_State& state, const Textbox_Geometry& g);
int32_t textbox_line_top(const Textbox_Geometry& g, int64_t line);

// The byte position nearest to the mouse; never inside a masked character.
int64_t textbox_mouse_index(tessel_renderer::Font* font, std::string_view display, const std::vector<Text_Line>& lines,
                            std::array<int32_t, 2> mouse, int32_t text_x, const Textbox_Geometry& g);

// Sets line_start, line_end, up_index and down_index from the caret's line.
void textbox_caret_line(Text_Edit_State* state, tessel_renderer::Font* font, std::string_view display,
                        const std::vector<Text_Line>& lines);

// Clicks (by click count) and drags of the left button; `activating_press` is the press
// that made a single-line box active, which keeps its whole text selected.
void textbox_mouse_select(Text_Edit_State* state, const Io& io, int64_t mouse_index, bool activating_press);

}  // namespace tessel
