/*
 * Draws a colour picker inside a window that must already exist: a hue ring and triangle, reset
 * and eyedropper buttons in the title bar, and a lower panel with a preview, a hex field and copy
 * button, RGB or HSV sliders, an optional alpha slider and optional swatches.
 * color_picker_window_alpha divides the caller's colour by its largest channel above 1, lets each
 * part edit one working Picker_Color in turn, then scales it back and reports closing or change.
 * The shared state, found by a fixed id from the root, keeps the window rectangle, the colour at
 * opening, the hex text and the slider mode across frames.
 */
#include "tessel/color_picker.h"

#include <cmath>
#include <cstdio>

#include "color_gradient/color_spaces.h"
#include "tessel/button.h"
#include "tessel/clipboard.h"
#include "tessel/control_text.h"
#include "tessel/color_widgets.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/splitter.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/text_utils.h"
#include "tessel/textbox.h"
#include "tessel/tooltip.h"
#include "tessel/window.h"

namespace tessel {

namespace {

constexpr uint64_t HEADER_BUTTON_FLAGS = Hand_Cursor | No_Background | HIGHLIGHT_NONE;
constexpr uint64_t COPY_BUTTON_FLAGS = HEADER_BUTTON_FLAGS | TEXT_CENTER | TEXT_NO_ELLIPSIS;
// Display only: the preview never opens a picker of its own.
constexpr uint64_t PREVIEW_FLAGS = Disabled;
// How long the Copied! tooltip stays after a copy, in seconds of ctx->current_time.
constexpr double COPIED_SECONDS = 1.5;
constexpr Color TRANSPARENT{0, 0, 0, 0};
// Reaches past any window's edge: the window's clip cuts it.
constexpr int32_t PAST_THE_EDGE = 10000;

// Only hue, saturation and value; alpha is dropped.
std::array<double, 3> hsv_of(const std::array<double, 4>& rgba) {
    const color_gradient::HSV hsv = color_gradient::rgb_to_hsv(rgba);
    return {hsv.hue, hsv.saturation, hsv.value};
}

// Alpha is left as it was.
void set_rgb(std::array<double, 4>& rgba, std::array<double, 3> rgb) {
    rgba[0] = rgb[0];
    rgba[1] = rgb[1];
    rgba[2] = rgb[2];
}

// A comparison with a NaN never counts as a change.
bool changed(const std::array<double, 4>& before, const std::array<double, 4>& after) {
    for (size_t i = 0; i < 4; ++i)
        if (before[i] < after[i] || before[i] > after[i]) return true;
    return false;
}

// lround rounds half away from zero: 0.5 gives 127.5, then 128.
int32_t channel_255(double channel) { return int32_t(std::lround(channel * 255)); }

// Alpha is left out: (1, 0.5, 0) gives #FF8000.
std::string hex_of(const std::array<double, 4>& rgba) {
    char text[32];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel_255(rgba[0]), channel_255(rgba[1]),
                  channel_255(rgba[2]));
    return text;
}

// Returns -1 for anything that is not a hexadecimal digit, which stops hex_pair.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A pair reads up to its first character that is no hexadecimal digit ("1G" is 1).
int hex_pair(std::string_view pair) {
    int value = 0;
    for (char c : pair) {
        const int digit = hex_digit(c);
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

// Six digits, or seven whose first (usually "#") is skipped; any other length is ignored.
void commit_hex(std::string* text, std::array<double, 4>& rgba) {
    // Trims ASCII whitespace from both ends; text that is all whitespace becomes empty.
    const size_t first = text->find_first_not_of(" \t\r\n\f\v");
    const size_t last = text->find_last_not_of(" \t\r\n\f\v");
    *text = first == std::string::npos ? std::string() : text->substr(first, last - first + 1);
    // The trimmed text is kept even when its length is rejected, and then the colour stays as it
    // was.
    if (text->size() != 6 && text->size() != 7) return;
    // Takes the last six characters: "#ff8000" gives "ff8000", whatever the first character is.
    const std::string_view digits = std::string_view(*text).substr(text->size() - 6);
    // Each pair is divided by 255: ff gives 1 and 80 gives 128 / 255, about 0.502; alpha is
    // untouched.
    for (size_t i = 0; i < 3; ++i) rgba[i] = hex_pair(digits.substr(2 * i, 2)) / 255.0;
}

// Pushes padding, two colours and a font for the tooltip, then pops them in reverse order so the
// style stacks are as before.
void copied_tooltip(Context* ctx) {
    push_size(ctx, Size_Id::Padding_X, Unit::px(8));
    push_color(ctx, Color_Id::Tooltip_Background, ctx->style.color(Color_Id::Success));
    push_color(ctx, Color_Id::Text, ctx->style.color(Color_Id::White));
    push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Bold));
    tooltip(ctx, "Copied!", "", true, true);
    pop_font(ctx);
    pop_color(ctx);
    pop_color(ctx);
    pop_size(ctx);
}

// The HEX label, field and copy button in the row's last cell.
void hex_row(Context* ctx, Color_Picker_State* state, Picker_Color* color) {
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit widths[] = {Unit::px(32), Unit::fill(), Unit::px(16)};
    // Label 32 px, field filling the rest, copy button 16 px.
    layout_row(ctx, widths, {}, true);
    label_colored(ctx, "HEX", Color_Id::Text_Dim, 0);

    // Replaced only when it differs: a colour that stays the same allocates nothing.
    const std::string shown = hex_of(color->rgba);
    if (shown != state->hex_text) state->hex_text = shown;
    const uint32_t field = textbox_raw(ctx, get_id_ptr(ctx, &state->hex_text), layout_next(ctx), &state->hex_text,
                                       "", 0);
    // Only a submit or a release writes the field's text into the colour.
    if (field & (Submitted | Released)) commit_hex(&state->hex_text, color->rgba);

    // The id comes from the current scope; the time of the last copy is kept there as a state
    // value.
    const uint64_t copied_id = get_id(ctx, "#status_bar_copied_time");
    if (button(ctx, "###copy_hex", "home_screen_copy", COPY_BUTTON_FLAGS) & Clicked) {
        set_clipboard_text(ctx, state->hex_text);
        set_state(ctx, copied_id, Basic{ctx->current_time});
    }
    // Defaults to 0.0 before any copy; get_if yields null if the state holds another type.
    const Basic copied = get_state(ctx, copied_id, Basic{0.0});
    const double* copied_at = std::get_if<double>(&copied);
    // Shown for 1.5 s after a copy: copied at 10.0, it shows while current_time is below 11.5.
    if (copied_at != nullptr && ctx->current_time - *copied_at < COPIED_SECONDS) copied_tooltip(ctx);
    pop_layout(ctx);
}

void preview(Context* ctx, Picker_Color* color, bool with_alpha) {
    if (with_alpha) {
        // With alpha, a disabled colour_button draws the preview.
        color_button(ctx, "#preview", color->rgba, nullptr, PREVIEW_FLAGS);
        return;
    }
    const Rect cell = layout_next(ctx);
    // Without alpha, the preview is drawn fully opaque.
    const Color opaque{channel_byte(color->rgba[0]), channel_byte(color->rgba[1]), channel_byte(color->rgba[2]), 255};
    draw_rect_rounded(ctx, cell, opaque, ctx->style.size(Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    draw_control_highlight(ctx, get_id(ctx, "#preview"), cell, 0);
}

void channel_tabs(Context* ctx, Color_Picker_State* state) {
    const Unit fill[] = {Unit::fill()};
    const Unit height[] = {Unit::of(Size_Id::Height)};
    layout_row(ctx, fill, height, true);
    layout_split(ctx, 2);
    // channel_mode 0 shows the RGB sliders and 1 the HSV ones.
    if (tab_button(ctx, "RGB", state->channel_mode == 0) & Clicked) state->channel_mode = 0;
    if (tab_button(ctx, "HSV", state->channel_mode == 1) & Clicked) state->channel_mode = 1;
    pop_clip_rect(ctx);
}

// The HSV rows show the colour as the frame began: an edit made earlier in this frame
// shows from the next one.
void channel_rows(Context* ctx, Color_Picker_State* state, Picker_Color* color, const std::array<double, 4>& before,
                  bool with_alpha) {
    const Unit widths[] = {Unit::px(8), Unit::px(50), Unit::fill()};
    layout_row(ctx, widths, {}, true);
    if (state->channel_mode == 1) {
        std::array<double, 3> hsv = hsv_of(before);
        uint32_t edited = 0;
        edited |= hsv_slider(ctx, "H", hsv, 0);
        edited |= hsv_slider(ctx, "S", hsv, 1);
        edited |= hsv_slider(ctx, "V", hsv, 2);
        // RGB is written back only when a slider changed or was submitted, and alpha is kept.
        if (edited & (Submitted | Changed)) set_rgb(color->rgba, hsv_to_rgb(hsv));
    } else {
        rgba_slider(ctx, "R", color->rgba, 0);
        rgba_slider(ctx, "G", color->rgba, 1);
        rgba_slider(ctx, "B", color->rgba, 2);
    }
    // The alpha slider shows in both modes.
    if (with_alpha) rgba_slider(ctx, "A", color->rgba, 3);

    const Unit fill[] = {Unit::fill()};
    const Unit line[] = {Unit::px(1)};
    layout_row(ctx, fill, line, true);
    const Rect divider = layout_next(ctx);
    // The one-pixel divider runs from x 0 to PAST_THE_EDGE, and the window's clip cuts it to
    // width.
    draw_rect(ctx, {0, divider.y, PAST_THE_EDGE, divider.h}, ctx->style.color(Color_Id::Divider));
}

// Reset and the eyedropper sit in the title bar, left of the close button.
void header_buttons(Context* ctx, Color_Picker_State* state, Picker_Color* color, Rect window) {
    // Saves and pops the content clip so the buttons can sit in the title bar; the same clip is
    // pushed back at the end.
    const Rect saved = ctx->clip_stack.back();
    pop_clip_rect(ctx);
    const int32_t button_size = resolve_unit(ctx, Unit::px(32)), gap = resolve_unit(ctx, Unit::px(24));
    const int32_t title_height = ctx->style.size(Size_Id::Title_Height);
    // x0 leaves title_height at the right, then one gap: x 100, w 400, title 40 and a gap
    // resolving to 24 give 436; with a 32 px button, y0 is y + 4, centred in the title bar.
    const int32_t x0 = window.x + window.w - title_height - gap, y0 = window.y + (title_height - button_size) / 2;
    queue_rect(ctx, {x0, y0, button_size, button_size});
    // Reset puts back the colour at opening, alpha included.
    if (button(ctx, "##reset", "reset", HEADER_BUTTON_FLAGS) & Clicked) color->rgba = state->opening_color;
    // The eyedropper sits one gap to the left of reset.
    queue_rect(ctx, {x0 - gap, y0, button_size, button_size});
    eyedropper_button(ctx, color);
    push_clip_rect(ctx, saved, true, Use_Corner_Radius2);
}

// Everything below the ring stands on Background2.
void lower_panel(Context* ctx, Color_Picker_State* state, Picker_Color* color, const std::array<double, 4>& before,
                 bool with_alpha, Color_Picker_Config* config) {
    const Rect top = layout_next(ctx);
    queue_rect(ctx, top);
    // Fills from the row's top down and across past the window's edges; the clip bounds it.
    draw_rect(ctx, {0, top.y, PAST_THE_EDGE, PAST_THE_EDGE}, ctx->style.color(Color_Id::Background2));
    push_cell_layout(ctx, Unit::px(18), Unit::px(18));

    // The preview is the style's Height wide (twice with alpha) in pixels as they are: a
    // negative count is not scaled again.
    const int32_t preview_width = ctx->style.size(Size_Id::Height) * (with_alpha ? 2 : 1);
    const Unit widths[] = {Unit::px(-preview_width), Unit::fill(), Unit::px(136)};
    const Unit row_height[] = {Unit::of(Size_Id::Height)};
    layout_row(ctx, widths, row_height, true);
    preview(ctx, color, with_alpha);
    // Skips the middle fill cell between the preview and the hex row.
    layout_next(ctx);
    hex_row(ctx, state, color);

    channel_tabs(ctx, state);
    channel_rows(ctx, state, color, before, with_alpha);
    // Swatches are drawn only when the caller passes a config.
    if (config != nullptr) color_swatches(ctx, color, config);

    const Unit fill[] = {Unit::fill()};
    const Unit margin[] = {Unit::px(10)};
    // An empty 10 px row leaves a margin at the bottom.
    layout_row(ctx, fill, margin, true);
    layout_next(ctx);
    pop_layout(ctx);
}

}  // namespace

Color_Picker_State* color_picker_state(Context* ctx) {
    // Hashed from the root, whatever scope the caller is in, so every picker shares it.
    return get_state_object_by_id<Color_Picker_State>(ctx, hash_label(FNV_OFFSET_BASIS, "##colorpicker_ctx"));
}

uint16_t color_picker_window_alpha(Context* ctx, std::string_view title, std::span<double, 3> color, double* alpha,
                                   Color_Picker_Config* config) {
    Color_Picker_State* state = color_picker_state(ctx);
    Window* window = get_window_by_id(ctx, get_id(ctx, title), No_Create);
    // With No_Create nothing is made here: a window that does not exist yet returns 0.
    if (window == nullptr) return 0;
    // An all-zero rectangle means none has been saved yet, so the window keeps its own.
    if (state->window_rect.x != 0 || state->window_rect.y != 0 || state->window_rect.w != 0 ||
        state->window_rect.h != 0)
        window->rect = state->window_rect;
    const int64_t last_update_frame = window->last_update_frame;
    const bool open = window->open;
    // Dividers and Background2 are transparent only while begin_window runs and are popped right
    // after it.
    if (open) {
        push_color(ctx, Color_Id::Divider, TRANSPARENT);
        push_color(ctx, Color_Id::Background2, TRANSPARENT);
    }
    const bool shown = begin_window(ctx, title, {}, Use_Corner_Radius2 | Auto_Size | No_Content_Padding | No_Create);
    if (open) {
        pop_color(ctx);
        pop_color(ctx);
    }
    uint16_t result = 0;
    if (shown) {
        // Intensity is the largest channel, at least 1: (2, 1, 0.5) gives 2 and the picker edits
        // (1, 0.5, 0.25); channels all at or below 1 pass through unchanged.
        double intensity = 1;
        for (double channel : color)
            if (channel > intensity) intensity = channel;
        Picker_Color working;
        // Without an alpha pointer, the working alpha is 1.
        working.rgba = {color[0] / intensity, color[1] / intensity, color[2] / intensity, alpha ? *alpha : 1.0};
        working.hsv = hsv_of(working.rgba);
        const std::array<double, 4> before = working.rgba;
        // Not drawn in the previous frame: it has just been opened.
        if (last_update_frame != ctx->current_frame - 1) state->opening_color = working.rgba;

        header_buttons(ctx, state, &working, window->rect);
        const Io& io = ctx->io;
        const Rect r = window->rect;
        // The rectangle is half-open: x equal to r.x + r.w already counts as outside.
        const bool outside = io.mouse_pos[0] < r.x || io.mouse_pos[0] >= r.x + r.w || io.mouse_pos[1] < r.y ||
                             io.mouse_pos[1] >= r.y + r.h;
        // Any button pressed outside the window, while the picker's window is not hovered, closes
        // it.
        if (!io.mouse_pressed.empty() && outside && ctx->hover_window != window) window->open = false;

        const Unit ring_width[] = {Unit::px(270)};
        const Unit ring_height[] = {Unit::px(170)};
        layout_row(ctx, ring_width, ring_height, true);
        hue_ring_and_triangle(ctx, layout_next(ctx), &working, state);
        lower_panel(ctx, state, &working, before, alpha != nullptr, config);

        // Multiplied back by the same intensity, so channels above 1 keep their scale.
        for (size_t i = 0; i < 3; ++i) color[i] = working.rgba[i] * intensity;
        if (alpha != nullptr) *alpha = working.rgba[3];
        if (!window->open) {
            result = PICKER_CLOSED;
            // The final colour is added to the recent colours only on the frame the picker closes.
            if (config != nullptr) record_recent_color(config, working.rgba);
        }
        end_window(ctx);
        // Compared with the colour at the frame's start, alpha included, so a reset or a hex
        // commit counts too.
        if (changed(before, working.rgba)) result |= PICKER_CHANGED;
    }
    // Saved on every call, even when the window is not shown, and restored at the next call.
    state->window_rect = window->rect;
    return result;
}

}  // namespace tessel
