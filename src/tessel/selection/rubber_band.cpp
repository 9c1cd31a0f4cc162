/*
 * Tracks and draws the rubber band. While the left button alone stays down after a press that
 * starts a band, the rectangle spans from the press point to the mouse. After release it fades
 * over SELECTION_FADE_SECONDS, timed from a value kept in widget state.
 */
#include <algorithm>
#include <cstdlib>

#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/selection/selection.h"
#include "tessel/state.h"

namespace tessel {

namespace {

Color faded(Color color, double f) {
    // Only alpha is scaled: with f=0.5, an alpha of 200 becomes 100.
    color.a = uint8_t(double(color.a) * f);
    return color;
}

bool starts_band(const Context* ctx) {
    const Io& io = ctx->io;
    return io.mouse_pressed == set_of(Mouse_Button::Left) && !ctx->clip_stack.empty() &&
           mouse_over_rect(ctx, ctx->clip_stack.back()) && ctx->active_id == 0 &&
           !io.modifiers.has(Modifier_Key::Shift) && !io.modifiers.has(Modifier_Key::Alt);
}

}  // namespace

void selection(Context* ctx, Rect* rect, bool* active) {
    const uint64_t id = get_id_ptr(ctx, rect);
    const Basic stored = get_state(ctx, id, Basic{0.0});
    double t = std::holds_alternative<double>(stored) ? std::get<double>(stored) : 0.0;
    const Io& io = ctx->io;

    // Releasing the left button, or holding any other button with it, ends the band.
    if (io.mouse_down != set_of(Mouse_Button::Left)) *active = false;
    else if (!*active && starts_band(ctx)) *active = true;
    if (*active) {
        const auto [px, py] = io.mouse_pressed_pos;
        const auto [mx, my] = io.mouse_pos;
        *rect = {std::min(px, mx), std::min(py, my), std::abs(mx - px), std::abs(my - py)};
        // Refreshed every active frame, so the fade starts at release.
        t = ctx->current_time;
    }

    // For example, 0.1 s after release, f = 1 - 0.1 / 0.2 = 0.5, and it reaches 0 at 0.2 s.
    const double f = 1.0 - std::min((ctx->current_time - t) / SELECTION_FADE_SECONDS, 1.0);
    if (f > 0) {
        draw_dashed_rect_outline(ctx, *rect, faded(ctx->style.color(Color_Id::Selection_Border), f));
        draw_rect_rounded(ctx, *rect, faded(ctx->style.color(Color_Id::Selection_Background), f), 0, 0);
    }
    set_state(ctx, id, Basic{t});
}

}  // namespace tessel
