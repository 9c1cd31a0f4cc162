// Image groups of Render nodes: images per destination, batches per capture key, the
// channel maps, the read-back buffers and the capture cell.

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/export/export_groups.h"
#include "fumorant2/export/tests/export_fixture.h"
#include "fumorant2/simulator/tests/gl_fixture.h"

namespace {

using export_test::Export_Fixture;
using nodes::Capture_Type;

using Export_Groups = fumorant_simulator::Simulator_Gl_Test;

// Total channel maps over all batches of the group.
size_t map_count(const fumorant2::Export_Group& group) {
    size_t n = 0;
    for (const auto& batch : group.batches) n += batch.maps.size();
    return n;
}

// GL names of every read-back buffer, batch by batch.
std::vector<GLuint> buffer_names(const fumorant2::Export_Group& group) {
    std::vector<GLuint> names;
    for (const auto& batch : group.batches)
        for (const auto& buffer : batch.buffers) names.push_back(buffer.gl_buffer);
    return names;
}

// selectors gives, for the destination's R, G, B and A in turn, the source channel it reads, or
// -1. Rows with the same capture key share one batch, one map per row, but each row keeps its own
// image. A second Render All row adds an image and a map but no batch; flipping its hdr flag
// splits it into a third batch.
TEST_F(Export_Groups, RowsWithOneCaptureKeyShareABatch) {
    Export_Fixture f;
    // The new node: Render All (RGB from its own source, A from the Alpha row) and an
    // Alpha row whose destination nothing feeds.
    ASSERT_TRUE(fumorant2::export_group_init(&f.ctx.state, f.render, -1));
    // This pointer is read again after the later inits, so the test expects the group to be
    // rebuilt in place.
    fumorant2::Export_Group* group = fumorant2::export_group_get_by_node_id(&f.ctx.state, f.render->id);
    EXPECT_EQ(group->node_id, f.render->id);
    EXPECT_EQ(group->images.size(), 1u);
    ASSERT_EQ(group->batches.size(), 2u);
    EXPECT_EQ(group->batches[0].capture_type, Capture_Type::Render_All);
    EXPECT_EQ(group->batches[0].maps[0].selectors, (std::array<int32_t, 4>{0, 1, 2, -1}));
    EXPECT_EQ(group->batches[1].capture_type, Capture_Type::Alpha);
    EXPECT_EQ(group->batches[1].maps[0].selectors, (std::array<int32_t, 4>{-1, -1, -1, 0}));

    nodes::Node_Render_Row* second = nodes::node_render_add_row(f.render, Capture_Type::Render_All, false);
    ASSERT_TRUE(fumorant2::export_group_init(&f.ctx.state, f.render, -1));
    EXPECT_EQ(group->images.size(), 2u);
    ASSERT_EQ(group->batches.size(), 2u);
    EXPECT_EQ(group->batches[0].maps.size(), 2u);

    second->src.hdr = !f.render->rows[0]->src.hdr;  // hdr alone makes another capture
    ASSERT_TRUE(fumorant2::export_group_init(&f.ctx.state, f.render, -1));
    EXPECT_EQ(group->batches.size(), 3u);
    EXPECT_EQ(map_count(*group), 3u);
}

// With the row's destination channels unlinked and source G linked to both R and B, the single map
// reads source 1 into destinations 0 and 2 and leaves G and A at -1.
TEST_F(Export_Groups, OneSourceChannelMayFeedSeveralDestinationChannels) {
    Export_Fixture f;
    nodes::Node_Render_Row* row = f.render->rows[0].get();
    for (auto& channel : row->dst.channels) nodes::node_render_unlink_channel(&channel);
    nodes::node_render_link_channels(&row->src.channels[1], &row->dst.channels[0]);  // G into R
    nodes::node_render_link_channels(&row->src.channels[1], &row->dst.channels[2]);  // and into B
    ASSERT_TRUE(fumorant2::export_group_init(&f.ctx.state, f.render, -1));
    const fumorant2::Export_Group& group = *f.ctx.state.groups.at(f.render->id);
    ASSERT_EQ(group.batches.size(), 1u);
    ASSERT_EQ(group.batches[0].maps.size(), 1u);
    EXPECT_EQ(group.batches[0].maps[0].selectors, (std::array<int32_t, 4>{1, -1, 1, -1}));
    // Each map points at the image it fills.
    EXPECT_EQ(group.batches[0].maps[0].image, group.images[0].get());
}

// Row -1 builds every row; any other row gives one image for that row, clamped to the last. Image
// bytes per pixel follow file type and row: a full EXR run is half float, 4 × 2 = 8; a single row
// or PNG is 8-bit, 4; the one-channel Alpha image is 1.
TEST_F(Export_Groups, BytesPerChannelAndBufferSizes) {
    const struct {
        nodes::Exported_Image_File_Type file_type;
        int64_t row;
        int64_t bytes_per_pixel;  // of the four-channel Render All image
        bool half_float;
        size_t images;
    } cases[] = {
        {nodes::Exported_Image_File_Type::Exr, -1, 8, true, 1},
        {nodes::Exported_Image_File_Type::Exr, 0, 4, false, 1},  // a single-row (thumbnail) run is 8-bit
        {nodes::Exported_Image_File_Type::Png, -1, 4, false, 1},
        {nodes::Exported_Image_File_Type::Png, 1, 1, false, 1},   // the Alpha row, linked or not
        {nodes::Exported_Image_File_Type::Png, 99, 1, false, 1},  // clamped to the last row
    };
    for (const auto& c : cases) {
        Export_Fixture f;
        f.render->file_type = c.file_type;
        f.render->export_mode = nodes::Export_Image_Mode::Sequence;
        f.render->sizes.sprite_size = {30, 20};
        ASSERT_TRUE(fumorant2::export_group_init(&f.ctx.state, f.render, c.row));
        const fumorant2::Export_Group& group = *f.ctx.state.groups.at(f.render->id);
        ASSERT_EQ(group.images.size(), c.images) << c.row;
        const fumorant2::Export_Image& image = *group.images[0];
        EXPECT_EQ(image.bytes_per_pixel, c.bytes_per_pixel) << c.row;
        EXPECT_EQ(image.width, 30u);
        EXPECT_EQ(image.height, 20u);
        EXPECT_EQ(image.pixels_size, 30 * 20 * c.bytes_per_pixel);
        // Pixel storage is expected to be 16-byte aligned.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(image.pixels.get()) % 16, 0u);
        for (const auto& batch : group.batches)
            for (const auto& buffer : batch.buffers) {
                EXPECT_EQ(buffer.half_float, c.half_float);
                // Read-back buffers keep four channels whatever the image, so at 30 × 20 they hold
                // 4800 bytes in half float and 2400 otherwise.
                EXPECT_EQ(buffer.size, 30 * 20 * (c.half_float ? 8 : 4));
                GLint64 size = 0;
                // Asks GL for the allocated size, which must match the size recorded in the
                // buffer.
                glGetNamedBufferParameteri64v(buffer.gl_buffer, GL_BUFFER_SIZE, &size);
                EXPECT_EQ(size, buffer.size);
            }
    }
}

// The cell is each flipbook side divided by the rounded count, rounded up: 1000 / 3 = 333.3 gives
// 334, and with 2.5 columns rounded to 3, 7 / 3 = 2.3 gives 3.
TEST_F(Export_Groups, CaptureCellOfAFlipbook) {
    const struct {
        double width, height, columns, rows;
        std::array<uint32_t, 2> cell;
    } cases[] = {
        {1000, 1000, 3, 3, {334, 334}},
        {1000, 500, 4, 2, {250, 250}},
        {1000, 500, 0, 0, {1000, 500}},  // counts of 0 from a file count as 1
        {7, 7, 2.5, 1, {3, 7}},          // counts are rounded first
    };
    for (const auto& c : cases) {
        Export_Fixture f;
        f.render->export_mode = nodes::Export_Image_Mode::Flipbook;
        f.render->sizes.flipbook_size = {c.width, c.height};
        f.render->sizes.flipbook_col_row = {c.columns, c.rows};
        EXPECT_EQ(fumorant2::export_capture_cell(f.render), c.cell) << c.columns << "x" << c.rows;
    }
}

// With the Smoke row added there are three batches of three buffers. Rebuilding for row 0 keeps
// Render All plus the Alpha row its A comes from, so six names remain, and every dropped name must
// no longer be a GL buffer. Destroy then empties the group and deletes the rest.
TEST_F(Export_Groups, RebuildingAGroupReleasesTheOldOne) {
    Export_Fixture f;
    nodes::node_render_add_row(f.render, Capture_Type::Smoke, false);
    ASSERT_TRUE(fumorant2::export_group_init(&f.ctx.state, f.render, -1));
    const fumorant2::Export_Group& group = *f.ctx.state.groups.at(f.render->id);
    const std::vector<GLuint> before = buffer_names(group);
    ASSERT_EQ(before.size(), 9u);

    ASSERT_TRUE(fumorant2::export_group_init(&f.ctx.state, f.render, 0));
    EXPECT_EQ(group.images.size(), 1u);
    const std::vector<GLuint> after = buffer_names(group);
    EXPECT_EQ(after.size(), 6u);  // Render All and Alpha
    for (GLuint name : before)
        if (std::find(after.begin(), after.end(), name) == after.end()) {
            EXPECT_FALSE(glIsBuffer(name)) << name;
        }

    fumorant2::export_group_destroy(f.ctx.state.groups.at(f.render->id).get());
    EXPECT_TRUE(group.images.empty());
    EXPECT_TRUE(group.batches.empty());
    for (GLuint name : after) EXPECT_FALSE(glIsBuffer(name));
}

// 4e9 × 4e9 pixels cannot be allocated: init returns false yet still leaves an entry for the node,
// with no images or batches.
TEST_F(Export_Groups, PixelsThatCannotBeHadLeaveTheGroupEmpty) {
    Export_Fixture f;
    f.render->export_mode = nodes::Export_Image_Mode::Sequence;
    f.render->sizes.sprite_size = {4e9, 4e9};
    EXPECT_FALSE(fumorant2::export_group_init(&f.ctx.state, f.render, -1));
    const fumorant2::Export_Group& group = *f.ctx.state.groups.at(f.render->id);
    EXPECT_TRUE(group.images.empty());
    EXPECT_TRUE(group.batches.empty());
}

// Reset clears the paths, each slot's render nodes and the written count, whatever they held.
TEST(ExportQueue, ResetOfAnEmptyQueueLeavesItEmpty) {
    fumorant2::Async_Queue queue;
    queue.written_paths = {"mem:///tmp/0"};
    queue.slots[1].render_nodes = {{.id = 3, .frame = 7}};
    queue.slots_written = 2;
    fumorant2::async_queue_reset(&queue);
    EXPECT_TRUE(queue.written_paths.empty());
    EXPECT_TRUE(queue.slots[1].render_nodes.empty());
    EXPECT_EQ(queue.slots_written, 0);
}

}  // namespace
