// The automatic project thumbnail: when it is taken, its size, its row order, and which
// thumbnails it never replaces.

#include "fumorant2/app/automatic_thumbnail.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "fumorant2/app/app.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "gl_debug/gl_debug.h"
#include "testsupport/gl_context.h"

namespace fumorant2 {
namespace {

// The expected frames fit the render's first frame plus half its span of frames times stride,
// rounded with halves away from zero: 10 + 100·2/2 = 110, 0 + 5/2 = 2.5 → 3, −4 + 2.5 = −1.5 → −2;
// without a Render node the target is frame 120. Sizes keep the aspect ratio with the width held
// to 400 at most: 1080·400/1920 = 225 and 333·400/1000 = 133.2 → 133, while 300×200 is left as it
// is.
TEST(AutomaticThumbnail, TargetFrameAndSize) {
    EXPECT_EQ(thumbnail_target_frame(nullptr), 120);
    nodes::Node_Render render;
    const struct {
        double first, frames, stride;
        int64_t target;
    } frames[] = {{10, 100, 2, 110}, {0, 5, 1, 3}, {-4, 5, 1, -2}, {0, 0, 1, 0}};
    for (const auto& f : frames) {
        render.first_frame = f.first;
        render.unbounded_num_frames = f.frames;
        render.stride_frames = f.stride;
        EXPECT_EQ(thumbnail_target_frame(&render), f.target) << f.first << " " << f.frames << " " << f.stride;
    }
    const struct {
        std::array<int32_t, 2> output, thumbnail;
    } sizes[] = {{{1920, 1080}, {400, 225}}, {{300, 200}, {300, 200}}, {{1000, 333}, {400, 133}}, {{400, 1}, {400, 1}}};
    for (const auto& s : sizes) EXPECT_EQ(thumbnail_size(s.output), s.thumbnail) << s.output[0] << "x" << s.output[1];
}

// Each row is 2 RGBA pixels, so 8 bytes, and row y starts with the byte y·10. After flipping, row
// y must start with (height−1−y)·10. Heights 1 and 3 check that an odd middle row stays in place.
TEST(AutomaticThumbnail, FlippingReversesTheRows) {
    for (const int32_t height : {1, 2, 3, 4}) {
        std::vector<uint8_t> rgba;
        for (int32_t y = 0; y < height; ++y)
            for (int x = 0; x < 2 * 4; ++x) rgba.push_back(uint8_t(y * 10 + x));
        flip_rows(rgba, 2, height);
        for (int32_t y = 0; y < height; ++y) EXPECT_EQ(rgba[size_t(y) * 8], (height - 1 - y) * 10) << height;
    }
}

// What the thumbnail-cache store seam last received, and how many times it was called.
struct Stored {
    int calls = 0;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
// The store lambda captures nothing, so it reaches the fixture's Stored through this pointer,
// which SetUp sets and TearDown clears.
Stored* stored = nullptr;

class Thumbnail_Capture : public testsupport::Gl_Test {
protected:
    test_nodes::Project graph;
    Project project;
    App app;
    Stored store;
    nodes::Node_Simulation* sim = nullptr;

    void SetUp() override {
        testsupport::Gl_Test::SetUp();
        // Without a GL context the test is skipped, and nothing below may touch GL.
        if (IsSkipped() || HasFatalFailure()) return;
        gl_debug::enable();
        stored = &store;
        project.graph = graph.ctx;
        current_project = &project;
        sim = graph.add<nodes::Node_Simulation>();
        sim->on = true;
        // With 60 steps per second, a simulation time of 1.0 is frame 60 and 2.0 is frame 120.
        sim->timestep = 60;
        app.simulator_ctx = std::make_unique<fumorant_simulator::Context>();
        app.seams.thumbnail_cache.store = [](App&, const Thumbnail_Pixels& p) {
            ++stored->calls;
            stored->width = p.width;
            stored->height = p.height;
            stored->rgba.assign(p.rgba.begin(), p.rgba.end());
        };
        // The 1920×1080 output is what thumbnail_size reduces to the 400×225 checked below.
        init_viewport_renderer(app, {1920, 1080});
        // Red grows with GL's row index, that is from the bottom of the image up.
        std::vector<uint8_t> gradient(size_t(1920) * 1080 * 4);
        for (size_t y = 0; y < 1080; ++y)
            for (size_t x = 0; x < 1920; ++x) gradient[(y * 1920 + x) * 4] = uint8_t(y * 255 / 1079);
        // GL row 0 is the bottom row, so the bottom row holds red 0 and the top row holds red 255.
        glTextureSubImage2D(app.frame_render.renderer->viewport_texture->handle, 0, 0, 0, 1920, 1080, GL_RGBA,
                            GL_UNSIGNED_BYTE, gradient.data());
        app.main_ui.viewport_image.render_size = {1920, 1080};
    }
    void TearDown() override {
        fini_viewport_renderer(app);
        project.graph = nullptr;  // the test graph owns it
        current_project = nullptr;
        stored = nullptr;
    }
};

// No Render node exists, so the target is frame 120, which the time of 2.0 reaches.
TEST_F(Thumbnail_Capture, TheMiddleFrameIsCapturedTopRowFirst) {
    app.simulator_ctx->sim_ctx.simulation_time = 2.0;  // frame 120
    handle_automatic_thumbnail_creation(app);
    ASSERT_EQ(store.calls, 1);
    EXPECT_EQ(store.width, 400);
    EXPECT_EQ(store.height, 225);
    ASSERT_EQ(store.rgba.size(), size_t(400) * 225 * 4);
    // The stored image must begin with the top row. Its first red byte is near 255 and the first
    // byte of row 224 is near 0, which proves the rows were reversed out of GL's bottom-first
    // order. The margins leave room for the downscale's filtering.
    const uint8_t top = store.rgba[0], bottom = store.rgba[size_t(224) * 400 * 4];
    EXPECT_GT(top, 250);
    EXPECT_LT(bottom, 5);
}

// The target is 10 + 100·1/2 = 60, that is time 1.0. Time 2.0 and the frame before, 59, capture
// nothing. An existing automatic thumbnail is replaced, but a kept one never is.
TEST_F(Thumbnail_Capture, OnlyTheTargetFrameAndNoKeptThumbnail) {
    auto* render = graph.add<nodes::Node_Render>();
    render->on = true;
    render->first_frame = 10;
    render->unbounded_num_frames = 100;
    render->stride_frames = 1;  // target frame 60
    struct Case {
        double simulation_time;
        int thumbnail;  // 0 none, 1 automatic, 2 kept
        int captures;
    };
    const Case cases[] = {{1.0, 0, 1}, {2.0, 0, 0}, {1.0 - 1.0 / 60, 0, 0}, {1.0, 1, 1}, {1.0, 2, 0}};
    for (const Case& c : cases) {
        // The count and the thumbnail are reset for each case so that no case sees what the one
        // before left behind.
        store.calls = 0;
        project.thumbnail.reset();
        if (c.thumbnail != 0) {
            project.thumbnail = std::make_unique<Project_Thumbnail>();
            project.thumbnail->automatic = c.thumbnail == 1;
        }
        app.simulator_ctx->sim_ctx.simulation_time = c.simulation_time;
        handle_automatic_thumbnail_creation(app);
        EXPECT_EQ(store.calls, c.captures) << "time " << c.simulation_time << " thumbnail " << c.thumbnail;
    }
}

// A 2×1 image of 8 bytes, each 7. It must become an automatic thumbnail with exactly one RGBA8
// layer that holds the same bytes.
TEST_F(Thumbnail_Capture, TheStoreMakesAnAutomaticProjectThumbnail) {
    const std::vector<uint8_t> rgba(2 * 1 * 4, 7);
    store_project_thumbnail(app, {2, 1, rgba});
    ASSERT_NE(project.thumbnail, nullptr);
    EXPECT_TRUE(project.thumbnail->automatic);
    ASSERT_EQ(project.thumbnail->image->layers.size(), 1u);
    const assetry::Image_Layer& layer = *project.thumbnail->image->layers[0];
    EXPECT_EQ(layer.format, assetry::Image_Format::RGBA_UNORM8);
    EXPECT_EQ(std::vector<uint8_t>(layer.pixels.begin(), layer.pixels.end()), rgba);
}

}  // namespace
}  // namespace fumorant2
