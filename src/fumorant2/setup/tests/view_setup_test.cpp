/*
 * Tests the view setup helpers on hand-built settings, without a GPU. view_sizes turns view mode,
 * viewport, output size and camera into render and output sizes with their aspects.
 * backplate_frame and lighting_quality_multiplier are plain conversions. setup_quality_switches
 * and setup_render_quality copy the quality chosen by the view mode into a Simulation_Context.
 * find_view_camera picks a camera node from the project.
 */
#include "fumorant2/setup/view_setup.h"

#include <gtest/gtest.h>

#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace fumorant2 {
namespace {

TEST(ViewSetup, SizesFollowViewModeAndLimits) {
    struct Case {
        View_Mode mode;
        std::array<int32_t, 2> viewport, output;
        std::array<double, 2> display;  // the camera's; 0 x 0 for the project's own camera
        std::array<int64_t, 2> render_size, output_size;
        float viewport_aspect, cam_aspect;
    };
    // In the viewport, 3840 by 2160 renders at 1920 by 1080 and outputs at its own size. Views of
    // 3 by 2 and 0 by 0 are raised to 4 by 4 with aspect 1. The capture preview renders at the
    // camera's 1280 by 720 and holds an output of 1000 by 2000 to 720 high. Export renders at the
    // viewport size, outputs at the renderer's 800 by 600 and takes a camera aspect of 1 from a
    // camera 0 high.
    const Case cases[] = {
        {View_Mode::Viewport, {3840, 2160}, {4000, 4000}, {0, 0}, {1920, 1080}, {3840, 2160}, 16.f / 9, 16.f / 9},
        {View_Mode::Viewport, {3, 2}, {100, 100}, {0, 0}, {4, 4}, {4, 4}, 1, 1},
        {View_Mode::Viewport, {0, 0}, {100, 100}, {0, 0}, {4, 4}, {4, 4}, 1, 1},
        {View_Mode::Capture_Preview, {1920, 1080}, {1000, 2000}, {1280, 720}, {1280, 720}, {1000, 720}, 16.f / 9,
         16.f / 9},
        {View_Mode::Export, {1920, 1080}, {800, 600}, {1000, 0}, {1920, 1080}, {800, 600}, 16.f / 9, 1},
    };
    for (const Case& c : cases) {
        View_Settings view{.view_mode = c.mode, .viewport_size = c.viewport, .renderer_output_size = c.output};
        nodes::Node_Camera camera{};
        camera.display_resolution = {c.display[0], c.display[1]};
        // A zero camera width marks the cases that pass no camera at all.
        const bool own = c.display[0] == 0;
        View_Sizes s = view_sizes(view, own ? nullptr : &camera);
        EXPECT_EQ(s.render_size, c.render_size) << c.viewport[0];
        EXPECT_EQ(s.output_size, c.output_size) << c.viewport[0];
        EXPECT_FLOAT_EQ(s.viewport_aspect, c.viewport_aspect) << c.viewport[0];
        EXPECT_FLOAT_EQ(s.cam_aspect, c.cam_aspect) << c.viewport[0];
    }
}

TEST(ViewSetup, BackplateFrameAndLightingMultiplier) {
    // With 24, a third argument of 2.5 (60 at 24) and 10 give 50. The products 0.9999984 and
    // 0.9984 give 1 and 0, so only the one nearest a whole frame counts as reaching it.
    EXPECT_EQ(backplate_frame(24, 10, 2.5), 50);
    EXPECT_EQ(backplate_frame(24, 0, 0.0416666), 1);
    EXPECT_EQ(backplate_frame(24, 0, 0.0416), 0);
    // Quality 0 gives 4 and 1 gives 2; 2 and above, and negative values, give 1.
    const std::pair<int64_t, int32_t> multipliers[] = {{0, 4}, {1, 2}, {2, 1}, {5, 1}, {-1, 1}};
    for (auto [quality, multiplier] : multipliers) EXPECT_EQ(lighting_quality_multiplier(quality), multiplier);
}

TEST(ViewSetup, QualityInUseFollowsViewMode) {
    Render_Quality_Settings viewport{};
    viewport.lighting_quality = 0;
    viewport.checkerboard_rendering = true;
    viewport.disable_checkerboard_part = true;
    viewport.raymarch_step_len = 1.5;
    View_Settings view{.viewport_quality = &viewport};
    view.export_quality.lighting_quality = 2;
    view.export_quality.raymarch_step_len = 0.5;
    view.export_quality.SDF_aa = SDF_Aa_Mode(7);
    fumorant_simulator::Simulation_Context ctx{};
    nodes::Node_Simulation sim{};
    nodes::Node_Scene scene{};

    setup_quality_switches(ctx, view, false);
    EXPECT_TRUE(ctx.vp_checkerboard_rendering);
    EXPECT_EQ(ctx.lighting_quality_multiplier, 4);
    setup_quality_switches(ctx, view, true);
    // Passing true for particles switches off the viewport checkerboard that the quality asked
    // for.
    EXPECT_FALSE(ctx.vp_checkerboard_rendering);  // particles turn it off

    view.view_mode = View_Mode::Export;
    // Set beforehand so the check shows that the invalid value 7 leaves the old mode in place.
    ctx.export_SDF_aa = fumorant_simulator::SDF_Aa_Mode::FXAA;
    setup_quality_switches(ctx, view, false);
    setup_render_quality(ctx, view, sim, scene);
    // In export, the export quality of 2 sets the multiplier (1) and its step length (0.5), not
    // the viewport's.
    EXPECT_EQ(ctx.lighting_quality_multiplier, 1);
    EXPECT_EQ(ctx.export_lighting_quality, 2);
    EXPECT_FLOAT_EQ(ctx.uniforms_raymarch.raymarch_step_len, 0.5f);
    EXPECT_EQ(ctx.export_SDF_aa, fumorant_simulator::SDF_Aa_Mode::FXAA);  // 7 is no mode
}

TEST(ViewSetup, UpscaledViewScalesTheRaymarch) {
    View_Settings view{.view_upscale = true};
    fumorant_simulator::Simulation_Context ctx{};
    nodes::Node_Simulation sim{};
    nodes::Node_Scene scene{};
    sim.upscaling = fumorant_simulator::Upscaler_Setting::X3;
    setup_render_quality(ctx, view, sim, scene);
    // An X3 upscaler scales the raymarch by 1 / 3, but only while the view upscales; otherwise the
    // scale is 1.
    EXPECT_FLOAT_EQ(ctx.uniforms_raymarch.scaling, 1.0f / 3);
    view.view_upscale = false;
    setup_render_quality(ctx, view, sim, scene);
    EXPECT_FLOAT_EQ(ctx.uniforms_raymarch.scaling, 1.0f);
}

TEST(ViewSetup, CameraComesFromRenderNodeOrViewportCamera) {
    test_nodes::Project project;
    auto* render_camera = project.add<nodes::Node_Camera>();
    auto* viewport_camera = project.add<nodes::Node_Camera>();
    auto* render = project.add<nodes::Node_Render>();
    test_nodes::link(render_camera, 0, graph::find_input_pin_by_label(render, "Camera"));
    nodes::Node_Camera own{};
    View_Settings view{.viewport_camera_id = viewport_camera->id, .own_camera = &own};

    // In the viewport, the camera is the one named by viewport_camera_id; in export, it is the
    // camera linked to the render node.
    EXPECT_EQ(find_view_camera(*project.ctx, view), viewport_camera);
    view.view_mode = View_Mode::Export;
    EXPECT_EQ(find_view_camera(*project.ctx, view), render_camera);
    view.current_render_node_id = viewport_camera->id;  // not a render node: the last one is taken
    EXPECT_EQ(find_view_camera(*project.ctx, view), render_camera);
    view.view_mode = View_Mode::Viewport;
    view.viewport_camera_id = render->id;  // not a camera: the project's own
    EXPECT_EQ(find_view_camera(*project.ctx, view), &own);
}

}  // namespace
}  // namespace fumorant2
