#include "tessel/graph/graph/note.h"

#include <algorithm>

#include "tessel/draw.h"
#include "tessel/formatted_text.h"
#include "tessel/graph/graph/graph_view.h"
#include "tessel/graph/graph/group.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/window.h"

namespace tessel_graph_graph {

using tessel::Color_Id;
using tessel::Rect;

namespace {

constexpr std::string_view EDITOR_NAME = "Edit Note";

void draw_note(tessel::Context* ctx, Graph_Editor_State* state, graph::Note* note) {
    const tessel::Style& style = ctx->style;
    const Rect r = cached_rect(state, note);
    tessel::queue_rect(ctx, r);
    tessel::layout_next(ctx);
    const uint64_t id = tessel::push_id_ptr(ctx, note);
    const uint32_t flags = tessel::update_control(ctx, id, r, 0);
    if ((flags & tessel::Clicked) && ctx->io.click_count == 2) {
        state->edited_note = note;
        state->open_note_editor = true;
    }
    const bool handles = resize_handles(ctx, state, r, &note->pos, &note->size);

    tessel::push_clip_rect(ctx, r, true, 0);
    tessel::Formatted_Text_Parser parser{.text = note->text,
                                         .font = style.fonts[size_t(tessel::Font_Id::Font)],
                                         .color = style.color(Color_Id::Text)};
    tessel::process_block(ctx, &parser);
    tessel::push_layout(ctx, r, {0, 0});
    tessel::formatted_text(ctx, parser.items, tessel::Text_Origin::Outside);
    // The text's height is the note's own business: the canvas does not grow with it.
    ctx->layout_stack.pop_back();
    const bool over = tessel::mouse_over_rect(ctx, r);
    tessel::pop_clip_rect(ctx);
    if (over || handles)
        tessel::draw_rect_outline(ctx, r, with_alpha(style.color(Color_Id::Text), 0.2));

    ctx->last_id = id;
    ctx->last_rect = r;
    selection::update_item(ctx, &state->selection, graph::Entity_Ptr(note), r);
    if (selection::is_selected(state->selection, graph::Entity_Ptr(note)))
        tessel::draw_rect_outline(ctx, r, style.color(Color_Id::Accent));
    tessel::pop_id(ctx);
}

}  // namespace

void draw_notes(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph) {
    for (graph::Note* note : graph->notes) draw_note(ctx, state, note);
}

void note_editor(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph) {
    const uint64_t window_id = tessel::get_id(ctx, EDITOR_NAME);
    tessel::Window* w = tessel::get_window_by_id(ctx, window_id, tessel::No_Create);
    graph::Note* note = state->edited_note;
    // Not the text's address: it is the note's own, which names the note's widget on the
    // canvas, and that widget would let go of the box every frame.
    const uint64_t box_id = tessel::hash_label(tessel::get_id_ptr(ctx, note), "#text");
    const bool in_graph = note != nullptr && std::find(graph->notes.begin(), graph->notes.end(), note) != graph->notes.end();
    if (!in_graph) {
        if (w != nullptr) w->open = false;
        state->edited_note = nullptr;
        state->open_note_editor = false;
        // The box edited the text of a note that is gone: its edit is dropped, never
        // written back into freed memory when the next box starts.
        tessel::Text_Edit_State& edit = ctx->text_edit_state;
        if (note != nullptr && edit.id == box_id) {
            edit.id = 0;
            edit.text_ptr = nullptr;
        }
        if (note != nullptr && ctx->active_id == box_id) ctx->active_id = 0;
        return;
    }
    // A press outside the box takes the focus from it at once, and the double click that
    // asked for the editor may have pressed and released in this very frame: the editor
    // opens in the next frame without a press.
    if (state->open_note_editor && ctx->io.mouse_pressed.empty()) {
        w = tessel::get_window_by_id(ctx, window_id, 0);
        const double s = ctx->style.scale;
        const int32_t width = scaled_length(450, s), height = scaled_length(400, s);
        const auto [mx, my] = ctx->io.mouse_pos;
        w->rect = {mx + (1 - width) / 2, my + (1 - height) / 2, width, height};
        w->open = true;
        ctx->top_z_index += 1;
        w->z_index = ctx->top_z_index;
        ctx->active_id = box_id;
        ctx->updated_active = true;
        state->open_note_editor = false;
    }
    if (w == nullptr) return;
    if (!tessel::begin_window(ctx, EDITOR_NAME, w->rect, tessel::No_Content_Padding | tessel::Resizable)) return;
    tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.fonts[size_t(tessel::Font_Id::Font_Mono)]);
    tessel::textbox_raw(ctx, box_id, ctx->layout_stack.back().body, &note->text, "",
                        tessel::Multi_Line | tessel::Live_Update);
    tessel::pop_font(ctx);
    tessel::end_window(ctx);
}

}  // namespace tessel_graph_graph
