// The frame rule every export node kind shares.

#include <gtest/gtest.h>

#include "fumorant2/export/export_frames.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace {

using fumorant2::Export_Frame_Range;
using Looping = fumorant_simulator::Simulation_Looping_Mode;

// The end is first + count × stride, e.g. 10 + 50 × 2 = 110. Loop_Simulation moves both ends one
// whole range later, 110 to 210, but Repeat_Simulation does not. A count of 0 makes start equal
// end.
TEST(ExportFrames, StartAndEndOfARun) {
    const struct {
        Export_Frame_Range range;
        Looping looping;
        int64_t start, end;
    } cases[] = {
        {{10, 50, 2}, Looping::No_Looping, 10, 110},
        {{10, 50, 2}, Looping::Loop_Simulation, 110, 210},  // one whole range runs first
        {{10, 50, 2}, Looping::Repeat_Simulation, 10, 110},
        {{5, 10, 2}, Looping::No_Looping, 5, 25},
        {{5, 10, 2}, Looping::Loop_Simulation, 25, 45},
        {{3, 0, 1}, Looping::Loop_Simulation, 3, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fumorant2::export_start_frame(c.looping, c.range), c.start) << c.range.first << " " << int(c.looping);
        EXPECT_EQ(fumorant2::export_end_frame(c.looping, c.range), c.end) << c.range.first << " " << int(c.looping);
    }
}

// A step exports when the node is ready, the step lies at or after the run's start, and (steps −
// start) is a multiple of the stride: 12 gives 2 % 2 = 0, 11 gives 1. Under Loop_Simulation the
// start is 110, so 12 falls before it.
TEST(ExportFrames, ExportStepsFallOnTheStrideFromTheStart) {
    const Export_Frame_Range range{10, 50, 2};
    const struct {
        int64_t steps;
        bool ready;
        Looping looping;
        bool expected;
    } cases[] = {
        {10, true, Looping::No_Looping, true},   {12, true, Looping::No_Looping, true},
        {11, true, Looping::No_Looping, false},  {12, false, Looping::No_Looping, false},
        {8, true, Looping::No_Looping, false},   // before the start, though on the stride
        {-2, true, Looping::No_Looping, false},  {110, true, Looping::Loop_Simulation, true},
        {12, true, Looping::Loop_Simulation, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fumorant2::is_export_frame(c.looping, c.steps, c.ready, range), c.expected) << c.steps;
}

// export_frame_range rounds the node's stored doubles: first 4.5 becomes 5 and a stride of 0 is
// raised to 1, so step 6 is an export frame.
TEST(ExportFrames, RangesOfNodesAreRoundedWithAStrideOfAtLeastOne) {
    test_nodes::Project p;
    auto* vdb = p.add<nodes::Node_Export_VDB>();
    vdb->first_frame = 4.5;
    vdb->num_frames = 10;
    vdb->stride_frames = 0;  // as a project file may hold it
    const Export_Frame_Range vdb_range = fumorant2::export_frame_range(vdb);
    EXPECT_EQ(vdb_range.first, 5);
    EXPECT_EQ(vdb_range.count, 10);
    EXPECT_EQ(vdb_range.stride, 1);
    EXPECT_TRUE(fumorant2::is_export_frame(Looping::No_Looping, 6, true, vdb_range));

    auto* render = p.add<nodes::Node_Render>();
    // In Flipbook mode the count is columns × rows, 3 × 2 = 6, not unbounded_num_frames, and
    // stride 2.5 rounds to 3.
    render->export_mode = nodes::Export_Image_Mode::Flipbook;
    render->sizes.flipbook_col_row = {3, 2};
    render->unbounded_num_frames = 20;
    render->stride_frames = 2.5;
    EXPECT_EQ(fumorant2::export_frame_range(render).count, 6);  // the flipbook holds six
    EXPECT_EQ(fumorant2::export_frame_range(render).stride, 3);
}

}  // namespace
