/*
 * Draws the export preview's frame ruler with its playhead and turns presses on either into frame
 * changes. export_time_ruler chooses label spacing and tick pattern from the pixels per frame
 * through ruler_label_interval and ruler_tick, and maps the mouse x to a frame through
 * ruler_frame_at. Holding the ruler pauses playback in Export_Preview_State, and releasing it
 * resumes through the resume_playing flag.
 */
#include "fumorant2/ui/export_preview_ruler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Rect;

// Density is pixels per frame at scale 1; the sparser the frames, the further apart the labels,
// e.g. density 0.5 labels every 100th frame.
int64_t ruler_label_interval(double density) {
    if (density < 0.1) return 500;
    if (density < 0.4) return 250;
    if (density < 0.7) return 100;
    if (density < 1) return 40;
    if (density < 2) return 20;
    return 10;
}

// Density is truncated: below 2 there are no ticks; at 2 the fifth of each ten gets one, 3 to 6
// the fourth and sixth, 7 to 12 each even frame, and 13 and up every frame.
bool ruler_tick(int64_t k, double density) {
    const int64_t d = int64_t(density);
    const int64_t m = k % 10;
    if (d == 2) return m == 5;
    if (d >= 3 && d <= 6) return m == 4 || m == 6;
    if (d >= 7 && d <= 12) return k % 2 == 0;
    return d >= 13;
}

// Example: 100 frames, width 400, x 210 past left gives frame 52; the result is clamped into
// 0..n-1, and -1 means no frames or no width.
int64_t ruler_frame_at(int64_t n, int32_t x, int32_t left, int32_t width) {
    if (n <= 0 || width <= 0) return -1;
    return std::clamp<int64_t>(n * (int64_t(x) - left) / width, 0, n - 1);
}

void export_time_ruler(tessel::Context* ctx, Export_Preview_State* state, int64_t n) {
    tessel::push_id_raw(ctx, "#export_preview_timeruler");
    const Rect cell = tessel::layout_next(ctx);
    const uint64_t main_id = tessel::get_id(ctx, "#main");
    tessel::update_control(ctx, main_id, cell, 0);
    tessel::draw_rect_rounded(ctx, cell, ctx->style.color(Color_Id::Widget),
                              ctx->style.size(tessel::Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    const double s = ctx->style.scale;
    const auto units = [s](double v) { return std::max(int32_t(std::lround(v * s)), 1); };
    // units rounds a scaled length to at least 1 px; the ruler is inset by two 6-unit paddings on
    // each side.
    const int32_t w1 = units(1), h4 = units(4), p6 = units(6);
    const int32_t left = cell.x + 2 * p6, width = cell.w - 4 * p6;
    // With one frame the step spans the ruler, so only "0" fits on it.
    const double step = std::max(double(width) / double(std::max<int64_t>(n - 1, 1)), 0.001);
    // Density divides by n frames and by the UI scale, so label spacing does not change with
    // scale; the 0.001 floor keeps both values positive.
    const double density = std::max(double(width) / s / double(std::max<int64_t>(n, 1)), 0.001);
    const int64_t interval = ruler_label_interval(density);
    for (int64_t k = 0; n > 0; ++k) {
        const double x = left + double(k) * step;
        if (x > left + width) break;
        // Labelled frames are handled before ruler_tick, so a label frame never also gets a tick.
        if (k % interval == 0) {
            // Each label gets a 400-px box centred on its frame, so centred text sits over the
            // frame.
            const Rect box{int32_t(x) - 200 - w1 / 2, cell.y, 400, cell.h};
            tessel::draw_control_text(ctx, box, std::to_string(k), ctx->style.color(Color_Id::Text_Dim),
                                      tessel::Font_Id::Font_Small, tessel::TEXT_CENTER | tessel::TEXT_NO_ELLIPSIS);
        } else if (ruler_tick(k, density)) {
            tessel::draw_rect(ctx, {int32_t(x) - w1 / 2, cell.y + (cell.h - h4) / 2, w1, h4},
                              ctx->style.color(Color_Id::Dimmer));
        }
    }
    const uint64_t head_id = tessel::get_id(ctx, "#playhead");
    const Rect head{left + int32_t(step * double(state->frame)) - units(5), cell.y + cell.h - units(4), units(9),
                    units(12)};
    tessel::update_control(ctx, head_id, head, 0);
    tessel::draw_icon(ctx, head_id, head, "scrubber", 0);
    // Pressing either the ruler or the playhead moves the frame to the mouse and pauses playback;
    // release restarts it only if the press paused it.
    const bool held = ctx->active_id == main_id || ctx->active_id == head_id;
    if (held) {
        const int64_t frame = ruler_frame_at(n, ctx->io.mouse_pos[0], left, width);
        if (frame >= 0) state->frame = frame;
        if (state->playing) {
            state->playing = false;
            state->resume_playing = true;
        }
    } else if (state->resume_playing) {
        state->playing = true;
        state->resume_playing = false;
    }
    tessel::pop_id(ctx);
}

}  // namespace fumorant2
