/*
 * Tests the draw list on its own, without a renderer. The tests cover clip records in the
 * primitive buffer, sorting of commands by z-index into the sorted vertex buffer, texture runs and
 * the packing of vertex codes. Before each test the fixture resets a fresh list. Its quad helper
 * does what a writer does: it opens a command on a texture change, then reserves a 24-byte record
 * and pushes six vertex codes.
 */
#include <gtest/gtest.h>

#include "tessel/renderer/draw_list.h"

namespace tessel_renderer {
namespace {

class Draw_List_Test : public ::testing::Test {
protected:
    void SetUp() override {
        list = create_draw_list();
        reset_draw_list(list.get());
    }
    // A quad of a made-up record, as a writer would store it.
    void quad(Texture_Id texture = 0) {
        add_draw_command_on_texture_change(list.get(), texture);
        push_quad(list.get(), new_prim(list.get(), 24), Prim_Kind::Rect);
    }
    std::unique_ptr<Draw_List> list;
};

TEST_F(Draw_List_Test, EmptyFrameSortsToNoCommands) {
    sort_draw_commands(list.get());
    EXPECT_TRUE(list->commands.empty());
    EXPECT_EQ(list->vertex_len, 0);
}

// Offsets count 4-byte words, so byte 16 is offset 4; the 16-byte record ends at byte 32.
TEST_F(Draw_List_Test, FirstClipRecordLiesAtByte16) {
    ASSERT_TRUE(_internal_add_clip_rect(list.get(), {1, 2, 3, 4}, false));
    const Clip_Rect_Info& info = list->clip_rect_stack.back();
    EXPECT_EQ(reinterpret_cast<uint8_t*>(info.rect) - list->primitive_buffer.data(), 16);
    EXPECT_EQ(info.offset, 4u);
    EXPECT_EQ(current_clip_offset(list.get()), 4u);
    EXPECT_EQ(list->primitive_size, 32);
}

TEST_F(Draw_List_Test, ClipsIntersectAndRoundedClipsMarkTheirOffset) {
    ASSERT_TRUE(_internal_add_clip_rect(list.get(), {0, 0, 10, 10}, false));
    ASSERT_TRUE(_internal_add_clip_rect(list.get(), {20, 5, 10, 10}, true));
    Clip_Rect disjoint = *list->clip_rect_stack.back().rect;
    EXPECT_EQ(disjoint.x, 20);
    EXPECT_EQ(disjoint.y, 5);
    // The intersection of {0,0,10,10} with {20,5,10,10} gives x 20, y 5, w 10-20 = -10 and h
    // min(10,15)-5 = 5.
    EXPECT_LE(disjoint.w, 0);  // clips everything
    EXPECT_EQ(disjoint.h, 5);

    ASSERT_TRUE(_internal_add_clip_rect_rounded(list.get(), {0, 0, 8, 8}, 0.5f, ALL_CORNERS, false));
    const Clip_Rect_Info& rounded = list->clip_rect_stack.back();
    // The two plain clips fill bytes 16 to 48, so the rounded record sits at word 12 with the top
    // bit set. Rounding 0.5 scales to 127 in a byte, and the record takes 20 bytes.
    EXPECT_EQ(rounded.offset, (48u / 4) | 0x8000'0000u);
    EXPECT_EQ(rounded.rounding, 127);
    EXPECT_EQ(list->primitive_size, 48 + 20);

    // Rounding too small for one step of the byte makes a plain clip.
    ASSERT_TRUE(_internal_add_clip_rect_rounded(list.get(), {0, 0, 8, 8}, 0.001f, ALL_CORNERS, false));
    // With the bit clear, the record is a plain 16-byte one appended at byte 68.
    EXPECT_EQ(list->clip_rect_stack.back().offset & 0x8000'0000u, 0u);
    EXPECT_EQ(list->primitive_size, 68 + 16);
}

TEST_F(Draw_List_Test, SortOrdersByZIndexKeepingDrawingOrderAndMergesTextures) {
    add_draw_command_on_change(list.get(), 5);
    quad();
    add_draw_command_on_change(list.get(), 1);
    quad();
    add_draw_command_on_change(list.get(), 5);
    quad();
    // Quads 1 and 3 are at z-index 5 and quad 2 is at z-index 1; their vertices are copied before
    // sorting.
    const Vertex a1 = list->vertex_buffer[0], b = list->vertex_buffer[6], a2 = list->vertex_buffer[12];

    sort_draw_commands(list.get());
    ASSERT_EQ(list->commands.size(), 1u);  // all untextured: one run
    EXPECT_EQ(list->commands[0].vertex_count, 18u);
    // The sort is stable: the z 1 quad comes first, and the two z 5 quads follow in drawing order.
    EXPECT_EQ(list->sorted_vertex_buffer[0], b);
    EXPECT_EQ(list->sorted_vertex_buffer[6], a1);
    EXPECT_EQ(list->sorted_vertex_buffer[12], a2);
}

TEST_F(Draw_List_Test, SortKeepsRunsOfDifferentTextures) {
    add_draw_command_on_change(list.get(), 5);
    quad(2);
    add_draw_command_on_change(list.get(), 1);
    quad(0);
    sort_draw_commands(list.get());
    ASSERT_EQ(list->commands.size(), 2u);
    // The change from texture 2 to texture 0 keeps two commands, and the texture 2 quad starts at
    // vertex 6.
    EXPECT_EQ(list->commands[0].texture, 0u);
    EXPECT_EQ(list->commands[0].vertex_offset, 0u);
    EXPECT_EQ(list->commands[1].texture, 2u);
    EXPECT_EQ(list->commands[1].vertex_offset, 6u);
}

TEST_F(Draw_List_Test, VertexCodesNameRecordCornerAndKind) {
    quad();
    // Record at byte 16 = position 4; corners 0, 1, 2, 2, 3, 0.
    EXPECT_EQ(list->vertex_buffer[0], (4u << 8) | (0u << 6) | 1u);
    EXPECT_EQ(list->vertex_buffer[2], (4u << 8) | (2u << 6) | 1u);
    EXPECT_EQ(list->vertex_buffer[4], (4u << 8) | (3u << 6) | 1u);
}

}  // namespace
}  // namespace tessel_renderer
