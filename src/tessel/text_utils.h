#pragma once
// Shaping and formatting text for widgets: greedy word wrap to a pixel width, shortening
// with an ellipsis, byte sizes and durations as words, tagged labels, the next free
// numbered file name, and the hue conversion of the colour picker.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessel_renderer {
struct Font;
}

namespace tessel {

struct Context;

// The lines are slices of `text`; each keeps its trailing white space and line feed, and a
// word wider than the line stands alone on its own line, never split.
std::vector<std::string_view> format_to_lines(tessel_renderer::Font* font, std::string_view text, int32_t max_width);
// The text itself when it fits, else the longest prefix that fits with "..." after it,
// cut on a code point and without its trailing white space.
std::string ellipsize_text(tessel_renderer::Font* font, std::string_view text, int32_t max_width);
// Two decimals, truncated, in steps of 1024 up to "TiB": "1.50 KiB".
std::string format_byte_size(uint64_t bytes);
// The value of a hexadecimal digit (either case), or -1.
int hex_digit(char c);
// The largest `max_units` non-zero units of the absolute duration: "1 hour 2 minutes".
std::string time_remaining_to_string(int64_t seconds, int64_t max_units);
// The word after an "#info ", "#locked " or "#attention " tag, so tagged and untagged
// entries find the same item; any other text unchanged.
std::string_view strip_icon_tag(std::string_view text);
// The next numbered path that names no existing file: "scene.fumo" -> "scene_2.fumo",
// "shot009.fumo" -> "shot010.fumo".
std::string increment_filename(Context* ctx, std::string_view path);
// One cell as wide as the widest label (its widest line) plus `extra` and the paddings;
// with `wrap` it starts a new row when it would not fit after the last widget.
void layout_row_fit_labels(Context* ctx, std::span<const std::string_view> labels, bool wrap, int32_t extra);
// Hue in turns; each channel in 0..1.
std::array<double, 3> hsv_to_rgb(std::array<double, 3> hsv);

}  // namespace tessel
