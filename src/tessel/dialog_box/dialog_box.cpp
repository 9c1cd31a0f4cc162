/*
 * `show_dialog` copies the texts and at most three labels into the Dialog_Box and marks it for
 * opening. `dialog_box`, called every frame, opens the window centred once, then draws a modal,
 * auto-sized window whose id comes from the box pointer and "###dialog". Inside it pushes larger
 * fonts and sizes, draws the icon and texts, then the buttons. It handles Ctrl+C and Return,
 * closes the window, and calls back only after everything is popped and the window ended. `fini`
 * empties the strings and labels.
 */
#include "tessel/dialog_box/dialog_box.h"

#include <fmt/format.h>

#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/formatted_text.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/renderer/primitives.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"
#include "tessel/window_open.h"

namespace dialog_box {

using namespace tessel;

namespace {

// Longer messages scroll in a panel of their own.
constexpr size_t SCROLL_MESSAGE_BYTES = 321;
constexpr uint64_t WINDOW_FLAGS = Modal | No_Close_Button | No_Create | Auto_Size | Use_Corner_Radius2;
constexpr uint64_t BUTTON_FLAGS = Hand_Cursor | TEXT_CENTER;

void draw_message(Context* ctx, std::string_view message, Text_Origin origin) {
    // Text from outside becomes one plain item and never goes through the markup parser, so braces
    // and dollar signs in it stay literal.
    if (origin == Text_Origin::Outside) {
        const Formatted_Text_Item plain[] = {std::string(message)};
        formatted_text(ctx, plain, origin);
        return;
    }
    Formatted_Text_Parser parser{.text = message, .font = ctx->style.font(Font_Id::Font),
                                 .color = ctx->style.color(Color_Id::Text)};
    process_block(ctx, &parser);
    formatted_text(ctx, parser.items, origin);
}

void draw_texts(Context* ctx, const Dialog_Box* box) {
    const Unit body_widths[] = {Unit::px(70), Unit::fill()};
    const Unit body_height[] = {Unit::px(70)};
    layout_row(ctx, body_widths, body_height, true);
    if (!box->icon.empty()) {
        draw_icon_state(ctx, layout_next(ctx), box->icon, Icon_State::Normal);
    } else {
        // Without an icon, both cells of the 70-pixel row are used up and their union goes to
        // queue_rect. A first cell at x 10, 70 wide, and a second at x 90, 300 wide, give x 10,
        // 380 wide.
        const Rect first = layout_next(ctx), second = layout_next(ctx);
        queue_rect(ctx, {first.x, first.y, second.x + second.w - first.x, first.h});
    }
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit fill[] = {Unit::fill()};
    layout_row(ctx, fill, {}, true);
    text(ctx, box->heading, Font_Id::Font_Bold);
    push_color(ctx, Color_Id::Text, ctx->style.color(Color_Id::Text_Dim));
    // Messages up to 320 bytes are drawn inline, and 321 bytes or more go into the 250-pixel
    // scrolling panel.
    if (box->message.size() < SCROLL_MESSAGE_BYTES) {
        draw_message(ctx, box->message, box->message_origin);
    } else {
        const Unit tall[] = {Unit::px(250)};
        layout_row(ctx, fill, tall, true);
        const Rect cell = layout_next(ctx);
        queue_rect(ctx, cell);
        // The panel draws its background in Background: it takes the window's second colour.
        push_color(ctx, Color_Id::Background, ctx->style.color(Color_Id::Background2));
        begin_panel(ctx, "text", Square_Corners);
        // Popped right after begin_panel, so only the panel background takes Background2.
        pop_color(ctx);
        draw_message(ctx, box->message, box->message_origin);
        end_panel(ctx, Square_Corners);
        // The outline is drawn after end_panel, over the whole cell.
        draw_rect_rounded_outline(ctx, cell, ctx->style.color(Color_Id::Divider), ctx->style.size(Size_Id::Corner_Radius),
                                  tessel_renderer::ALL_CORNERS);
    }
    // Undoes the dim text colour, then the cell layout pushed above.
    pop_color(ctx);
    pop_layout(ctx);
}

// The index of the button clicked, -1 for none; the primary wins over the others.
int64_t draw_buttons(Context* ctx, const Dialog_Box* box) {
    const Unit fill[] = {Unit::fill()};
    const Unit spacer[] = {Unit::px(1)};
    // A 1-pixel row as a spacer above the buttons.
    layout_row(ctx, fill, spacer, true);
    layout_next(ctx);
    // Four columns: the third button, a 20-pixel gap, the second button, then the primary. Skipped
    // cells keep the primary in the rightmost column for every count.
    const Unit widths[] = {Unit::of(Size_Id::Width), Unit::px(20), Unit::of(Size_Id::Width), Unit::of(Size_Id::Width)};
    const Unit height[] = {Unit::of(Size_Id::Height)};
    layout_row(ctx, widths, height, true);
    const size_t count = std::min<size_t>(box->buttons.size(), 3);
    uint32_t clicked[3] = {};
    if (count >= 3) {
        // A transparent widget colour for the secondary buttons; the third button also gets an
        // outline.
        push_color(ctx, Color_Id::Widget, {0, 0, 0, 0});
        clicked[2] = button(ctx, box->buttons[2], "", BUTTON_FLAGS);
        draw_rect_rounded_outline(ctx, ctx->last_rect, ctx->style.color(Color_Id::Dimmer),
                                  ctx->style.size(Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
        layout_next(ctx);
        clicked[1] = button(ctx, box->buttons[1], "", BUTTON_FLAGS);
        pop_color(ctx);
    } else {
        layout_next(ctx);
        layout_next(ctx);
        if (count == 2) clicked[1] = button(ctx, box->buttons[1], "", BUTTON_FLAGS);
        else layout_next(ctx);
    }
    if (count >= 1) {
        // The primary is bold on the accent colour.
        push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Bold));
        push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Accent));
        clicked[0] = button(ctx, box->buttons[0], "", BUTTON_FLAGS);
        pop_color(ctx);
        pop_font(ctx);
    }
    // The returned index matches the index in box->buttons.
    for (int64_t i = 0; i < 3; ++i)
        if (clicked[i] & Clicked) return i;
    return -1;
}

}  // namespace

void show_dialog(Dialog_Box* box, std::string_view title, std::string_view heading, std::string_view message,
                 std::string_view icon, std::initializer_list<std::string_view> buttons, Dialog_Callback callback,
                 void* user_data, Text_Origin message_origin) {
    // Clears the old texts; the callback and user_data are overwritten below without the old
    // callback being called.
    fini(box);
    box->title = title;
    box->heading = heading;
    box->message = message;
    box->message_origin = message_origin;
    box->icon = icon;
    for (std::string_view label : buttons)
        if (box->buttons.size() < 3) box->buttons.emplace_back(label);
    box->callback = callback;
    box->user_data = user_data;
    box->pending_open = true;
}

void fini(Dialog_Box* box) {
    box->title.clear();
    box->heading.clear();
    box->message.clear();
    box->icon.clear();
    box->buttons.clear();
}

Window* dialog_box(Context* ctx, Dialog_Box* box) {
    push_id_ptr(ctx, box);
    // Pushing the box pointer gives each Dialog_Box its own window id. The label below ends in the
    // same "###dialog", so a new title keeps the same window.
    const uint64_t id = hash_label(id_seed(ctx), "###dialog");
    // Consumed once, so the window is centred only in the frame after show_dialog.
    if (box->pending_open) {
        open_window_centred(ctx, id);
        box->pending_open = false;
    }
    const std::string label = fmt::format("{}###dialog", box->title);
    int64_t closed = -1;
    if (begin_window(ctx, label, {}, WINDOW_FLAGS)) {
        Style& style = ctx->style;
        push_font(ctx, Font_Id::Font, style.font(Font_Id::Font2));
        push_font(ctx, Font_Id::Font_Bold, style.font(Font_Id::Font2_Bold));
        push_size(ctx, Size_Id::Width, Unit::px(132));
        push_size(ctx, Size_Id::Height, Unit::px(32));
        push_size(ctx, Size_Id::Spacing_X, Unit::px(16));
        push_size(ctx, Size_Id::Spacing_Y, Unit::px(16));
        draw_texts(ctx, box);
        closed = draw_buttons(ctx, box);
        const Io& io = ctx->io;
        // Ctrl alone with C copies the displayed title, heading and message, separated by blank
        // lines, when a clipboard setter exists. The dialog stays open.
        if (io.modifiers == set_of(Modifier_Key::Ctrl) && io.key_pressed.has(Key::C) && io.set_clipboard != nullptr)
            io.set_clipboard(io.udata, fmt::format("{}\n\n{}\n\n{}", label_display_text(label), box->heading, box->message));
        // Return without modifiers answers as the primary button, index 0.
        if (io.modifiers.empty() && io.key_pressed.has(Key::Return)) closed = 0;
        // Closes before the callback, so a callback that calls show_dialog sets pending_open again
        // and the dialog opens in the next frame.
        if (closed >= 0) get_window_by_id(ctx, id, No_Create)->open = false;
        // Pops the four sizes pushed above.
        for (int i = 0; i < 4; ++i) pop_size(ctx);
        pop_font(ctx);
        pop_font(ctx);
        end_window(ctx);
        if (closed >= 0 && box->callback != nullptr) box->callback(box->user_data, closed);
    }
    // Looked up without creating, so this is nullptr until the first dialog opens.
    Window* window = get_window_by_id(ctx, id, No_Create);
    pop_id(ctx);
    return window;
}

}  // namespace dialog_box
