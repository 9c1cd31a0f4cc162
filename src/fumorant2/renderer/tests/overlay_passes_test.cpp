// The four overlay passes and their accumulation, read back from the targets. A fake
// overlay paints with scissored clears, which write exactly the pixels asked for.

#include "fumorant2/renderer/overlay_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fumorant2/renderer/tests/renderer_fixture.h"

namespace renderer {
namespace {

using Overlay_Passes = Renderer_Gl_Test;

// Clears are not affected by blending or the depth test, so only the scissor decides which pixels
// change. What lands in the pass target therefore does not depend on the state render_overlay set.
void paint(GLint x, GLint y, GLsizei w, GLsizei h, std::array<float, 4> color) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glClearColor(color[0], color[1], color[2], color[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    // Scissoring is switched off again; otherwise the later full-target clears and the
    // accumulation draw would be cut to this rectangle.
    glDisable(GL_SCISSOR_TEST);
}

// Paints one pixel, or with `whole_viewport` every pixel of the pass's viewport.
struct Fake_Overlay {
    std::array<float, 4> color{};
    bool whole_viewport = false;
    std::vector<std::string> calls;

    // Recovers the fake from the opaque state pointer that drawing() stores.
    static Fake_Overlay& of(void* state) { return *static_cast<Fake_Overlay*>(state); }
    // Captureless lambdas convert to the plain function pointers that Overlay_Drawing holds, so
    // the fake reaches its members only through the state pointer. view_key stays null.
    Overlay_Drawing drawing() {
        return {
            .state = this,
            .prepare = [](void* s, const Viewport_Rect&) { of(s).calls.push_back("prepare"); },
            .draw_node_overlays =
                [](void* s, const Viewport_Rect&, int32_t pass) {
                    Fake_Overlay& fake = of(s);
                    fake.calls.push_back("nodes " + std::to_string(pass));
                    std::array<GLint, 4> viewport{};
                    // This is the viewport render_overlay has already clamped to the target, so
                    // whole_viewport paints exactly the clamped area.
                    glGetIntegerv(GL_VIEWPORT, viewport.data());
                    if (fake.whole_viewport)
                        paint(viewport[0], viewport[1], viewport[2], viewport[3], fake.color);
                    else
                        paint(2, 1, 1, 1, fake.color);
                },
            .draw_gizmos = [](void* s, const Viewport_Rect&, int32_t pass) {
                of(s).calls.push_back("gizmos " + std::to_string(pass));
            },
        };
    }
};

// Runs the same sequence as a real frame, in which only pass 0 clears the accumulation.
void run_passes(Renderer_State& state, const Overlay_Drawing* overlay, Viewport_Rect rect) {
    for (int32_t pass = 0; pass < 4; ++pass) {
        render_overlay(state, overlay, rect, pass);
        overlay_accum(state, rect.width, rect.height, pass == 0);
    }
}

void expect_near(Rgba8 actual, Rgba8 expected, int tolerance, const std::string& where) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[c], expected[c], tolerance) << where << " component " << c;
}

TEST_F(Overlay_Passes, FourPassesOfTheSameOpaquePixelSumToThatPixel) {
    auto state = renderer_state_create(8, 8);
    Fake_Overlay fake{.color = {1.0f, 0.5f, 0.25f, 1.0f}, .calls = {}};
    const Overlay_Drawing drawing = fake.drawing();
    run_passes(*state, &drawing, {0, 0, 8, 8});

    // Three calls per pass over four passes give 12. The last call is the gizmo call of pass 3.
    EXPECT_EQ(fake.calls.size(), 12u);
    EXPECT_EQ(fake.calls[0], "prepare");
    EXPECT_EQ(fake.calls[11], "gizmos 3");
    const std::vector<Rgba8> accum = read_rgba8(*state->accum_texture);
    // Four quarters rounded to 8 bits each: within two steps.
    expect_near(accum[1 * 8 + 2], {255, 128, 64, 255}, 2, "painted pixel");
    // Pixel 0 is never painted, so it must stay exactly zero.
    expect_near(accum[0], {0, 0, 0, 0}, 0, "untouched pixel");

    // A frame without overlays clears what the last one left.
    run_passes(*state, nullptr, {0, 0, 8, 8});
    const std::vector<Rgba8> cleared = read_rgba8(*state->accum_texture);
    EXPECT_TRUE(std::ranges::all_of(cleared, [](Rgba8 p) { return p == Rgba8{0, 0, 0, 0}; }));
    renderer_state_destroy(std::move(state));
}

TEST_F(Overlay_Passes, WithoutAnOverlayThePassTargetIsStillCleared) {
    auto state = renderer_state_create(8, 8);
    // The pass target is filled with opaque white first, so a zero read-back can only come from
    // render_overlay's clear.
    fill(*state->overlay_texture, {1, 1, 1, 1});
    render_overlay(*state, nullptr, {0, 0, 8, 8}, 0);
    const std::vector<Rgba8> pass = read_rgba8(*state->overlay_texture);
    EXPECT_TRUE(std::ranges::all_of(pass, [](Rgba8 p) { return p == Rgba8{0, 0, 0, 0}; }));
    renderer_state_destroy(std::move(state));
}

TEST_F(Overlay_Passes, AViewportWiderThanTheTargetStaysInsideIt) {
    auto state = renderer_state_create(8, 8);
    Fake_Overlay fake{.color = {0.0f, 1.0f, 0.0f, 1.0f}, .whole_viewport = true, .calls = {}};
    const Overlay_Drawing drawing = fake.drawing();
    // A 20 x 5 rect on the 8 x 8 targets gives a clamped viewport of 8 x 5. Rows 0 to 4 should end
    // up green and rows 5 to 7 should stay transparent.
    run_passes(*state, &drawing, {0, 0, 20, 5});

    const std::vector<Rgba8> accum = read_rgba8(*state->accum_texture);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            expect_near(accum[size_t(y * 8 + x)], y < 5 ? Rgba8{0, 255, 0, 255} : Rgba8{0, 0, 0, 0}, 2,
                        "pixel " + std::to_string(x) + ", " + std::to_string(y));
    renderer_state_destroy(std::move(state));
}

}  // namespace
}  // namespace renderer
