/*
 * Tests the parameter rows for camera and simulation nodes, driven through the tag row fixture's
 * frame and click helpers. The camera rows cover activating a camera, copying from the active one,
 * and setting the display resolution from a backplate image read by the real asset reader. The
 * simulation rows cover loop bounds in frames, the apply-resolution prompt, the voxel count
 * summary and the projection quality presets. Fixtures that need more set-up derive from the tag
 * row fixture and call its SetUp and TearDown around their own.
 */
#include "fumorant2/ui/param_tag_camera.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "assetry/assetry.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/ui/image_file_size.h"
#include "fumorant2/ui/resolution_summary.h"
#include "fumorant2/ui/tests/tag_row_fixture.h"
#include "taskpool/taskpool.h"
#include "testsupport/command.h"
#include "vfsys/startup.h"

namespace fumorant2 {
namespace {

using Camera_Rows = Tag_Row_Fixture;

// Compares all four channels, so an enabled button's colour can be told from a disabled one's.
bool same(tessel::Color a, tessel::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(Camera_Rows, ActivateAndCopyActOnlyOnAnotherCamera) {
    auto* camera = graph.add<nodes::Node_Camera>();
    default_camera->display_scale_multiplier = 33;
    camera->display_scale_multiplier = 70;
    project.camera_transition.active = true;
    // The new camera is not current, so copying takes the default camera's multiplier of 33.
    click_text(camera, "#camera_activate_and_copy", "Copy From Active");
    EXPECT_EQ(camera->display_scale_multiplier, 33);
    // This is the Activate button's colour while enabled, kept to compare with later.
    const std::optional<tessel::Color> enabled = color_of("Activate");
    // Activating makes this camera current and cancels any camera transition in progress.
    click_text(camera, "#camera_activate_and_copy", "Activate");
    EXPECT_EQ(project.current_camera_id, camera->id);
    EXPECT_FALSE(project.camera_transition.active);

    // Now current: both buttons are disabled.
    frame(camera, "#camera_activate_and_copy");
    ASSERT_TRUE(enabled && color_of("Activate"));
    EXPECT_FALSE(same(*color_of("Activate"), *enabled));
    EXPECT_TRUE(same(*color_of("Copy From Active"), *color_of("Activate")));
    // With the camera now current, copying must leave this value alone.
    camera->display_scale_multiplier = 12;
    click_text(camera, "#camera_activate_and_copy", "Copy From Active");
    EXPECT_EQ(camera->display_scale_multiplier, 12);
}

// The real image reader behind the program's hook, over files ImageMagick writes.
struct Backplate_Resolution : Tag_Row_Fixture {
    void SetUp() override {
        Tag_Row_Fixture::SetUp();
        // The order matters: the file system is given the task pool, and the asset reader is given
        // both.
        taskpool::init(&pool);
        vfsys::Init_Options options;
        options.taskpool_ctx = &pool;
        ASSERT_TRUE(vfsys::init(&files, options));
        ASSERT_TRUE(assetry::init(&assets, &pool, &files));
        reader_ctx = &assets;
        // The hook's lambda captures nothing, so it reaches the asset context through the static
        // member reader_ctx.
        ui.hooks.read_image_size = [](Main_Ui*, std::string_view path) { return read_image_file_size(reader_ctx, path); };
        // The process id keeps the directory apart from other test processes running at the same
        // time.
        dir = std::filesystem::temp_directory_path() / ("backplate_rows_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // Shuts down in the reverse order of SetUp, then removes the temporary files.
        assetry::fini(&assets);
        vfsys::fini(&files);
        taskpool::fini(&pool);
        std::filesystem::remove_all(dir);
        Tag_Row_Fixture::TearDown();
    }
    static inline assetry::Context* reader_ctx = nullptr;
    taskpool::Context pool;
    vfsys::Context files;
    assetry::Context assets;
    std::filesystem::path dir;
};

TEST_F(Backplate_Resolution, AnImageGivesItsSizeAndAnUnreadableFileChangesNothing) {
    const std::string png = (dir / "plate.png").string();
    // An external command writes a 640 by 360 picture, so the test needs that command on the path.
    ASSERT_EQ(testsupport::run_command("convert -size 640x360 xc:red " + png).status, 0);
    auto* camera = graph.add<nodes::Node_Camera>();
    camera->display_resolution = {1920, 1080};
    camera->backplate_filename = png;
    click_text(camera, "#set_resolution_from_backplate", "Set Display Resolution From Backplate");
    EXPECT_EQ(camera->display_resolution.width, 640);
    EXPECT_EQ(camera->display_resolution.height, 360);

    const std::string junk = (dir / "junk.png").string();
    ASSERT_EQ(testsupport::run_command("printf 'not a picture' > " + junk).status, 0);
    camera->backplate_filename = junk;
    // A file that is not an image and a file that does not exist must both leave the 640 by 360
    // resolution in place.
    click_text(camera, "#set_resolution_from_backplate", "Set Display Resolution From Backplate");
    camera->backplate_filename = (dir / "missing.png").string();
    click_text(camera, "#set_resolution_from_backplate", "Set Display Resolution From Backplate");
    EXPECT_EQ(camera->display_resolution.width, 640);
    EXPECT_EQ(camera->display_resolution.height, 360);
}

struct Simulation_Rows : Tag_Row_Fixture {
    void SetUp() override {
        Tag_Row_Fixture::SetUp();
        sim = graph.add<nodes::Node_Simulation>();
        // A timestep of 30 makes one second of loop region 30 frames.
        sim->timestep = 30;
    }
    nodes::Node_Simulation* sim = nullptr;
};

TEST_F(Simulation_Rows, LoopBoundsCountFramesBothEndsIncluded) {
    struct Case {
        std::array<double, 2> region;
        std::array<double, 2> bounds;
        std::string_view text;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, "1 Frame total"},
        {{0, 1}, {0, 30}, "31 Frames total"},
        {{0.5, 2}, {15, 60}, "46 Frames total"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The region is in seconds. With timestep 30, 0.5 to 2 s gives frames 15 to 60, which is
        // 60 - 15 + 1 = 46 frames, since both ends count.
        project.loop_region = c.region;
        frame(sim, "#loop_bounds");
        EXPECT_EQ(sim->loop_bounds.min, c.bounds[0]);
        EXPECT_EQ(sim->loop_bounds.max, c.bounds[1]);
        // Writing the bounds must not round the project's region.
        EXPECT_EQ(project.loop_region, c.region);
        EXPECT_TRUE(drew(c.text));
    }
    // Without a Simulation node the rate is 60 frames per second, so -0.025 s is -1.5 frames,
    // which rounds to -2.
    EXPECT_EQ(seconds_to_frames(nullptr, 0.5), 30) << "60 frames per second without a Simulation node";
    EXPECT_EQ(seconds_to_frames(nullptr, -0.025), -2) << "half away from zero";
}

TEST_F(Simulation_Rows, ARequestedSizeChangeOffersTheApplyButton) {
    sim->requested_resolution_hash = 0;
    sim->requested_num_voxels = {100, 50, 1};
    sim->requested_voxel_size = 0.1;
    frame(sim, "#apply_new_resolution");
    // With the stored hash at 0, the first frame records the hash of the requested size without
    // offering anything.
    EXPECT_NE(sim->requested_resolution_hash, 0u) << "the first hash is taken silently";
    EXPECT_FALSE(drew("Requested Size"));

    sim->requested_voxel_size = 0.2;
    frame(sim, "#apply_new_resolution");
    EXPECT_TRUE(drew("Requested Size"));
    EXPECT_TRUE(drew("Apply New Resolution"));
    // Going back to the recorded size hides the prompt again.
    sim->requested_voxel_size = 0.1;
    frame(sim, "#apply_new_resolution");
    EXPECT_FALSE(drew("Apply New Resolution"));

    sim->requested_voxel_size = 0.3;
    const uint64_t before = sim->requested_resolution_hash;
    // Applying asks for one hard reset, flags the node and stores the new hash, so the following
    // frame sees no change.
    click_text(sim, "#apply_new_resolution", "Apply New Resolution");
    EXPECT_EQ(hard_resets, 1);
    EXPECT_TRUE(sim->should_apply_new_resolution);
    EXPECT_NE(sim->requested_resolution_hash, before);
    frame(sim, "#apply_new_resolution");
    EXPECT_FALSE(drew("Apply New Resolution"));
}

TEST(Resolution_Summary, CountsRoundUpToBlocksOf32AndNameTheUpscaling) {
    using fumorant_simulator::Upscaler_Setting;
    // Each count rounds up to a multiple of 32: 100 becomes 128, 50 becomes 64 and 1 becomes 32,
    // and 128 x 64 x 32 = 262144.
    EXPECT_EQ(resolution_summary_text({100, 50, 1}, Upscaler_Setting::None),
              "128 x 64 x 32 = 262144 (0.26 million) voxels");
    // Fractional counts round up too, and 0 still takes one block of 32. 2x upscaling multiplies
    // the total by 8, so 262144 x 8 = 2097152.
    EXPECT_EQ(resolution_summary_text({100.9, 64, 0}, Upscaler_Setting::X2),
              "128 x 64 x 32 with 2x upscaling = 2097152 (2.10 million) voxels");
}

TEST_F(Simulation_Rows, BalancedPresetWritesItsValuesAndAnEditReadsCustom) {
    sim->projection_controls = {};
    frame(sim, "#projection_controls_quality");
    ASSERT_TRUE(drew("Custom"));
    // Custom is the choice shown for these values; clicking it and then Balanced selects the
    // preset's eight values.
    click_text(sim, "#projection_controls_quality", "Custom");
    click_text(sim, "#projection_controls_quality", "Balanced");
    EXPECT_EQ(sim->projection_controls, (nodes::Projection_Controls{1, 2, 28, 8, 3, 120, 170, 180}));
    frame(sim, "#projection_controls_quality");
    EXPECT_TRUE(drew("Balanced"));
    // Changing any one value makes the row read Custom again.
    sim->projection_controls.sor_iterations = 9;
    frame(sim, "#projection_controls_quality");
    EXPECT_TRUE(drew("Custom"));
}

}  // namespace
}  // namespace fumorant2
