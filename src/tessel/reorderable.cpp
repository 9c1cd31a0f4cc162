/*
 * Implements reorderable lists on a Reorderable_Context found by hashing "#reorderable_context" in
 * the id scope begin_reorderable pushes. Calls must come in order within one frame: begin, one
 * reorderable_item per row from top to bottom, then end_reorderable, which pops the scope. The
 * drag source persists across frames; target and count restart each frame.
 */
#include "tessel/reorderable.h"

#include <algorithm>
#include <cmath>

#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/state.h"

namespace tessel {

Reorderable_Context* get_reorderable_context(Context* ctx) {
    return get_state_object_by_id<Reorderable_Context>(ctx, hash_label(id_seed(ctx), "#reorderable_context"));
}

void begin_reorderable(Context* ctx, std::string_view name) {
    push_id_raw(ctx, name);
    Reorderable_Context* c = get_reorderable_context(ctx);
    c->target = -1;
    c->count = 0;
    c->marker = {ctx->last_rect.x, 0, ctx->last_rect.w, 0};
}

void reorderable_item(Context* ctx, Rect rect) {
    Reorderable_Context* c = get_reorderable_context(ctx);
    const Rect r = rect == REORDERABLE_LAST_RECT ? ctx->last_rect : rect;
    const Io& io = ctx->io;
    // A drag starts only when the left button alone was just pressed over this row.
    if (io.mouse_pressed == set_of(Mouse_Button::Left) && mouse_over_rect(ctx, r)) c->source = c->count;
    // Rows come top to bottom: the first whose middle lies below the mouse is the target.
    if (c->source >= 0 && io.mouse_pos[1] < r.y + r.h / 2 && c->target < 0) {
        c->target = c->count;
        // The marker is 2 pixels scaled by the style, at least 1, centred in the spacing gap above
        // the target row.
        const int32_t t = std::max<int32_t>(1, int32_t(std::lround(2 * ctx->style.scale)));
        c->marker.h = t;
        c->marker.y = r.y - ctx->style.size(Size_Id::Spacing_Y) / 2 - t / 2;
    }
    c->count += 1;
}

Reorder_Move end_reorderable(Context* ctx) {
    // A virtual row below the last one takes drops past the end.
    Rect below = ctx->last_rect;
    below.y += ctx->style.size(Size_Id::Spacing_Y) + below.h;
    // The huge height puts the row's middle far below the mouse, so a target still unset here
    // becomes the end position.
    below.h = 1000000;
    ctx->last_rect = below;
    reorderable_item(ctx, below);

    Reorderable_Context* c = get_reorderable_context(ctx);
    // Dropping at the source or just after it leaves the order unchanged; for example, source 2
    // with target 3 puts the row back at index 2.
    const bool changes_order = c->target != c->source && c->target != c->source + 1;
    if (changes_order) draw_rect(ctx, c->marker, ctx->style.color(Color_Id::Accent));
    pop_id(ctx);

    // While the button is held, nothing is reported and the source is kept.
    if (ctx->io.mouse_down.has(Mouse_Button::Left)) return {};
    const int64_t source = c->source;
    c->source = -1;
    // count includes the virtual row, so a source of count - 1 is that row and cannot move.
    if (source >= 0 && source < c->count - 1 && changes_order) return {true, source, c->target};
    return {};
}

}  // namespace tessel
