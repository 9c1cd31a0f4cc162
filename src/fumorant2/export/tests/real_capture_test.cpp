// One export through the simulator's own capture road: a ball of smoke in a 32^3 grid,
// seen by the project's camera, rendered, read back and written as a PNG.

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "fumorant2/export/tests/image_export_fixture.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "fumorant2/simulator/tests/smoke_ball_scene.h"
#include "testsupport/log_capture.h"

namespace {

using export_test::Image_Export_Fixture;

class Real_Capture : public fumorant_simulator::Smoke_Ball_Scene {
protected:
    void SetUp() override {
        Smoke_Ball_Scene::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(add_capture_programs());
        glCreateFramebuffers(1, &ctx.framebuffer);
    }
    void TearDown() override {
        glDeleteFramebuffers(1, &ctx.framebuffer);
        glDeleteRenderbuffers(1, &ctx.depthbuffer);
        Smoke_Ball_Scene::TearDown();
    }
    // Exports the fixture's Render node through the simulator until the run ends.
    void run_export(Image_Export_Fixture& f, graph::Integer size) {
        f.ctx.host.simulator = &ctx;
        f.ctx.host.render_capture = fumorant2::render_capture_with_simulator;
        f.render->sizes.sprite_size = {size, size};
        f.render->unbounded_num_frames = 1;
        f.camera->display_resolution = {size, size};
        f.render->render.common.render_volume = true;
        f.start({f.render}, false);
        ASSERT_TRUE(f.ctx.state.running);
        ctx.sim_ctx.should_step = true;
        for (int i = 0; i < 5000 && f.ctx.state.running; ++i) {
            f.ctx.state.stepped = true;
            fumorant2::export_update(&f.ctx, &ctx, f.ui.get());
            ctx.sim_ctx.steps += 1;
            if (!f.ctx.state.queue.pending_writes.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(f.ctx.state.running);
        EXPECT_TRUE(f.dialog.heading.empty()) << f.dialog.heading;
    }
};

TEST_F(Real_Capture, ACaptureRendersAndIsWritten) {
    Image_Export_Fixture f;
    testsupport::Log_Capture log;
    run_export(f, 16);
    assetry::Resource* handle =
        assetry::read_file(&f.assets, f.sequence_path(f.render->rows[0]->dst.name, 0), 0, "", {4096, 256});
    const auto* image = static_cast<const assetry::Image*>(assetry::wait(handle));
    ASSERT_NE(image, nullptr);
    const assetry::Image_Layer& layer = *image->layers[0];
    EXPECT_EQ(layer.width, 16u);
    EXPECT_EQ(layer.height, 16u);
    EXPECT_TRUE(log.contains("Export took")) << log.all();
    EXPECT_FALSE(log.contains("not rendered")) << log.all();
    assetry::dispose(handle);
}

// The Render node's first image takes its colour from the combined render and its alpha
// from the alpha capture, which, right after the combined render, is made from that
// render's alpha: the file is the one the alpha capture's own full march writes.
TEST_F(Real_Capture, AlphaMadeFromTheCombinedRenderWritesTheSameFile) {
    ctx.sim_ctx.capture_data.shapes_rendering = fumorant_simulator::Shape_Rendering_Mode::Ignore;
    std::vector<uint8_t> files[2];
    for (bool skip : {false, true}) {
        SCOPED_TRACE(testing::Message() << "skip idle work " << skip);
        ctx.skip_idle_work = skip;
        Image_Export_Fixture f;
        ASSERT_EQ(f.render->rows.size(), 2u);
        ASSERT_EQ(f.render->rows[1]->src.type, nodes::Capture_Type::Alpha);
        trace.clear();
        run_export(f, 32);
        EXPECT_EQ(std::ranges::count(trace, std::string("Export: Alpha From Combined Render")), skip ? 1 : 0);
        assetry::Resource* handle =
            assetry::read_file(&f.assets, f.sequence_path(f.render->rows[0]->dst.name, 0), 0, "", {4096, 256});
        const auto* image = static_cast<const assetry::Image*>(assetry::wait(handle));
        ASSERT_NE(image, nullptr);
        const std::span<uint8_t> pixels = image->layers[0]->pixels;
        files[skip].assign(pixels.begin(), pixels.end());
        assetry::dispose(handle);
    }
    ASSERT_EQ(files[0].size(), size_t(32 * 32 * 4));
    int partly_covered = 0;
    for (size_t i = 3; i < files[0].size(); i += 4) partly_covered += files[0][i] > 2 && files[0][i] < 253;
    EXPECT_GT(partly_covered, 4) << "the ball is not in view";
    EXPECT_EQ(files[1], files[0]);
}

}  // namespace
