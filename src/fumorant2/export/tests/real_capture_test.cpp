// One export through the simulator's own capture road: a ball of smoke in a 32^3 grid,
// seen by the project's camera, rendered, read back and written as a PNG.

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
};

TEST_F(Real_Capture, ACaptureRendersAndIsWritten) {
    Image_Export_Fixture f;
    f.ctx.host.simulator = &ctx;
    f.ctx.host.render_capture = fumorant2::render_capture_with_simulator;
    f.render->sizes.sprite_size = {16, 16};
    f.render->unbounded_num_frames = 1;
    f.camera->display_resolution = {16, 16};
    f.render->render.common.render_volume = true;
    testsupport::Log_Capture log;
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

}  // namespace
