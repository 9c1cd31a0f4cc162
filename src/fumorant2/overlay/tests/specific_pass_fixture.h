#pragma once
// One node-specific gizmo record drawn by the overlay's first pass on a small target and
// read back as premultiplied colours from 0 to 1.

#include <array>
#include <memory>
#include <vector>

#include "fumorant2/overlay/overlay_render.h"
#include "fumorant2/renderer/tests/renderer_fixture.h"

namespace overlay {

using Pixel = std::array<double, 4>;  // premultiplied, 0 to 1

struct Specific_Pass_Test : renderer::Renderer_Gl_Test {
    static constexpr int32_t SIZE = 128;
    std::unique_ptr<renderer::Renderer_State> state;
    Context o;
    renderer::Overlay_Drawing table{};
    std::vector<Pixel> picture;

    void SetUp() override {
        renderer::Renderer_Gl_Test::SetUp();
        if (IsSkipped()) return;
        state = renderer::renderer_state_create(SIZE, SIZE);
        ASSERT_EQ(init(o, {SIZE, SIZE}), "");
        table = drawing(o);
        set_manip_count(o.specific_manips, 1);
    }
    void TearDown() override {
        if (state != nullptr) {
            fini(o);
            renderer::renderer_state_destroy(std::move(state));
        }
        renderer::Renderer_Gl_Test::TearDown();
    }
    // The first pass of a frame, whose view is jittered by a fraction of a pixel.
    void draw() {
        renderer::render_overlay(*state, &table, {0, 0, SIZE, SIZE}, 0);
        const std::vector<renderer::Rgba8> pixels = renderer::read_rgba8(*state->overlay_texture);
        picture.assign(pixels.size(), {});
        for (size_t i = 0; i < pixels.size(); ++i)
            for (size_t k = 0; k < 4; ++k) picture[i][k] = pixels[i][k] / 255.0;
    }
    // Off the target: clear.
    Pixel at(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= SIZE || y >= SIZE) return {};
        return picture[size_t(y) * SIZE + size_t(x)];
    }
};

}  // namespace overlay
