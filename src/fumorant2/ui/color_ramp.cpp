/*
 * Builds the ramp's 512 texels on the CPU and keeps them in one GPU texture for each widget id.
 * The texture is held in the toolkit's state store with a finalizer that releases it. On each
 * frame the widget compares the nine inputs with those it stored last and uploads a new image only
 * when one of them differs. It then draws the texture over a checkerboard backdrop.
 */
#include "fumorant2/ui/color_ramp.h"

#include <algorithm>
#include <cmath>

#include "fumorant2/ui/preview_backdrop.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/state.h"
#include "tessel/state_finalizers.h"

namespace fumorant2 {

namespace {

// State for each widget: the texture and the inputs it was last built from, so that a change can
// be detected.
struct Color_Ramp_State {
    tessel_renderer::Texture* texture = nullptr;
    Rgb start{};
    Rgb end{};
    Rgb exponents{};
};

// Negative values become 0 and values over 1 become 255; 0.5 gives 127, since 127.5 is truncated.
uint8_t ramp_byte(double value) { return uint8_t(std::clamp(value * 255, 0.0, 255.0)); }

tessel_renderer::Image ramp_image(const Rgb& start, const Rgb& end, const Rgb& exponents) {
    const auto bytes = init_color_ramp(start, end, exponents);
    return {COLOR_RAMP_TEXELS, 1, tessel_renderer::Channel_Kind::RGBA, {bytes.begin(), bytes.end()}};
}

}  // namespace

std::array<uint8_t, COLOR_RAMP_TEXELS * 4> init_color_ramp(const Rgb& start, const Rgb& end, const Rgb& exponents) {
    std::array<uint8_t, COLOR_RAMP_TEXELS * 4> out{};
    for (int32_t i = 0; i < COLOR_RAMP_TEXELS; ++i) {
        // t runs from 0 up to 511/512, so for a positive exponent the last texel stops just short
        // of `end`.
        const double t = double(i) / COLOR_RAMP_TEXELS;
        for (size_t k = 0; k < 3; ++k) {
            const double f = std::pow(t, exponents[k]);
            out[size_t(i) * 4 + k] = ramp_byte(f * end[k] + (1 - f) * start[k]);
        }
        out[size_t(i) * 4 + 3] = 255;
    }
    return out;
}

void color_ramp_widget(tessel::Context* ctx, std::string_view label, const Rgb& start, const Rgb& end,
                       const Rgb& exponents) {
    tessel::push_id_raw(ctx, label);
    tessel::window_layer(ctx);
    const tessel_renderer::Renderer& renderer = ctx->renderer;
    auto* state = tessel::get_state_object_by_id<Color_Ramp_State>(
        ctx, tessel::get_id(ctx, "##color_ramp_ctx"),
        tessel::release_state_texture<Color_Ramp_State, &Color_Ramp_State::texture>);
    bool changed = state->start != start || state->end != end || state->exponents != exponents;
    // Creation waits until a backend exists. A failed creation leaves the pointer null, so it is
    // tried again on the next frame.
    if (state->texture == nullptr && renderer.backend != nullptr) {
        const tessel_renderer::Texture_Result made = renderer.backend->texture_create(
            renderer.ctx, ramp_image(start, end, exponents), tessel_renderer::Texture_Filter::NEAREST,
            tessel_renderer::Texture_Wrap::CLAMP, "UI: Color Ramp", std::source_location::current());
        state->texture = made.ok ? made.texture : nullptr;
        // A new texture is already built from the current inputs, so no update follows it in the
        // same frame.
        changed = false;
    }
    // The new ramp goes up before the draw list runs, so this frame shows it already.
    if (changed && state->texture != nullptr)
        renderer.backend->texture_update(renderer.ctx, state->texture, ramp_image(start, end, exponents));
    state->start = start;
    state->end = end;
    state->exponents = exponents;

    // The ramp takes one layout cell, and a rect twice that height is queued. The strip is drawn
    // in the top half of the rect taken next, one cell high, and the lower half stays empty.
    const tessel::Rect cell = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, {cell.x, cell.y, cell.w, cell.h * 2});
    const tessel::Rect taken = tessel::layout_next(ctx);
    const tessel::Rect ramp{taken.x, taken.y, taken.w, taken.h / 2};
    draw_preview_backdrop(ctx, ramp);
    draw_preview_texture(ctx, ramp, state->texture, {0, 0}, {1, 1});
    tessel::pop_id(ctx);
}

}  // namespace fumorant2
