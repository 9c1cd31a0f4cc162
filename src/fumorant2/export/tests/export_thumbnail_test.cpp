// The image of a thumbnail run becoming the project thumbnail.

#include <gtest/gtest.h>

#include "fumorant2/export/tests/export_fixture.h"

namespace {

using export_test::Export_Fixture;

TEST(ExportThumbnail, WrittenImageBecomesTheProjectFlipbook) {
    const struct {
        bool loads;
        int64_t columns, rows, frames;  // of the project thumbnail afterwards
    } cases[] = {{true, 4, 2, 7}, {false, 1, 1, 1}};
    for (const auto& c : cases) {
        Export_Fixture f;
        f.project.thumbnail = std::make_unique<fumorant2::Project_Thumbnail>();
        if (c.loads) {
            f.ctx.host.load_thumbnail_file = [](void*, std::string_view path) {
                EXPECT_EQ(path, "mem:///tmp/3");
                return std::make_unique<fumorant2::Project_Thumbnail>();
            };
        }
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
