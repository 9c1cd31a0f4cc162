/*
 * Tests the export preview's helpers and one viewport frame: the missing-steps list shown to the
 * user, the playback clock, the frame shortcuts, ruler, zoom and channel-flag math, image channel
 * and format choices, and flipbook hit testing. Most tests call free functions on plain values.
 * FrameCommands performs a shortcut in a harness frame before export_preview_commands reads it in
 * that same frame. The Export_Tab fixture draws the viewport and reads the preview state back by
 * its hashed id.
 */
#include <gtest/gtest.h>

#include <limits>

#include "fumorant2/export/export_widgets.h"
#include "fumorant2/ui/export_preview.h"
#include "fumorant2/ui/export_preview_image.h"
#include "fumorant2/ui/export_preview_ruler.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/ui/tests/viewport_area_fixture.h"
#include "tessel/harness/harness.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {
namespace {

// Steps come in order, directory first. With the second argument true, the render-pass step drops
// out. Once a row exists, the link step names the row's dst.name.
TEST(ExportPreview, MissingStepsInTheArtistsWords) {
    test_nodes::Project p;
    auto* node = p.add<nodes::Node_Render>();
    node->rows.clear();
    node->directory.clear();
    EXPECT_EQ(export_missing_steps(*node, false),
              (std::vector<std::string>{"Set a directory on the Render node", "Add render pass on Render node"}));
    EXPECT_EQ(export_missing_steps(*node, true), std::vector<std::string>{"Set a directory on the Render node"})
        << "an empty directory still counts with the file on disk";
    node->directory = "/tmp/out";
    EXPECT_TRUE(export_missing_steps(*node, true).empty());

    nodes::Node_Render_Row* row = nodes::node_render_add_row(node, nodes::Capture_Type::Smoke, false);
    row->dst.name = "smoke_pass";
    for (auto& channel : row->dst.channels)
        nodes::node_render_unlink_channel(&channel);
    EXPECT_EQ(export_missing_steps(*node, false),
              std::vector<std::string>{"Link source outputs to smoke_pass inputs on Render node's render passes"});
    // Linking a single channel pair is enough for the link step to give way to the final export
    // step.
    nodes::node_render_link_channels(&row->src.channels[0], &row->dst.channels[0]);
    EXPECT_EQ(export_missing_steps(*node, false),
              std::vector<std::string>{"Click the Export Now button on the Render node"});
}

// At fps 10 a frame lasts 0.1 s. From the clock's start at 1.0 to 1.35, skip_frames moves the
// frame from 0 to 4. Without skipping, the step from 1.35 to 2.0 moves only one frame.
TEST(ExportPreview, PlaybackFollowsTheClock) {
    Export_Preview_State s;
    s.playing = true;
    s.fps = 10;
    EXPECT_TRUE(export_playback_step(&s, 100, 1.0, false));
    EXPECT_EQ(s.frame, 0) << "the first call only starts the clock";
    export_playback_step(&s, 100, 1.35, false);
    EXPECT_EQ(s.frame, 4) << "skip_frames catches up";
    s.skip_frames = false;
    export_playback_step(&s, 100, 2.0, false);
    EXPECT_EQ(s.frame, 5) << "one step a frame without skipping";

    export_playback_step(&s, 100, 5.0, true);
    EXPECT_EQ(s.frame, 5) << "an export holds the frame";
    EXPECT_EQ(s.last_time, 5.0) << "but the clock is followed";

    // Three frames, starting on the last one (2): one step wraps to 0 and, with loop off, also
    // clears playing.
    Export_Preview_State end;
    end.playing = true;
    end.loop = false;
    end.frame = 2;
    end.last_time = 1;
    export_playback_step(&end, 3, 1.01, false);
    EXPECT_EQ(end.frame, 0);
    EXPECT_FALSE(end.playing) << "stops on frame 0 without loop";
}

// Navigation stops playback and clamps to 0..n-1. An n of 0 leaves both frame and playing
// untouched. Pause flips playing, and reset sets frame 0 with playing true.
TEST(ExportPreview, FrameCommands) {
    const struct {
        const char* command;
        int64_t n, frame;
        bool playing;
        int64_t expected_frame;
        bool expected_playing;
    } cases[] = {
        {"previous-export-frame", 10, 4, true, 3, false},
        {"previous-export-frame", 10, 0, true, 0, false},
        {"next-export-frame", 10, 4, true, 5, false},
        {"next-export-frame", 1, 0, true, 0, false},
        {"next-export-frame", 0, 0, true, 0, true},
        {"first-export-frame", 10, 7, true, 0, false},
        {"last-export-frame", 10, 2, true, 9, false},
        {"last-export-frame", 1, 0, false, 0, false},
        {"last-export-frame", 0, 0, true, 0, true},
        {"pause", 10, 3, false, 3, true},
        {"reset", 10, 3, true, 0, true},
    };
    // A fresh harness per case, so only this case's shortcut is pending when
    // export_preview_commands reads it.
    for (const auto& c : cases) {
        tessel_harness::Harness h;
        h.begin_frame({});
        tessel::perform_shortcut(h.ctx(), c.command);
        Export_Preview_State s;
        s.frame = c.frame;
        s.playing = c.playing;
        export_preview_commands(h.ctx(), &s, c.n);
        h.end_frame();
        EXPECT_EQ(s.frame, c.expected_frame) << c.command << " n=" << c.n;
        EXPECT_EQ(s.playing, c.expected_playing) << c.command << " n=" << c.n;
    }
}

TEST(ExportPreview, RulerAndZoomLimits) {
    // Frame count comes first and width last. Here x 60 lands on frame 50 of 100, positions past
    // either end clamp to 0 and 99, and a count or width of 0 gives -1.
    EXPECT_EQ(ruler_frame_at(100, 60, 10, 100), 50);
    EXPECT_EQ(ruler_frame_at(100, -50, 10, 100), 0);
    EXPECT_EQ(ruler_frame_at(100, 500, 10, 100), 99);
    EXPECT_EQ(ruler_frame_at(1, 500, 10, 100), 0);
    EXPECT_EQ(ruler_frame_at(0, 50, 10, 100), -1) << "no frames: nothing to scrub";
    EXPECT_EQ(ruler_frame_at(10, 50, 10, 0), -1) << "a ruler without width ignores scrubbing";
    // The label interval grows as the argument shrinks: 0.05 gives 500, while 5 gives 10.
    EXPECT_EQ(ruler_label_interval(0.05), 500);
    EXPECT_EQ(ruler_label_interval(1.5), 20);
    EXPECT_EQ(ruler_label_interval(5), 10);
    EXPECT_TRUE(ruler_tick(15, 2.5));
    EXPECT_FALSE(ruler_tick(14, 2.5));
    EXPECT_FALSE(ruler_tick(3, 1.5));

    // A zoom of 100 with a wheel of 10 gives 105, and results stay within 0.1..500.
    EXPECT_DOUBLE_EQ(wheel_zoom(100, 10), 105);
    EXPECT_DOUBLE_EQ(wheel_zoom(0.1, -100), 0.1);
    EXPECT_DOUBLE_EQ(wheel_zoom(499, 100), 500);

    // Masks use bits 1, 2, 4 and 8. With false, a click on 2 isolates it from 15, and a click on
    // the only set bit restores all 15. With true, bit 8 is toggled off, leaving 7.
    EXPECT_EQ(flag_toggle(15, 2, false), 2u);
    EXPECT_EQ(flag_toggle(2, 2, false), 15u);
    EXPECT_EQ(flag_toggle(15, 8, true), 7u);
}

TEST(ExportPreviewImage, ChannelsLayersKeysAndCells) {
    // The argument is the flag mask. Bit 2 alone is spread over R, G and B with no alpha (-1); 7
    // maps RGB straight through, and 15 adds alpha.
    EXPECT_EQ(preview_channels(2), (std::array<int32_t, 4>{1, 1, 1, -1})) << "G alone is grey";
    EXPECT_EQ(preview_channels(7), (std::array<int32_t, 4>{0, 1, 2, -1}));
    EXPECT_EQ(preview_channels(15), (std::array<int32_t, 4>{0, 1, 2, 3}));

    EXPECT_FALSE(preview_texture_format(assetry::Image_Format::RGBA_UNORM16));
    EXPECT_FALSE(preview_texture_format(assetry::Image_Format::R_U8));
    EXPECT_EQ(preview_texture_format(assetry::Image_Format::SRGBA), fumorant_simulator::Internal_Texture_Format::RGBA8);

    // The key changes with the second argument as well as the path, so the same file is loaded
    // anew after an export.
    EXPECT_NE(export_image_key("a/b.png", 0), export_image_key("a/b.png", 3.5)) << "a finished export reloads";
    EXPECT_NE(export_image_key("a/b.png", 0), export_image_key("a/c.png", 0));

    // An 80 by 40 picker split 4 by 2 gives 20 px cells. (35,35) is 25 px in on both axes, so it
    // is column 1, row 1, cell 1*4+1 = 5.
    const tessel::Rect picker{10, 10, 80, 40};
    EXPECT_EQ(flipbook_cell_at(picker, {4, 2}, {35, 35}), 5);
    // A 3 px wide picker with 4 columns puts each cell under one pixel, so no cell is reported.
    EXPECT_FALSE(flipbook_cell_at({0, 0, 3, 40}, {4, 2}, {1, 1})) << "cells under a pixel: no hover";
}

struct Export_Tab : Viewport_Area_Fixture {};

TEST_F(Export_Tab, TheRowIndexIsClampedAndMissingStepsKeepTheFrame) {
    project.viewport_tab = 2;
    auto* node = find<nodes::Node_Render>();
    ASSERT_FALSE(node->rows.empty());
    node->export_preview_idx = 99;
    node->directory.clear();
    frame({}, "next-export-frame");
    EXPECT_EQ(node->export_preview_idx, int64_t(node->rows.size()) - 1);
    // The preview state lives under ids hashed from viewport, then #section, then
    // #export_preview_state; the test rebuilds that chain to read it.
    const uint64_t scope = tessel::hash_label(tessel::hash_label(tessel::FNV_OFFSET_BASIS, "viewport"), "#section");
    auto* state = tessel::get_state_object_by_id<Export_Preview_State>(
        h.ctx(), tessel::hash_label(scope, "#export_preview_state"));
    EXPECT_EQ(state->frame, 0) << "nothing to show: the frame commands wait";

    // With no rows there is no last index to clamp to.
    node->rows.clear();
    node->export_preview_idx = 5;
    frame();
    EXPECT_EQ(node->export_preview_idx, 5) << "without rows the index is left as it is";
}

}  // namespace
}  // namespace fumorant2
