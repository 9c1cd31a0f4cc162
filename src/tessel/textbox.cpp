/*
 * A text box works in two modes each frame. When inactive, it draws the caller's string, masked
 * for passwords, or the placeholder when the string is empty, and a file dropped on it replaces
 * the string at once. When active, the shared Text_Edit_State holds the text. Typed characters and
 * key actions edit it, a change is found by comparing hashes, and Return or a press on the clear
 * button commits it. layout_and_draw_active then places and draws the text, selection, caret and
 * outline. Every return path pops the padding that textbox_raw pushes.
 */
#include "tessel/textbox.h"

#include <algorithm>
#include <cmath>

#include "runtime/fnv1a.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/style_stack.h"
#include "tessel/text_edit.h"
#include "tessel/textbox_keys.h"
#include "tessel/textbox_layout.h"

namespace tessel {

namespace {

std::string dropped_text(const Io& io, bool multi_line) {
    // A single-line box takes only the first dropped path; a multi-line box gets every path, one
    // per line.
    if (!multi_line) return io.dropped_files.front();
    std::string joined;
    for (size_t i = 0; i < io.dropped_files.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += io.dropped_files[i];
    }
    return joined;
}

Color with_alpha(Color c, uint8_t alpha) {
    c.a = alpha;
    return c;
}

// Keeps the outline in the error colour while a value is rejected and fades it back to
// the accent within 0.2 s after.
Color outline_color(Context* ctx, Text_Edit_State* state) {
    // t stays 0 while the error lasts and reaches 1 at 0.2 s after it. At 0.1 s after, each
    // channel is halfway between the error and the accent colour.
    if (state->error) state->last_error_time = ctx->current_time;
    double t = std::clamp((ctx->current_time - state->last_error_time) / 0.2, 0.0, 1.0);
    Color accent = ctx->style.color(Color_Id::Accent), error = ctx->style.color(Color_Id::Error);
    auto mix = [t](uint8_t a, uint8_t e) { return static_cast<uint8_t>(a * t + e * (1 - t)); };
    return Color{mix(accent.r, error.r), mix(accent.g, error.g), mix(accent.b, error.b), mix(accent.a, error.a)};
}

void draw_icons(Context* ctx, Rect rect, uint64_t flags, bool clear_hovered) {
    const Style& style = ctx->style;
    // Both icons are squares as wide as the box is high: the search icon at the left edge, the
    // clear button at the right.
    if (flags & Search_Icon) draw_icon_image(ctx, {rect.x, rect.y, rect.h, rect.h}, "search", style.color(Color_Id::Text_Dim));
    if (flags & Clear_Button)
        draw_icon_image(ctx, {rect.x + rect.w - rect.h, rect.y, rect.h, rect.h}, "close_comment_small",
                        style.color(clear_hovered ? Color_Id::Text : Color_Id::Text_Dim));
}

int32_t wrap_width(const Textbox_Geometry& g) { return g.rect.w - 2 * g.padding_x; }

// A box too low for its wrapped text takes a taller cell from the layout, which grows
// the layout's extent; the layout's queue of cells has room for 16.
Rect grown_rect(Context* ctx, Rect rect, std::string_view text, uint64_t flags) {
    // Without a layout, or with the layout's queue full, the box keeps the cell it was given.
    if (ctx->layout_stack.empty() || ctx->layout_stack.back().rect_buf.count >= LAYOUT_CAPACITY) return rect;
    Style& style = ctx->style;
    // This is the same horizontal padding that textbox_raw pushes, so the line count matches what
    // is drawn.
    int32_t padding_x = (flags & Search_Icon) ? 0 : style.size(Size_Id::Padding_X);
    Textbox_Geometry g = textbox_geometry(ctx, rect, rect, true, false);
    size_t count = textbox_lines(style.font(Font_Id::Font), text, true, rect.w - 2 * padding_x).size();
    // Three wrapped lines of 20 px with a vertical padding of 4 need 3 * 20 + 2 * 4 = 68 px.
    int32_t needed = static_cast<int32_t>(count) * g.line_px + 2 * g.padding_y;
    if (rect.h >= needed) return rect;
    // The taller rect is queued and taken back as the next cell, in place of the short one.
    queue_rect(ctx, {rect.x, rect.y, rect.w, needed});
    return layout_next(ctx, true);
}

// The display text: a password masked, anything else as it is.
std::string_view display_text(std::string_view text, uint64_t flags, std::string* masked) {
    // An empty password stays empty, so the placeholder is shown.
    if (!(flags & Password) || text.empty()) return text;
    *masked = handle_password_string(text);
    return *masked;
}

// The placeholder of an empty box: as high as one line with its padding in a multi-line
// box, the whole box otherwise.
void draw_placeholder(Context* ctx, const Textbox_Geometry& g, std::string_view placeholder, uint64_t flags) {
    int32_t h = g.multi_line ? g.line_px + 2 * g.padding_y : g.rect.h;
    draw_control_text(ctx, {g.content.x, g.rect.y, g.content.w, h}, placeholder, ctx->style.color(Color_Id::Text_Dim),
                      Font_Id::Font, flags);
}

// Right alignment only shows the end of a text too wide for the box; a text that fits
// starts at the left like any other.
void draw_inactive_line(Context* ctx, const Textbox_Geometry& g, std::string_view display, uint64_t flags) {
    int32_t width = static_cast<int32_t>(tessel_renderer::measure_text(ctx->style.font(Font_Id::Font), display));
    if (width + 2 * g.padding_x <= g.content.w) flags &= ~uint64_t(Align_Right);
    draw_control_text(ctx, g.content, display, ctx->style.color(Color_Id::Text), Font_Id::Font, flags);
}

// The inactive box. A password stays masked on every line.
void draw_inactive(Context* ctx, uint64_t id, Rect rect, Rect content, const std::string& text,
                   std::string_view placeholder, uint64_t flags, bool clear_hovered) {
    draw_widget_background(ctx, rect, flags, Color_Id::Widget);
    draw_icons(ctx, rect, flags, clear_hovered);
    Textbox_Geometry g = textbox_geometry(ctx, rect, content, (flags & Multi_Line) != 0, (flags & Password) != 0);
    std::string masked;
    std::string_view display = display_text(text, flags, &masked);
    // The caller's text decides whether the placeholder is drawn; the masked display text is what
    // gets wrapped and drawn.
    if (text.empty()) {
        draw_placeholder(ctx, g, placeholder, flags);
    } else if (flags & Multi_Line) {
        Color color = ctx->style.color((flags & Disabled) ? Color_Id::Text_Dim : Color_Id::Text);
        // Clipping to the content rect hides wrapped lines below the box and any text under the
        // icons.
        push_clip_rect(ctx, content, true, 0);
        std::vector<Text_Line> lines = textbox_lines(ctx->style.font(Font_Id::Font), display, true, wrap_width(g));
        for (size_t k = 0; k < lines.size(); ++k)
            draw_text(ctx, {content.x + g.padding_x, textbox_line_top(g, static_cast<int64_t>(k)) + g.baseline},
                      textbox_line_text(display, lines[k]), color, Font_Id::Font);
        pop_clip_rect(ctx);
    } else {
        draw_inactive_line(ctx, g, display, flags);
    }
    if (ctx->hover_id == id) draw_control_highlight(ctx, id, rect, flags);
}

// The active box: where its text sits, what the mouse selects, and the selection, caret
// and outline.
void layout_and_draw_active(Context* ctx, Rect rect, Rect content, std::string_view placeholder, uint64_t flags,
                            uint32_t result, std::array<int64_t, 2> selection_before, bool clear_hovered) {
    Text_Edit_State* state = &ctx->text_edit_state;
    tessel_renderer::Font* font = ctx->style.font(Font_Id::Font);
    bool multi_line = (flags & Multi_Line) != 0, password = (flags & Password) != 0;
    Textbox_Geometry g = textbox_geometry(ctx, rect, content, multi_line, password);
    std::string masked;
    std::string_view display = display_text(state->text, flags, &masked);
    std::vector<Text_Line> lines = textbox_lines(font, display, multi_line, wrap_width(g));
    // Only a single line scrolls sideways, keeping the caret at selection[0] in view; multi-line
    // text wraps instead.
    if (!multi_line) state->scroll[0] = textbox_scroll(font, display, state->selection[0], state->scroll[0], g);
    int32_t text_x = textbox_text_x(*state, g);

    // The mouse is mapped to a byte index on this frame's lines before textbox_mouse_select uses
    // it. Its last argument is set only for a press in a single-line box.
    int64_t mouse_index = textbox_mouse_index(font, display, lines, ctx->io.mouse_pos, text_x, g);
    textbox_caret_line(state, font, display, lines);
    textbox_mouse_select(state, ctx->io, mouse_index, (result & Pressed) && !multi_line);
    // Any change to the selection restarts the caret's blink phase.
    if (state->selection != selection_before) state->last_input_time = ctx->current_time;

    draw_widget_background(ctx, rect, flags, Color_Id::Textbox_Background);
    draw_icons(ctx, rect, flags, clear_hovered);
    push_clip_rect(ctx, content, true, 0);
    if (display.empty()) draw_placeholder(ctx, g, placeholder, flags);
    // selection[0] is the caret and selection[1] the other end; the highlight spans the ordered
    // pair.
    int64_t lo = std::min(state->selection[0], state->selection[1]);
    int64_t hi = std::max(state->selection[0], state->selection[1]);
    int64_t caret = state->selection[0];
    Color accent = ctx->style.color(Color_Id::Accent);
    auto width = [&](int64_t from, int64_t to) {
        return static_cast<int32_t>(tessel_renderer::measure_text(
            font, display.substr(static_cast<size_t>(from), static_cast<size_t>(std::max<int64_t>(to - from, 0)))));
    };
    for (size_t k = 0; k < lines.size(); ++k) {
        Text_Line line = lines[k];
        int64_t end = line.start + line.length;
        int32_t top = textbox_line_top(g, static_cast<int64_t>(k));
        // A line is highlighted where the selection overlaps it. The rect runs from the later of
        // the line start and selection start to the earlier of the selection end and line end.
        if (lo < end && hi >= line.start) {
            int64_t from = std::max(line.start, lo);
            draw_rect(ctx, {text_x + width(line.start, from), top, width(from, std::min(hi, end)), g.line_px},
                      with_alpha(accent, 70));
        }
        draw_text(ctx, {text_x, top + g.baseline}, textbox_line_text(display, line), ctx->style.color(Color_Id::Text),
                  Font_Id::Font);
        bool last = k + 1 == lines.size();
        // A caret at the very end of the text lies in no line's range, so the last line draws it.
        if ((caret >= line.start && caret < end) || (last && caret == static_cast<int64_t>(display.size()))) {
            // The alpha swings between 0 and 255 with a period of 2π/8, about 0.79 s, and starts
            // at half just after an input.
            double blink = (std::sin((ctx->current_time - state->last_input_time) * 8) + 1) * 0.5;
            draw_rect(ctx, {text_x + width(line.start, caret), top, g.caret_w, g.line_px},
                      with_alpha(accent, static_cast<uint8_t>(blink * 255)));
        }
    }
    pop_clip_rect(ctx);
    // A box without a background draws no outline either.
    if (flags & No_Background) return;
    const Color outline = outline_color(ctx, state);
    if (flags & Square_Corners)
        draw_rect_outline(ctx, rect, outline);
    else
        draw_rect_rounded_outline(ctx, rect, outline, std::max(corner_radius(ctx, flags), 1), corner_mask(flags));
}

}  // namespace

int32_t corner_radius(const Context* ctx, uint64_t flags) {
    // Square corners override the choice between the two radius sizes.
    if (flags & Square_Corners) return 0;
    return ctx->style.size((flags & Use_Corner_Radius2) ? Size_Id::Corner_Radius2 : Size_Id::Corner_Radius);
}

void draw_widget_background(Context* ctx, Rect rect, uint64_t flags, Color_Id color) {
    if (flags & No_Background) return;
    draw_rect_rounded(ctx, rect, ctx->style.color(color), corner_radius(ctx, flags), corner_mask(flags));
}

uint32_t textbox_raw(Context* ctx, uint64_t id, Rect rect, std::string* text, std::string_view placeholder,
                     uint64_t flags) {
    Text_Edit_State* state = &ctx->text_edit_state;
    Io& io = ctx->io;
    // Every text box stays active after the press, and Escape can leave it.
    flags |= Keep_Active | Escape_Deactivates;
    bool multi_line = (flags & Multi_Line) != 0;
    // While this box owns the edit state, its in-progress text decides the sizing and whether the
    // clear button shows, not the caller's string.
    const std::string& current = state->id == id ? state->text : *text;
    if (flags & Auto_Size) rect = grown_rect(ctx, rect, current, flags);
    if (current.empty()) flags &= ~uint64_t(Clear_Button);
    if (ctx->hover_id == id && !(flags & Disabled)) io.mouse_cursor = Mouse_Cursor::I_Beam;

    uint32_t dropped = 0;
    if (ctx->hover_id == id && !io.dropped_files.empty()) {
        std::string drop = dropped_text(io, multi_line);
        // An inactive box takes the drop as its new value and reports it as submitted. An active
        // box inserts the drop at the selection, like typed text.
        if (ctx->active_id != id) {
            *text = drop;
            dropped = Submitted | Changed;
        } else if (state->id == id && !drop.empty()) {
            text_edit_replace_selection(state, drop);
        }
    }

    uint32_t result = update_control(ctx, id, rect, static_cast<uint32_t>(flags)) | dropped;
    // Activation loads the caller's string into the shared state. Losing activation while this box
    // still owns the state commits it, with state->id cleared first so the state belongs to no
    // box.
    if (ctx->active_id == id && state->id != id) {
        text_edit_begin(ctx, state, id, text);
    } else if (ctx->active_id != id && state->id == id) {
        state->id = 0;
        text_edit_apply(state);
    }

    // Padding is zero with the search icon, whose square takes the padding's place. Each return
    // path below pops this size.
    push_size(ctx, Size_Id::Padding_X, (flags & Search_Icon) ? Unit::px(0) : Unit::of(Size_Id::Padding_X));
    Rect content = rect;
    if (flags & Search_Icon) {
        content.x += rect.h;
        content.w -= rect.h;
    }
    Rect clear_square{rect.x + rect.w - rect.h, rect.y, rect.h, rect.h};
    bool clear_hovered = false;
    if (flags & Clear_Button) {
        content.w -= rect.h;
        // The hover test already confines the mouse to the box, so only its x position decides
        // whether the clear button is hovered.
        clear_hovered = ctx->hover_id == id && io.mouse_pos[0] >= clear_square.x;
        if (clear_hovered) io.mouse_cursor = Mouse_Cursor::Hand;
    }

    if (ctx->active_id != id) {
        draw_inactive(ctx, id, rect, content, *text, placeholder, flags, clear_hovered);
        pop_size(ctx);
        return result;
    }

    // The hash of the text before this frame's edits detects a change without keeping a copy.
    uint64_t hash_before = runtime::fnv1a_64(state->text);
    std::array<int64_t, 2> selection_before = state->selection;
    // A click on the clear button empties the text as one undoable edit.
    if ((result & Clicked) && clear_hovered && mouse_over_rect(ctx, clear_square)) {
        text_edit_check_undo(state);
        state->text.clear();
        state->selection = {0, 0};
        // On a press the box is deactivated and drawn again by a recursive call, with Disabled
        // added for that call. That call takes the deactivation branch above and so commits the
        // empty text.
        if (result & Pressed) {
            ctx->active_id = 0;
            ctx->updated_active = true;
            pop_size(ctx);
            return textbox_raw(ctx, id, rect, text, placeholder, flags | Disabled);
        }
    }
    // Typed text is inserted before any key actions run.
    textbox_typed_text(state, io.text);
    textbox_keys(ctx, state, flags);
    if (runtime::fnv1a_64(state->text) != hash_before) {
        result |= Changed;
        // With Live_Update the caller's string follows every change, and any change clears the
        // error outline.
        if (flags & Live_Update) text_edit_apply(state);
        state->error = false;
    }
    // Return commits in a single-line box and in a multi-line box with Enter_Submits; otherwise
    // the key table turns it into a line feed.
    bool breaks_lines = multi_line && !(flags & Enter_Submits);
    if ((io.key_pressed.has(Key::Return) || io.key_pressed.has(Key::Kp_Enter)) && !breaks_lines) {
        state->id = 0;
        text_edit_apply(state);
        result |= Submitted;
        // Ctrl+Return commits and keeps the box: the next frame edits the committed text afresh.
        if (!(io.modifiers == set_of(Modifier_Key::Ctrl))) {
            ctx->active_id = 0;
            ctx->updated_active = true;
        }
    }
    // Drawing comes after every edit of this frame, so the caret and selection are current.
    layout_and_draw_active(ctx, rect, content, placeholder, flags, result, selection_before, clear_hovered);
    pop_size(ctx);
    return result;
}

uint32_t textbox(Context* ctx, std::string* text, std::string_view placeholder, uint64_t flags) {
    // The string's address is the identity, so the same string keeps the same box across frames.
    uint64_t id = get_id_ptr(ctx, text);
    return textbox_raw(ctx, id, layout_next(ctx), text, placeholder, flags);
}

}  // namespace tessel
