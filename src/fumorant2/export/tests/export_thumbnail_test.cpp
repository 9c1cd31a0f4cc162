// Starting a thumbnail run (the flipbook it records, the looping prompt and its fix, the
// connection check) and the image of a run becoming the project thumbnail.

#include <gtest/gtest.h>

#include "fumorant2/export/tests/export_fixture.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "graph/pin.h"

namespace {

using export_test::Export_Fixture;
using Looping = fumorant_simulator::Simulation_Looping_Mode;
using Thumbnail_Start = fumorant_simulator::Simulator_Gl_Test;

// With a 4 by 4 flipbook of 16 frames the run copies the node's grid into the state as 4 columns,
// 4 rows and 16 frames, and lists the given Render node as its only render node.
TEST_F(Thumbnail_Start, RunRecordsTheNodesFlipbookInMemory) {
    Export_Fixture f;
    f.render->sizes.flipbook_col_row = {4, 4};
    f.render->unbounded_num_frames = 16;
    fumorant2::export_init_thumbnail(&f.ctx, 2.0, f.render, 0, false);
    EXPECT_TRUE(f.ctx.state.running);
    EXPECT_TRUE(f.ctx.state.thumbnail_mode);
    EXPECT_EQ(f.ctx.state.thumbnail_columns, 4);
    EXPECT_EQ(f.ctx.state.thumbnail_rows, 4);
    EXPECT_EQ(f.ctx.state.thumbnail_frames, 16);
    EXPECT_EQ(f.ctx.state.render_nodes, std::vector<uint64_t>{f.render->id});
    EXPECT_FALSE(f.project.settings.loop);  // No_Looping plays the whole timeline
}

// A Sequence node of 120 frames from 0: the simulation must cover frames 0 to 119.
TEST_F(Thumbnail_Start, LoopingThatMissesTheFramesAsksAndTheFixCoversThem) {
    // Each case pairs a looping setup with the button the prompt is expected to offer. Repeat
    // frames of 100 stop short of frame 119 and ask for "Set Repeat Frames", while 119 reaches it.
    // Loop bounds ending at 100 ask for "Set Bounds", while bounds ending at 119 pass without a
    // prompt.
    const struct {
        Looping mode;
        double repeat_frames;
        std::array<int64_t, 2> loop_bounds;
        const char* fix;  // nullptr: no prompt
    } cases[] = {
        {Looping::Repeat_Simulation, 100, {0, 50}, "Set Repeat Frames"},
        {Looping::Repeat_Simulation, 119, {0, 50}, nullptr},
        {Looping::Loop_Simulation, 100, {0, 100}, "Set Bounds"},
        {Looping::Loop_Simulation, 100, {0, 119}, nullptr},
    };
    for (const auto& c : cases) {
        // Failures are labelled with the expected fix, or with "no prompt".
        SCOPED_TRACE(c.fix != nullptr ? c.fix : "no prompt");
        Export_Fixture f;
        f.render->export_mode = nodes::Export_Image_Mode::Sequence;
        f.render->unbounded_num_frames = 120;
        f.simulation->looping_mode = c.mode;
        f.simulation->repeat_frames = c.repeat_frames;
        // With a timestep of 30, the loop region end checked below is 119 / 30, about 3.967.
        f.simulation->timestep = 30;
        f.sim->sim_ctx.loop_bounds = c.loop_bounds;
        fumorant2::export_init_thumbnail(&f.ctx, 2.0, f.render, 0, false);
        if (c.fix != nullptr) {
            EXPECT_FALSE(f.ctx.state.running);
            EXPECT_EQ(f.dialog.heading, "Cannot Export With Current Settings");
            EXPECT_EQ(f.dialog.buttons, (std::vector<std::string>{c.fix, "Cancel"}));
            ASSERT_NE(f.dialog.callback, nullptr);
            // Button 0 is the fix. Both repeat_frames and loop_bounds are expected at 119
            // afterwards whichever mode asked, and the run must then be going, as checked after
            // the branch.
            f.dialog.callback(f.dialog.user_data, 0);
            EXPECT_EQ(f.simulation->repeat_frames, 119);
            EXPECT_EQ(f.sim->sim_ctx.loop_bounds, (std::array<int64_t, 2>{0, 119}));
        } else {
            EXPECT_TRUE(f.dialog.buttons.empty());
        }
        // Both paths end in a looping run whose region ends at frame 119 divided by the timestep.
        EXPECT_TRUE(f.ctx.state.running);
        EXPECT_TRUE(f.project.settings.loop);
        EXPECT_DOUBLE_EQ(f.project.settings.loop_region[1], 119.0 / 30);
    }
}

// Repeat frames of 2 raise the prompt. Choosing button 1, "Cancel", leaves the run stopped and the
// setting untouched.
TEST_F(Thumbnail_Start, CancelledPromptStartsNothing) {
    Export_Fixture f;
    f.simulation->looping_mode = Looping::Repeat_Simulation;
    f.simulation->repeat_frames = 2;
    fumorant2::export_init_thumbnail(&f.ctx, 2.0, f.render, 0, false);
    ASSERT_NE(f.dialog.callback, nullptr);
    f.dialog.callback(f.dialog.user_data, 1);
    EXPECT_FALSE(f.ctx.state.running);
    EXPECT_EQ(f.simulation->repeat_frames, 2);
}

TEST_F(Thumbnail_Start, WithoutACameraItCannotExport) {
    Export_Fixture f;
    // Cutting every link on input 0 leaves the Render node with no camera, which blocks the export
    // with a message instead of a prompt.
    graph::unlink_all(f.render->inputs[0]);
    fumorant2::export_init_thumbnail(&f.ctx, 2.0, f.render, 0, false);
    EXPECT_FALSE(f.ctx.state.running);
    EXPECT_EQ(f.dialog.heading, "Cannot Export");
    EXPECT_EQ(f.dialog.message, "One of the Render nodes is not connected to a Camera Node.");
}

// The first case has a host loader, and the thumbnail it returns takes the run's 4 by 2 grid of 7
// frames. Without a loader, the thumbnail already on the project stays, with 1 column, 1 row and 1
// frame.
TEST(ExportThumbnail, WrittenImageBecomesTheProjectFlipbook) {
    const struct {
        bool loads;
        int64_t columns, rows, frames;  // of the project thumbnail afterwards
    } cases[] = {{true, 4, 2, 7}, {false, 1, 1, 1}};
    for (const auto& c : cases) {
        Export_Fixture f;
        f.project.thumbnail = std::make_unique<fumorant2::Project_Thumbnail>();
        if (c.loads) {
            // The loader must receive exactly the path handed to set_project_thumbnail_from_file.
            f.ctx.host.load_thumbnail_file = [](void*, std::string_view path) {
                EXPECT_EQ(path, "mem:///tmp/3");
                return std::make_unique<fumorant2::Project_Thumbnail>();
            };
        }
        // These are the grid and frame count a thumbnail run records; only a newly loaded
        // thumbnail is expected to take them.
        f.ctx.state.thumbnail_columns = 4;
        f.ctx.state.thumbnail_rows = 2;
        f.ctx.state.thumbnail_frames = 7;
        fumorant2::set_project_thumbnail_from_file(&f.ctx, "mem:///tmp/3");
        ASSERT_NE(f.project.thumbnail, nullptr);  // kept when nothing could be loaded
        EXPECT_EQ(f.project.thumbnail->columns, c.columns);
        EXPECT_EQ(f.project.thumbnail->rows, c.rows);
        EXPECT_EQ(f.project.thumbnail->frame_count, c.frames);
    }
}

}  // namespace
