// Where captures go and what a capture frame leaves in the read-back ring; how a
// captured region is cut into conversion jobs.

#include "fumorant2/export/export_groups.h"
#include "fumorant2/export/image_capture.h"
#include "fumorant2/export/image_readback.h"
#include "fumorant2/export/tests/image_export_fixture.h"

namespace {

using export_test::Image_Export_Fixture;
using Image_Capture = fumorant_simulator::Simulator_Gl_Test;

// In the flipbook cases, 1000 pixels over 3 columns give cell edges at 0, 333, 666 and 1000, so
// the last column is 334 wide, and frame 3 wraps to column 0 of the next row at y 250. A stored 0
// x 0 grid yields one cell covering the whole flipbook, and Sequence mode ignores the frame and
// places the 16 x 8 sprite at the origin.
TEST(CapturePlacement, FlipbookCellsFillTheirRowsAndSequencesTakeTheSprite) {
    const struct {
        nodes::Export_Image_Mode mode;
        std::array<double, 2> grid;
        std::array<double, 2> flipbook;
        int64_t frame;
        std::array<uint32_t, 4> want;  // W, H, X, Y
    } cases[] = {
        {nodes::Export_Image_Mode::Flipbook, {3, 2}, {1000, 500}, 0, {333, 250, 0, 0}},
        {nodes::Export_Image_Mode::Flipbook, {3, 2}, {1000, 500}, 1, {333, 250, 333, 0}},
        {nodes::Export_Image_Mode::Flipbook, {3, 2}, {1000, 500}, 2, {334, 250, 666, 0}},
        {nodes::Export_Image_Mode::Flipbook, {3, 2}, {1000, 500}, 3, {333, 250, 0, 250}},
        {nodes::Export_Image_Mode::Flipbook, {0, 0}, {64, 32}, 0, {64, 32, 0, 0}},  // a stored 0 grid
        {nodes::Export_Image_Mode::Sequence, {3, 2}, {1000, 500}, 4, {16, 8, 0, 0}},
    };
    // A fresh node per case, with only the cached sizes and the frame counter set.
    for (const auto& c : cases) {
        nodes::Node_Render node;
        node.export_mode = c.mode;
        node.cached_sizes.flipbook_col_row = c.grid;
        node.cached_sizes.flipbook_size = {c.flipbook[0], c.flipbook[1]};
        node.cached_sizes.sprite_size = {16, 8};
        node.sizes = {};  // edits after the start do not move captures
        node.num_exported_frames = c.frame;
        // The frame index is num_exported_frames, so the nth capture lands in the nth cell.
        const fumorant2::Capture_Placement p = fumorant2::capture_placement(&node);
        EXPECT_EQ((std::array<uint32_t, 4>{p.width, p.height, p.x, p.y}), c.want) << c.frame;
    }
}

// The offset moves the projection from the cell's exact, fractional edge to its whole-pixel edge,
// plus half a pixel.
TEST(CapturePlacement, TheProjectionShiftsToTheCellsPixelGrid) {
    nodes::Node_Render node;
    node.export_mode = nodes::Export_Image_Mode::Flipbook;
    node.cached_sizes.flipbook_col_row = {3, 2};
    node.cached_sizes.flipbook_size = {1000, 500};
    node.num_exported_frames = 1;  // column 1 starts at 333.33..., the bottom row at 250
    const fumorant2::Capture_Placement p = fumorant2::capture_placement(&node);
    // 333 - 333.333 + 0.5 gives about 0.1667; for y, the exact start 0 is already whole, so only
    // the half pixel remains.
    EXPECT_NEAR(p.pixel_offset[0], 333 - 1000.0 / 3 + 0.5, 1e-4);
    EXPECT_NEAR(p.pixel_offset[1], 0.5, 1e-6);
    // The tile size keeps the exact cell width 333.33, not the 333 pixels of the placement.
    EXPECT_NEAR(p.tile_size[0], 1000.0 / 3, 1e-3);
}

// A capture 130 wide in 64-pixel columns gives tiles 64, 64 and 2 wide; with two channel maps,
// that makes six jobs.
TEST(ConversionJobs, ACaptureIsCutIntoTilesOf64PerChannelMap) {
    fumorant2::Readback_Buffer buffer{.size = 130 * 64 * 4, .width = 130, .height = 64};
    fumorant2::Export_Image first, second;
    fumorant2::Readback_Conversion conversion{.buffer = &buffer, .x = 10, .y = 20};
    conversion.maps = {{.selectors = {0, 1, 2, 3}, .image = &first}, {.selectors = {2, -1, -1, -1}, .image = &second}};
    std::vector<fumorant2::Image_Region_Job> jobs;
    fumorant2::append_conversion_jobs(conversion, &jobs);
    // The first map's three jobs come first, so jobs 0 to 2 belong to first and 3 to 5 to second.
    ASSERT_EQ(jobs.size(), 6u);
    const uint32_t widths[] = {64, 64, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(jobs[i].tile_width, widths[i]);
        EXPECT_EQ(jobs[i].tile_height, 64u);
        EXPECT_EQ(jobs[i].source_x, 64 * i);
        // The destination position adds the conversion's x and y to the tile's place in the
        // buffer.
        EXPECT_EQ(jobs[i].destination_x, 10 + 64 * i);
        EXPECT_EQ(jobs[i].destination_y, 20u);
        EXPECT_EQ(jobs[i].destination_pixels, nullptr);  // first has no pixels
    }
    // The first map's selector 3 asks for luminance; the second map's selectors do not.
    EXPECT_TRUE(jobs[0].luminance);
    EXPECT_FALSE(jobs[3].luminance);
}

// With no pool, each job runs on the calling thread, and the call reports whether every job
// fitted.
TEST(ConversionJobs, WithoutAPoolTheyRunOnTheCallerAndAMisfitFails) {
    std::vector<uint8_t> source(8 * 4, 7), destination(8);
    fumorant2::Image_Region_Job fits{.source_pixels = source.data(), .source_size = int64_t(source.size()),
                                     .destination_pixels = destination.data(),
                                     .destination_size = int64_t(destination.size()), .source_width = 8,
                                     .source_height = 1, .destination_width = 8, .destination_height = 1,
                                     .tile_width = 8, .tile_height = 1, .destination_channel_count = 1};
    // Channel 0 of each RGBA source pixel, all 7, fills the one-channel destination.
    fits.selectors[0] = 0;
    std::vector<fumorant2::Image_Region_Job> jobs = {fits};
    EXPECT_TRUE(fumorant2::run_conversion_jobs(nullptr, jobs));
    EXPECT_EQ(destination, std::vector<uint8_t>(8, 7));
    jobs[0].destination_size = 7;  // one byte short of the image it names
    EXPECT_FALSE(fumorant2::run_conversion_jobs(nullptr, jobs));
}

// The node's export group is destroyed after the start, so dump_images finds nothing to capture
// for it.
TEST_F(Image_Capture, ANodeWithoutBatchesCountsItsFrameWithoutASlot) {
    Image_Export_Fixture f;
    f.start({f.render}, false);
    ASSERT_TRUE(f.ctx.state.running);
    fumorant2::export_group_destroy(fumorant2::export_group_get_by_node_id(&f.ctx.state, f.render->id));
    nodes::Node_Render* capturing[] = {f.render};
    fumorant2::dump_images(&f.ctx, f.sim.get(), capturing);
    // The frame still counts even though no queue slot was written.
    EXPECT_EQ(f.render->num_exported_frames, 1);
    EXPECT_EQ(f.ctx.state.queue.slots_written, 0);
}

// Run once with one Render node and once with two; the first step must put every exporting node in
// slot 0, while the preview chain gets a capture only in the single-node run.
TEST_F(Image_Capture, APreviewIsMadeOnlyWhenOneRenderNodeExports) {
    for (bool two : {false, true}) {
        Image_Export_Fixture f;
        std::vector<graph::Node*> list = {f.render};
        if (two) list.push_back(f.add_render_node("second_####"));
        f.start(list, false);
        ASSERT_TRUE(f.ctx.state.running);
        f.step();
        EXPECT_EQ(f.ctx.state.queue.slots[0].render_nodes.size(), list.size());
        EXPECT_EQ(f.ctx.state.preview_chain->chain_length, two ? 0 : 1) << two;
    }
}

}  // namespace
