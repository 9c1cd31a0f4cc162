/*
 * Draws the recording overlays each frame from the toolkit context's input state. shake jitters
 * the root panel's scroll and flashes a line, or the whole screen, after each press, with its
 * strength taken from shake_decay. software_cursor draws an icon in a topmost window.
 * feedback_panel lays out cells for held input and a list of recent strokes kept in a toolkit
 * state object. The shake state is passed in and persists across frames, and random values come
 * from the runtime context's generator.
 */
#include "fumorant2/ui/input_overlays.h"

#include <algorithm>
#include <array>
#include <span>
#include <cmath>

#include "binser/names.h"
#include "fumorant2/ui/main_ui.h"
#include "runtime/context.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"

namespace fumorant2 {

using tessel::Color;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Unit;

namespace {

// After this many seconds shake_decay reaches 0 and both the shake and the flash stop.
constexpr double SHAKE_SECONDS = 0.2;
constexpr double SHAKE_PIXELS = 8;
// Long enough to cover any window, for both the lines and the full flash.
constexpr int32_t HUGE_LENGTH = 1'000'000;
// Black at alpha 200, used for unlit cells and behind the stroke list.
constexpr Color PANEL_BLACK{0, 0, 0, 200};

// Uniform in [0, 1) from 53 bits of the thread's generator, which tests seed.
double uniform() { return double(runtime::context().random() >> 11) * 0x1p-53; }

// 55 to 254, from 24 random bits.
uint8_t flash_channel() {
    // Example: u = 0.5 gives trunc(100) + 55 = 155; the largest u gives 199 + 55 = 254.
    const double u = double(runtime::context().random() & 0xFFFFFF) / double(1 << 24);
    return uint8_t(std::trunc(u * 200) + 55);
}

// Any mouse or key press in a frame counts once, however many happened, and restarts the decay. At
// 0.1 s after a press decay is 0.5, so at scale 1 the scroll offsets fall between -4 and 3, and
// the line is trunc(0.5 * 8) = 4 px thick.
void shake(tessel::Context* ctx, tessel::Window* root, Input_Shake_State* s) {
    const tessel::Io& io = ctx->io;
    const bool mouse_pressed = !io.mouse_pressed.empty();
    if (mouse_pressed || !io.key_pressed.empty()) {
        s->press_count += 1;
        s->last_press_time = ctx->current_time;
    }
    // Before any press last_press_time is minus infinity, so the difference is infinite and decay
    // is 0.
    const double decay = shake_decay(ctx->current_time - s->last_press_time);
    const double scale = ctx->style.scale;
    // The root's scroll is rewritten every frame while shaking is on; once decay is 0, every
    // offset truncates to 0.
    if (root != nullptr)
        for (int32_t& offset : root->panel.scroll)
            offset = int32_t(std::trunc((uniform() * 2 - 1) * SHAKE_PIXELS * scale * decay));
    const auto thickness = int32_t(std::trunc(decay * SHAKE_PIXELS * scale));
    // Nothing is drawn below 1 px, which is the case from 0.2 s after a press on.
    if (thickness < 1) return;
    const Color color{flash_channel(), flash_channel(), flash_channel(), 255};
    const auto [mx, my] = io.mouse_pos;
    // Odd and even press counts alternate between a vertical line through the cursor and a
    // horizontal one.
    if (s->press_count % 2 == 1)
        tessel::draw_rect(ctx, {mx - thickness / 2, 0, thickness, HUGE_LENGTH}, color);
    else
        tessel::draw_rect(ctx, {0, my - thickness / 2, HUGE_LENGTH, thickness}, color);
    // A mouse press also floods the whole window with the same colour for that frame.
    if (mouse_pressed) tessel::draw_rect(ctx, {0, 0, HUGE_LENGTH, HUGE_LENGTH}, color);
}

void software_cursor(tessel::Context* ctx) {
    // When the cursor is set to None, nothing is drawn.
    if (ctx->io.mouse_cursor == tessel::Mouse_Cursor::None) return;
    constexpr std::string_view name = "##software_cursor_dummy";
    constexpr uint64_t flags = tessel::No_Title_Bar | tessel::No_Shadow | tessel::No_Close_Button | tessel::No_Move |
                               tessel::No_Background;
    // The window is fetched, and created with these flags if needed, before it begins, so its z
    // index is already SOFTWARE_CURSOR_Z when it does.
    tessel::get_window_by_id(ctx, tessel::get_id(ctx, name), flags)->z_index = SOFTWARE_CURSOR_Z;
    if (!tessel::begin_window(ctx, name, {0, 0, 10, 10}, flags)) return;
    const auto [w, h] = ctx->io.window_size;
    // The window is only 10 px square, so a clip of the full window size lets the 16 px icon be
    // drawn wherever the mouse is.
    tessel::push_clip_rect(ctx, {0, 0, w, h}, false, tessel::Square_Corners);
    const int32_t size = tessel::resolve_unit(ctx, Unit::px(16));
    const auto [mx, my] = ctx->io.mouse_pos;
    tessel::draw_icon_image(ctx, {mx, my, size, size}, "software_cursor", {255, 255, 255, 255});
    tessel::pop_clip_rect(ctx);
    tessel::end_window(ctx);
}

Rect lit_cell(tessel::Context* ctx, std::string_view label, bool held) {
    // A held input lights its cell with the accent colour and the others use PANEL_BLACK; the push
    // covers only this cell.
    tessel::push_color(ctx, Color_Id::Widget, held ? ctx->style.color(Color_Id::Accent) : PANEL_BLACK);
    const Rect cell = tessel::layout_next(ctx);
    tessel::draw_widget_background(ctx, cell, 0);
    tessel::draw_control_text(ctx, cell, label, ctx->style.color(Color_Id::Text), tessel::Font_Id::Font,
                              tessel::TEXT_CENTER);
    tessel::pop_color(ctx);
    return cell;
}

// `n` equal cells across the layout (a row's fill cell takes all that is left).
void equal_cells(tessel::Context* ctx, size_t n) {
    const int32_t spacing = ctx->style.size(tessel::Size_Id::Spacing_X);
    // Example: a body width of 430, spacing of 10 and n = 3 give (430 - 20) / 3 = 136 per cell; a
    // negative result becomes 0. n must be at most 4, the array's size.
    const int32_t cell = (ctx->layout_stack.back().body.w - spacing * int32_t(n - 1)) / int32_t(n);
    std::array<Unit, 4> widths;
    widths.fill(Unit::px(-std::max(cell, 0)));  // already physical
    tessel::layout_row(ctx, std::span(widths.data(), n), {}, true);
}

// The held buttons, then the held modifiers; returns the bottom of the last cell.
int32_t held_rows(tessel::Context* ctx) {
    const tessel::Io& io = ctx->io;
    equal_cells(ctx, 3);
    for (tessel::Mouse_Button b : {tessel::Mouse_Button::Left, tessel::Mouse_Button::Middle, tessel::Mouse_Button::Right})
        lit_cell(ctx, binser::enum_name(b), io.mouse_down.has(b));
    equal_cells(ctx, 4);
    Rect last;
    for (tessel::Modifier_Key m : {tessel::Modifier_Key::Ctrl, tessel::Modifier_Key::Shift, tessel::Modifier_Key::Alt,
                                   tessel::Modifier_Key::Super})
        last = lit_cell(ctx, binser::enum_name(m), io.modifiers.has(m));
    // The caller starts the stroke list just below this.
    return last.y + last.h;
}

std::string bound_command(const tessel::Context* ctx, tessel::Key_Stroke stroke) {
    // The first registered shortcut with an equal stroke wins.
    for (const tessel::Shortcut_Item& item : ctx->io.shortcuts.registered)
        if (item.key_stroke == stroke) return item.command;
    return {};
}

// Every stroke of the frame, each with the modifiers held as its key went down.
void record_strokes(tessel::Context* ctx, Input_Feedback_State* state) {
    std::vector<Input_Feedback_Entry>& entries = state->entries;
    // Strokes are taken in frame order and each is inserted at the front, so the newest ends up
    // first. At the limit the oldest entry, at the back, is dropped first, so there are never more
    // than INPUT_FEEDBACK_STROKES entries.
    for (const tessel::Key_Stroke& stroke : ctx->io.key_strokes) {
        if (entries.size() >= INPUT_FEEDBACK_STROKES) entries.pop_back();
        entries.insert(entries.begin(), {stroke, ctx->current_time, bound_command(ctx, stroke)});
    }
}

void feedback_panel(tessel::Context* ctx) {
    auto* state =
        tessel::get_state_object_by_id<Input_Feedback_State>(ctx, tessel::get_id(ctx, "##input_feedback_state"));
    const tessel::Style& style = ctx->style;
    // The whole window's bounds are queued as the next cell, then shrunk by Padding_X at the sides
    // and by 34 px at the top and bottom.
    tessel::queue_rect(ctx, ctx->window_bounds);
    const Rect bounds = tessel::layout_next(ctx);
    const int32_t inset_x = style.size(tessel::Size_Id::Padding_X), inset_y = tessel::resolve_unit(ctx, Unit::px(34));
    tessel::push_layout(ctx, {bounds.x + inset_x, bounds.y + inset_y, bounds.w - 2 * inset_x, bounds.h - 2 * inset_y},
                        {0, 0});
    // The content goes in a 200 px column on the right; the fill cell before it is skipped.
    const Unit columns[] = {Unit::fill(), Unit::px(200)};
    tessel::layout_row(ctx, columns, {}, true);
    tessel::layout_next(ctx);
    const Rect column = tessel::layout_next(ctx);
    tessel::push_layout(ctx, column, {0, 0});
    tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.font(tessel::Font_Id::Font_Bold));
    tessel::push_color(ctx, Color_Id::Text_Dim, style.color(Color_Id::Text));
    // A negative px unit counts as already physical, so rows are spaced by exactly the Divider
    // size.
    tessel::push_size(ctx, tessel::Size_Id::Spacing_Y, Unit::px(-style.size(tessel::Size_Id::Divider)));

    // The held cells come first so the backdrop can start below them, and strokes are recorded
    // before they are counted.
    const int32_t held_bottom = held_rows(ctx);
    record_strokes(ctx, state);
    const int32_t spacing = style.size(tessel::Size_Id::Spacing_Y), height = style.size(tessel::Size_Id::Height);
    const int32_t top = held_bottom + spacing;
    const auto count = int32_t(state->entries.size());
    // The backdrop's height covers every entry: with spacing 2, height 24 and six entries it is
    // 156 px.
    tessel::draw_rect_rounded(ctx, {column.x, top, column.w, (spacing + height) * count}, PANEL_BLACK,
                              style.size(tessel::Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    const Unit stroke_columns[] = {Unit::px(100), Unit::fill()};
    tessel::layout_row(ctx, stroke_columns, {}, true);
    for (const Input_Feedback_Entry& entry : state->entries) {
        Color text = style.color(Color_Id::Text);
        // The alpha scales with stroke_alpha: one second after the press, a text alpha of 255
        // becomes 127.
        text.a = uint8_t(double(text.a) * stroke_alpha(ctx->current_time - entry.time));
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), tessel::key_stroke_to_string(entry.key_stroke), text,
                                  tessel::Font_Id::Font, 0);
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), entry.command, text, tessel::Font_Id::Font, 0);
    }

    // The pops mirror the pushes in reverse order, including both layouts.
    tessel::pop_size(ctx);
    tessel::pop_color(ctx);
    tessel::pop_font(ctx);
    tessel::pop_layout(ctx);
    tessel::pop_layout(ctx);
}

}  // namespace

Input_Shake_State& input_shake_state() {
    // A function-local static, made on the first call and shared by every caller for the rest of
    // the run.
    static Input_Shake_State state;
    return state;
}

// Example: 0.05 s gives 0.75; 0.3 s gives max(0, -0.5) = 0.
double shake_decay(double seconds_since_press) { return std::max(0.0, 1.0 - seconds_since_press / SHAKE_SECONDS); }

// Example: 1 s gives 0.5; from 1.6 s on, the 0.2 floor holds.
double stroke_alpha(double seconds_since_press) { return std::max(0.2, 1.0 - seconds_since_press / 2.0); }

void ui_input_overlays(tessel::Context* ctx, Main_Ui* ui, tessel::Window* root, Input_Shake_State* shake_state) {
    if (ui->ui_shake_enabled) shake(ctx, root, shake_state);
    // Turning on input feedback also brings the software cursor, even when the cursor's own flag
    // is off.
    if (ui->software_cursor_enabled || ui->input_feedback_enabled) software_cursor(ctx);
    if (ui->input_feedback_enabled) feedback_panel(ctx);
}

}  // namespace fumorant2
