/*
 * Covers the model storage arena: a first-fit allocator over offsets whose regions are compared as
 * (offset, size, free) tuples, the byte layouts of a model block and of the transformed vertices,
 * and GL tests on the buffers behind them. The GL tests check that growing the model buffer keeps
 * earlier bytes and that a failed growth leaves later allocations clear of existing ones. They
 * also check that the transformed-vertex buffer is re-created only when its size changes, and that
 * uploads and readbacks refuse to pass a buffer's end.
 */
#include "fumorant2/simulator/model_arena.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fumorant2/simulator/resources.h"
#include "fumorant2/simulator/simulation_context.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "gl_hook.h"
#include "testsupport/log_capture.h"

namespace fumorant_simulator {
namespace {

using Regions = std::vector<std::tuple<uint64_t, uint64_t, bool>>;

Regions regions(const Arena& arena) {
    Regions r;
    for (const Arena_Region& region : arena.regions) r.emplace_back(region.offset, region.size, region.free);
    return r;
}

// Reservations of 256, 512 and 256 land at 0, 256 and 768. Freeing 256 leaves a 512 hole that a
// 512 request fills whole; freeing it again lets a 256 request split it into used [256,512) and
// free [512,768).
TEST(ModelArena, FirstFitSplitsExactFitsAndCoalesces) {
    Arena arena;
    EXPECT_EQ(arena_reserve(arena, 256), 0u);
    EXPECT_EQ(arena_reserve(arena, 512), 256u);
    EXPECT_EQ(arena_reserve(arena, 256), 768u);

    ASSERT_TRUE(arena_release(arena, 256));
    EXPECT_EQ(arena_reserve(arena, 512), 256u);  // exact fit: no remainder
    EXPECT_EQ(regions(arena), (Regions{{0, 256, false}, {256, 512, false}, {768, 256, false}}));

    ASSERT_TRUE(arena_release(arena, 256));
    EXPECT_EQ(arena_reserve(arena, 256), 256u);  // a larger region is split
    EXPECT_EQ(regions(arena), (Regions{{0, 256, false}, {256, 256, false}, {512, 256, true}, {768, 256, false}}));

    // Releasing the middle and then the first leaves one free region before the last.
    ASSERT_TRUE(arena_release(arena, 256));
    ASSERT_TRUE(arena_release(arena, 0));
    EXPECT_EQ(regions(arena), (Regions{{0, 768, true}, {768, 256, false}}));
    // 100 is not the offset of any region, so the release is refused.
    EXPECT_FALSE(arena_release(arena, 100));
    // 1024 exceeds the 768 free bytes, so the region is appended after the last one, which ends at
    // 1024.
    EXPECT_EQ(arena_reserve(arena, 1024), 1024u);  // nothing fits: appended
}

TEST(ModelArena, ReleasingTheLastThenTheFirstAroundAFreeRegionLeavesOne) {
    Arena arena;
    for (int i = 0; i < 3; ++i) arena_reserve(arena, 256);
    ASSERT_TRUE(arena_release(arena, 256));  // [A used][B free][C used]
    // Freeing the last region merges it into the free one before it, giving [256,768) free rather
    // than leaving a trailing region.
    ASSERT_TRUE(arena_release(arena, 512));
    EXPECT_EQ(regions(arena), (Regions{{0, 256, false}, {256, 512, true}}));
    ASSERT_TRUE(arena_release(arena, 0));
    EXPECT_EQ(regions(arena), (Regions{{0, 768, true}}));
}

TEST(ModelArena, SizesOfModelsAndTheirTransformedVertices) {
    // Each bone block starts on its own 256-byte boundary: 2 bones take 256 bytes twice.
    EXPECT_EQ(model_block_size(3, 2), 1024u);
    const Model_Block_Layout layout3 = model_block_layout(3, 2);
    EXPECT_EQ(layout3.bones_curr, 256u);
    EXPECT_EQ(layout3.bones_prev, 512u);
    EXPECT_EQ(layout3.bones_mask, 768u);
    // 100 vertices and no bones give 8192 bytes, with no bone blocks after the vertex data.
    EXPECT_EQ(model_block_size(100, 0), 8192u);
    // Offsets are running sums of the present counts (0, 1000, then 1000 again after the zero
    // count), and an absent count gets 0. The size is 3500 vertices at 64 bytes each, 224000.
    const Transformed_Vertices_Layout layout = transformed_vertices_layout({1000, 0, 2500, std::nullopt});
    EXPECT_EQ(layout.offsets, (std::array<uint64_t, 4>{0, 1000, 1000, 0}));
    EXPECT_EQ(layout.size, 224'000u);
}

class ModelArenaGl : public Simulator_Gl_Test {};

// Starts from a 1024-byte buffer that already holds a 512-byte model.
TEST_F(ModelArenaGl, GrowthKeepsTheModelsAndFailureLeavesNoOverlap) {
    auto records = std::make_unique<Simulation_Context>();
    Simulation_Context& storage = *records;
    storage.ssbo_model = *create_ssbo(1024);
    storage.ssbo_model_size = 1024;
    std::vector<uint8_t> first(512);
    // i * 7 + 1 wraps modulo 256, so a copy that shifts or zeroes bytes no longer matches `first`.
    for (size_t i = 0; i < first.size(); ++i) first[i] = uint8_t(i * 7 + 1);

    ASSERT_EQ(model_arena_allocate(storage, 512), 0u);
    glNamedBufferSubData(storage.ssbo_model, 0, 512, first.data());
    uint32_t before = storage.ssbo_model;

    // Ending exactly at the buffer's end makes a new buffer of the same size.
    ASSERT_EQ(model_arena_allocate(storage, 512), 512u);
    EXPECT_EQ(storage.ssbo_model_size, 1024);
    EXPECT_NE(storage.ssbo_model, before);
    EXPECT_EQ(ssbo_size(storage.ssbo_model), 1024u);

    // 256 more bytes do not fit in 1024, so the buffer doubles to 2048 and the first 512 bytes
    // must survive the copy.
    ASSERT_EQ(model_arena_allocate(storage, 256), 1024u);
    EXPECT_EQ(storage.ssbo_model_size, 2048);
    std::vector<uint8_t> kept(512);
    ASSERT_TRUE(get_ssbo_data(storage.ssbo_model, 0, std::as_writable_bytes(std::span(kept))));
    EXPECT_EQ(kept, first);

    {
        testsupport::Log_Capture log;
        EXPECT_FALSE(model_arena_allocate(storage, uint64_t(1) << 52));
        EXPECT_TRUE(log.contains("Model storage cannot grow")) << log.all();
    }
    EXPECT_EQ(storage.ssbo_model_size, 2048);
    // 1280 is the end of the last successful allocation (1024 + 256); anything lower would overlap
    // a live model after the failed request.
    std::optional<uint64_t> next = model_arena_allocate(storage, 256);
    ASSERT_TRUE(next);
    EXPECT_GE(*next, 1280u);
    delete_ssbo(storage.ssbo_model);
}

TEST_F(ModelArenaGl, TransformedVerticesBufferFollowsTheModels) {
    auto records = std::make_unique<Simulation_Context>();
    Simulation_Context& buffers = *records;
    std::optional<Transformed_Vertices_Layout> layout =
        resize_transformed_vertices_ssbo(buffers, {1000, 0, 2500, std::nullopt});
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->offsets[2], 1000u);
    EXPECT_EQ(ssbo_size(buffers.ssbo_transformed_vertices), 224'000u);
    {
        Gl_Hook<&epoxy_glBufferData> buffer_data;
        // The same total of 3500 vertices in a different order keeps the buffer, so glBufferData
        // must not be called.
        EXPECT_TRUE(resize_transformed_vertices_ssbo(buffers, {0, 1000, std::nullopt, 2500}));
        EXPECT_EQ(buffer_data.count(), 0);
    }
    ASSERT_TRUE(resize_transformed_vertices_ssbo(buffers, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(buffers.ssbo_transformed_vertices_size, 0);
    delete_ssbo(buffers.ssbo_transformed_vertices);
}

TEST_F(ModelArenaGl, UploadsNeverPassTheBuffersEnd) {
    uint32_t buffer = *create_ssbo(16);
    // Filled with ones first, so the readback must overwrite each value to compare equal to zeros.
    std::vector<uint32_t> zeros(4, 1);
    ASSERT_TRUE(get_ssbo_data(buffer, 0, std::as_writable_bytes(std::span(zeros))));
    EXPECT_EQ(zeros, std::vector<uint32_t>(4, 0));

    std::vector<uint32_t> five = {1, 2, 3, 4, 5};
    {
        testsupport::Log_Capture log;
        // Twenty bytes cannot fit in the 16-byte buffer, and a 16-byte read from offset 8 would
        // pass its end; each refusal logs one line and leaves the buffer unchanged.
        EXPECT_FALSE(update_ssbo_offset(buffer, std::span<const uint32_t>(five), 3));
        EXPECT_FALSE(get_ssbo_data(buffer, 8, std::as_writable_bytes(std::span(zeros))));
        EXPECT_EQ(log.lines.size(), 2u) << log.all();
    }
    ASSERT_TRUE(get_ssbo_data(buffer, 0, std::as_writable_bytes(std::span(zeros))));
    EXPECT_EQ(zeros, std::vector<uint32_t>(4, 0));

    Gl_Hook<&epoxy_glBufferSubData> sub_data;
    Gl_Hook<&epoxy_glBindBufferBase> bind_base;
    // An empty span uploads nothing yet still binds the buffer once; four values (16 bytes) make
    // exactly one sub-data upload.
    EXPECT_TRUE(update_ssbo_offset(buffer, std::span<const uint32_t>(), 2));
    EXPECT_EQ(sub_data.count(), 0);
    EXPECT_EQ(bind_base.count(), 1);
    EXPECT_TRUE(update_ssbo_offset(buffer, std::span<const uint32_t>(five).first(4), 2));
    EXPECT_EQ(sub_data.count(), 1);
    delete_ssbo(buffer);
    // delete_ssbo also clears the caller's handle to 0.
    EXPECT_EQ(buffer, 0u);
}

}  // namespace
}  // namespace fumorant_simulator
