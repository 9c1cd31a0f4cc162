#include <gtest/gtest.h>

#include "tessel/thumbnail/thumbnail.h"

namespace tessel_thumbnail {
namespace {

TEST(Thumbnail_Frames, TheFrameShownFollowsTheClock) {
    struct Case {
        int64_t frame_count, columns, rows;
        double fps, elapsed;
        Frame_Draws expected;
    };
    const Case cases[] = {
        {8, 4, 2, 10, 1.25, {{{{4, 1.0}}}, 1}},               // n = 12: column 0 of row 1
        {64, 8, 8, 10, 4.05, {{{{56, 1.0}, {8, 0.5}}}, 2}},   // n = 40: frame 8 fades in over 56
        {64, 8, 8, 10, 1.0, {{{{26, 1.0}}}, 1}},              // the loop starts at frame 16
        {8, 4, 2, 10, -3.0, {{{{0, 1.0}}}, 1}},               // before the offset: frame 0
        {8, 0, 2, 10, 1.25, {{{{0, 1.0}}}, 1}},               // no columns: the whole sheet
        {8, 4, 0, 10, 1.25, {{{{0, 1.0}}}, 1}},
        {100, 2, 2, 10, 0.3, {{{{3, 1.0}}}, 1}},              // at most columns x rows frames
        {0, 1, 1, 60, 5.0, {{{{0, 1.0}}}, 1}},
    };
    for (const Case& c : cases) {
        Thumbnail t;
        t.frame_count = c.frame_count;
        t.columns = c.columns;
        t.rows = c.rows;
        t.fps = c.fps;
        const Frame_Draws got = frames_at(t, c.elapsed);
        ASSERT_EQ(got.count, c.expected.count) << c.frame_count << " frames at " << c.elapsed;
        for (int i = 0; i < got.count; ++i) {
            EXPECT_EQ(got.draws[i].frame, c.expected.draws[i].frame) << c.frame_count << " frames at " << c.elapsed;
            EXPECT_DOUBLE_EQ(got.draws[i].opacity, c.expected.draws[i].opacity);
        }
    }
}

}  // namespace
}  // namespace tessel_thumbnail
