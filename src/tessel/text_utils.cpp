/*
 * Provides text helpers for widgets: greedy line wrapping by measured width, cutting text to a
 * width with an ellipsis, byte-size and duration strings, icon-tag stripping, the next free file
 * name, a layout row sized to its labels, and HSV to RGB. Every width comes from
 * tessel_renderer::measure_text on the given font, and widths are compared after truncation to
 * whole pixels.
 */
#include "tessel/text_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <fmt/format.h>

#include "tessel/context.h"
#include "tessel/layout.h"
#include "tessel/renderer/font.h"
#include "vfsys/vfsys.h"

namespace tessel {
namespace {

// The code points taken as break points: ASCII controls 9 to 13, the space, and a set of Unicode
// spaces, separators and direction marks.
bool is_white_space(char32_t c) {
    if ((c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0xA0 || c == 0x1680) return true;
    if (c >= 0x2000 && c <= 0x200B) return true;
    return c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

// Integer truncation of the float sum is what decides every break.
bool too_wide(float width, int32_t max_width) { return int64_t(width) > max_width; }

}  // namespace

// Adds each word to the line's width when its ending whitespace is reached, the whitespace
// included. A word that overflows starts the next line. With 10 px glyphs and a 50 px width, "aaaa
// bbbb cccc" becomes "aaaa ", "bbbb ", "cccc". Lines keep their trailing whitespace, and empty
// text gives no lines.
std::vector<std::string_view> format_to_lines(tessel_renderer::Font* font, std::string_view text, int32_t max_width) {
    std::vector<std::string_view> lines;
    if (text.empty()) return lines;
    size_t line_start = 0, word_start = 0;
    float line_width = 0;
    for (size_t i = 0; i < text.size();) {
        const tessel_renderer::Decoded_Rune r = tessel_renderer::decode_utf8(text.substr(i));
        const size_t next = i + size_t(r.length);
        if (is_white_space(r.rune)) {
            const float word_width = tessel_renderer::measure_text(font, text.substr(word_start, next - word_start));
            line_width += word_width;
            if (too_wide(line_width, max_width)) {
                lines.push_back(text.substr(line_start, word_start - line_start));
                line_start = word_start;
                // The word that broke the line becomes the new line's width.
                line_width = word_width;
            }
            if (r.rune == '\n') {
                // A newline ends its line and stays as that line's last byte.
                lines.push_back(text.substr(line_start, next - line_start));
                line_start = next;
                line_width = 0;
            }
            word_start = next;
        }
        i = next;
    }
    // The last word has no whitespace after it, so it is measured separately and checked here.
    const float rest = tessel_renderer::measure_text(font, text.substr(word_start));
    // A lone too-wide last word gets no empty line before it: nothing precedes it there.
    if (too_wide(line_width + rest, max_width) && line_start < word_start) {
        lines.push_back(text.substr(line_start, word_start - line_start));
        lines.push_back(text.substr(word_start));
    } else {
        lines.push_back(text.substr(line_start));
    }
    return lines;
}

std::string ellipsize_text(tessel_renderer::Font* font, std::string_view text, int32_t max_width) {
    // Text that fits is returned unchanged, with no ellipsis.
    if (int64_t(max_width) >= int64_t(tessel_renderer::measure_text(font, text))) return std::string(text);
    const float ellipsis = tessel_renderer::measure_text(font, "...");
    std::vector<size_t> starts;  // of the runes
    // Holds the byte offset of each rune's start; the prefix up to starts[k] is the first k runes.
    for (size_t s = 0; s < text.size(); s += size_t(tessel_renderer::decode_utf8(text.substr(s)).length))
        starts.push_back(s);
    // A prefix only widens with every rune, so the longest one that fits beside the
    // ellipsis is found by halving rather than by measuring every prefix.
    size_t fit = 0, past = starts.size();  // starts before `fit` fit, from `past` on none does
    while (fit < past) {
        const size_t mid = (fit + past) / 2;
        if (float(max_width) < ellipsis + tessel_renderer::measure_text(font, text.substr(0, starts[mid]))) past = mid;
        else fit = mid + 1;
    }
    // If not even the empty prefix fits beside "...", fit is 0 and the result is "..." alone.
    const size_t cut = fit > 0 ? starts[fit - 1] : 0;
    size_t kept = 0;
    // Trailing whitespace of the kept prefix is dropped, so a cut after "ab " gives "ab..." rather
    // than "ab ...".
    for (size_t i = 0; i < cut;) {
        const tessel_renderer::Decoded_Rune r = tessel_renderer::decode_utf8(text.substr(i, cut - i));
        i += size_t(r.length);
        if (!is_white_space(r.rune)) kept = i;
    }
    std::string result;
    result.reserve(std::max<size_t>(8, kept + 3));
    result.append(text.substr(0, kept));
    result.append("...");
    return result;
}

// Accepts either case and returns -1 for any other character.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string format_byte_size(uint64_t bytes) {
    static constexpr const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double value = double(bytes);
    size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        unit++;
    }
    std::string number = fmt::format("{:.12f}", value);
    number.resize(number.find('.') + 3);
    return fmt::format("{} {}", number, units[unit]);
}

// Writes at most max_units nonzero units, largest first, and drops the rest. For example, 3661
// with 2 gives "1 hour 1 minute". A negative count is written without its sign, and a max_units of
// 0 or less gives an empty string.
std::string time_remaining_to_string(int64_t seconds, int64_t max_units) {
    if (seconds == 0) return "0 seconds";
    struct Unit {
        const char* name;
        uint64_t seconds;
    };
    static constexpr Unit units[] = {{"day", 86400}, {"hour", 3600}, {"minute", 60}, {"second", 1}};
    // Unsigned so that the most negative count has an absolute value too.
    uint64_t remaining = seconds < 0 ? 0 - uint64_t(seconds) : uint64_t(seconds);
    std::string text;
    int64_t written = 0;
    for (const Unit& unit : units) {
        if (written >= max_units) break;
        const uint64_t n = remaining / unit.seconds;
        if (n == 0) continue;
        text += fmt::format("{} {}{} ", n, unit.name, n == 1 ? "" : "s");
        remaining -= n * unit.seconds;
        written++;
    }
    // Each unit was written with a trailing space; the last one is trimmed here.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// For text starting with "#info ", "#locked " or "#attention ", returns only the first word after
// the tag: "#info Saved file" gives "Saved". Any other text is returned whole.
std::string_view strip_icon_tag(std::string_view text) {
    const bool tagged = (text.size() > 5 && text.starts_with("#info ")) ||
                        (text.size() > 7 && text.starts_with("#locked ")) ||
                        (text.size() > 10 && text.starts_with("#attention "));
    if (!tagged) return text;
    const std::string_view word = text.substr(text.find(' ') + 1);
    return word.substr(0, word.find(' '));
}

// Splits off the extension at the last dot, then reads the digits at the end of the base. Without
// digits it tries "_2", "_3" and so on: "shot.png" becomes "shot_2.png". With digits it counts up
// from their value, zero-padded to at least their count: "shot007.png" becomes "shot008.png" and
// "shot99" becomes "shot100". The first candidate vfsys::query does not find is returned.
std::string increment_filename(Context* ctx, std::string_view path) {
    const size_t dot = path.rfind('.');
    const std::string_view base = path.substr(0, dot == std::string_view::npos ? path.size() : dot);
    const std::string_view extension = path.substr(base.size());
    size_t digits_start = base.size();
    while (digits_start > 0 && base[digits_start - 1] >= '0' && base[digits_start - 1] <= '9') digits_start--;
    const std::string_view digits = base.substr(digits_start);
    const auto exists = [&](const std::string& candidate) {
        return vfsys::query(ctx->vfsys_ctx, candidate).has_value();
    };
    if (digits.empty()) {
        for (uint64_t n = 2;; n++) {
            std::string candidate = fmt::format("{}_{}{}", base, n, extension);
            if (!exists(candidate)) return candidate;
        }
    }
    uint64_t n = 0;
    for (char c : digits) n = n * 10 + uint64_t(c - '0');
    const std::string_view stem = base.substr(0, digits_start);
    for (uint64_t next = n + 1;; next++) {
        std::string candidate = fmt::format("{}{:0{}}{}", stem, next, digits.size(), extension);
        if (!exists(candidate)) return candidate;
    }
}

void layout_row_fit_labels(Context* ctx, std::span<const std::string_view> labels, bool wrap, int32_t extra) {
    tessel_renderer::Font* font = ctx->style.font(Font_Id::Font);
    float widest = 0;
    for (std::string_view label : labels) {
        // Splits each label at '\n' and measures every line. The condition start <= size also
        // measures an empty label, or the empty tail after a final newline, as width 0.
        for (size_t start = 0; start <= label.size();) {
            const size_t end = std::min(label.find('\n', start), label.size());
            widest = std::max(widest, tessel_renderer::measure_text(font, label.substr(start, end - start)));
            start = end + 1;
        }
    }
    // The widest line, truncated, plus `extra` and the padding on both sides: 57.6 px with extra 4
    // and 6 px padding gives 57 + 4 + 12 = 73.
    const int32_t width = int32_t(widest) + extra + 2 * ctx->style.size(Size_Id::Padding_X);
    const Rect last = ctx->last_rect;
    const Rect body = ctx->layout_stack.back().body;
    // Starts a new row when the cell would reach the body's right edge after spacing; ending
    // exactly on the edge also wraps.
    const bool new_row = wrap && last.x + last.w + ctx->style.size(Size_Id::Spacing_X) + width >= body.x + body.w;
    // A negative pixel count is taken as it is, unscaled: the labels were measured in pixels.
    const Unit widths[] = {Unit::px(-width)};
    layout_row(ctx, widths, {}, new_row);
}

// Hue is given in turns and wrapped by its fractional part. Each channel follows a triangle wave
// of the shifted hue, mixed toward v as saturation falls. Hue 0 with s and v at 1 gives {1, 0, 0},
// and saturation 0 gives v in all three channels.
std::array<double, 3> hsv_to_rgb(std::array<double, 3> hsv) {
    const auto [h, s, v] = hsv;
    const auto channel = [&](double k) {
        const double x = h + k;
        const double p = std::clamp(std::abs((x - std::floor(x)) * 6 - 3) - 1, 0.0, 1.0);
        return v * (p * s + (1 - s));
    };
    return {channel(1), channel(2.0 / 3.0), channel(1.0 / 3.0)};
}

}  // namespace tessel
