/*
 * Tests the primitive writers on a freshly reset draw list. Each primitive appends 6 vertices to
 * vertex_buffer and a record to primitive_buffer. Each vertex packs the primitive kind in its low
 * 6 bits and the record's byte offset divided by 4 from bit 8 up. A reset list already holds 16
 * bytes of records, so the first record lands at offset 16. The tests also cover primitives that
 * draw nothing, how draw commands group vertices by texture, and refusal without partial writes
 * when either buffer is full.
 */
#include "tessel/renderer/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "renderer_fixture.h"

namespace tessel_renderer {
namespace {

constexpr Color WHITE{255, 255, 255, 255};

using Primitives_Test = Renderer_Test;

// Low 6 bits of a vertex name its primitive kind.
Prim_Kind kind_of(Vertex v) { return Prim_Kind(v & 63); }
// Bits 8 and up hold the record offset in 4-byte units; for example, v = 4 << 8 gives byte 16.
int64_t offset_of(Vertex v) { return int64_t(v >> 8) * 4; }

TEST_F(Primitives_Test, RoundedRectanglesStoreTheirRoundingOrFallBackToRect) {
    ASSERT_TRUE(add_rect_rounded(&renderer, {0, 0}, {20, 10}, WHITE, 2.0f, ALL_CORNERS));
    EXPECT_EQ(kind_of(list()->vertex_buffer[0]), Prim_Kind::Rect_Rounded);
    // A rounding of 2.0f is expected to be stored as 255.
    EXPECT_EQ(record<Rect_Rounded_Record>(16).rounding, 255);
    EXPECT_EQ(record<Rect_Rounded_Record>(16).corners, ALL_CORNERS);

    // With no corners selected, a rounded rectangle is written as a plain Rect.
    ASSERT_TRUE(add_rect_rounded(&renderer, {0, 0}, {20, 10}, WHITE, 0.5f, 0));
    EXPECT_EQ(kind_of(list()->vertex_buffer[6]), Prim_Kind::Rect);

    // An outline with zero rounding is also written as a plain Rect.
    ASSERT_TRUE(add_rect_rounded_outline(&renderer, {0, 0}, {20, 10}, WHITE, 0, 1, ALL_CORNERS));
    EXPECT_EQ(kind_of(list()->vertex_buffer[12]), Prim_Kind::Rect);
    ASSERT_TRUE(add_rect_rounded_outline(&renderer, {0, 0}, {20, 10}, WHITE, 0.5f, 0, ALL_CORNERS));
    ASSERT_TRUE(add_rect_rounded_outline(&renderer, {0, 0}, {20, 10}, WHITE, 0.5f, 50, ALL_CORNERS));
    // 6 + 6 + 6 + 0 + 6: the outline with thickness 0 wrote no vertices.
    EXPECT_EQ(list()->vertex_len, 24);
    // The outline at vertex 18 asked for thickness 50 on a 20x10 rectangle and is expected to
    // store 20.
    EXPECT_EQ(record<Rect_Rounded_Outline_Record>(offset_of(list()->vertex_buffer[18])).thickness, 20);
}

TEST_F(Primitives_Test, CirclesAndLinesSkipWhatDrawsNothing) {
    ASSERT_TRUE(add_circle(&renderer, {5, 5}, 10, 4, WHITE));
    EXPECT_EQ(record<Circle_Record>(16).inner_radius, 4);
    EXPECT_EQ(record<Circle_Record>(16).outer_radius, 10);
    // A negative outer radius, a line shorter than a pixel and a zero-thickness line each report
    // success but write nothing, so only the first circle's 6 vertices remain.
    EXPECT_TRUE(add_circle(&renderer, {5, 5}, -1, 0, WHITE));
    EXPECT_TRUE(add_line_aa(&renderer, {0, 0}, {0.4f, 0.2f}, 1, WHITE));
    EXPECT_TRUE(add_line_aa(&renderer, {0, 0}, {10, 0}, 0, WHITE));
    EXPECT_EQ(list()->vertex_len, 6);
}

TEST_F(Primitives_Test, RecordsCarryTheCurrentClipOffset) {
    // The clip rect record takes bytes 16 to 31. The rect therefore lands at 32, and its clip
    // field holds 16 / 4 = 4.
    _internal_add_clip_rect(list(), {0, 0, 100, 100}, false);
    ASSERT_TRUE(add_rect(&renderer, {1, 2}, {3, 4}, WHITE));
    const Rect_Record& r = record<Rect_Record>(32);
    EXPECT_EQ(r.clip, 4u);
    EXPECT_EQ(r.position.y, 2);
    EXPECT_EQ(r.size.x, 3);
}

// The plain rect stays in command 0. The first textured rect opens command 1 for texture 3, and
// the second joins it: 2 * 6 = 12 vertices.
TEST_F(Primitives_Test, TexturedRectOpensACommandPerTexture) {
    ASSERT_TRUE(add_rect(&renderer, {0, 0}, {1, 1}, WHITE));
    ASSERT_TRUE(add_rect_textured(&renderer, 3, {0, 0}, {1, 1}, {0, 0}, {1, 1}, WHITE));
    ASSERT_TRUE(add_rect_textured(&renderer, 3, {0, 0}, {1, 1}, {0, 0}, {1, 1}, WHITE));
    ASSERT_EQ(list()->commands.size(), 2u);
    EXPECT_EQ(list()->commands[1].texture, 3u);
    EXPECT_EQ(list()->commands[1].vertex_count, 12u);
    EXPECT_EQ(record<Rect_Textured_Record>(offset_of(list()->vertex_buffer[6])).texture, 3u);
}

// Four points make three segments of 32-byte records. place is -1 for the first segment, 0 for
// middle ones and 1 for the last.
TEST_F(Primitives_Test, PolyLineWritesOneRecordPerSegmentWithPlaces) {
    const Vec2 points[] = {{0, 0}, {10, 0}, {10, 10}, {20, 10}};
    ASSERT_TRUE(add_poly_line_aa(&renderer, points, WHITE, 2));
    EXPECT_EQ(list()->vertex_len, 18);
    EXPECT_EQ(list()->primitive_size, 16 + 3 * 32);
    const int32_t places[] = {-1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const Poly_Line_AA_Record& r = record<Poly_Line_AA_Record>(16 + 32 * i);
        EXPECT_EQ(r.place, places[i]);
        EXPECT_EQ(r.a.x, points[i].x);
        EXPECT_EQ(r.b.y, points[i + 1].y);
        EXPECT_EQ(kind_of(list()->vertex_buffer[6 * i]), Prim_Kind::Poly_Line_AA);
        // The last vertex of each segment points at the same record as its first.
        EXPECT_EQ(offset_of(list()->vertex_buffer[6 * i + 5]), 16 + 32 * i);
    }
}

// With only two points, a single Line_AA record is written instead of poly-line segments.
TEST_F(Primitives_Test, TwoPointPolyLineIsOneLine) {
    const Vec2 points[] = {{0, 0}, {10, 0}};
    ASSERT_TRUE(add_poly_line_aa(&renderer, points, WHITE, 2));
    EXPECT_EQ(list()->vertex_len, 6);
    EXPECT_EQ(kind_of(list()->vertex_buffer[0]), Prim_Kind::Line_AA);
    EXPECT_EQ(record<Line_AA_Record>(16).end.x, 10);
}

// A cubic Bezier is written as a 32-segment poly line. Its final segment ends exactly on the
// fourth control point.
TEST_F(Primitives_Test, BezierIs32SegmentsEndingAtItsLastPoint) {
    ASSERT_TRUE(add_bezier_curve(&renderer, {0, 0}, {10, 0}, {20, 10}, {30, 10}, WHITE, 1));
    EXPECT_EQ(list()->vertex_len, 32 * 6);
    EXPECT_EQ(list()->primitive_size, 16 + 32 * 32);
    const Poly_Line_AA_Record& first = record<Poly_Line_AA_Record>(16);
    const Poly_Line_AA_Record& last = record<Poly_Line_AA_Record>(16 + 31 * 32);
    EXPECT_EQ(first.a.x, 0);
    EXPECT_EQ(last.place, 1);
    EXPECT_EQ(last.b.x, 30.0f);
    EXPECT_EQ(last.b.y, 10.0f);
}

TEST_F(Primitives_Test, FullVertexBufferRefusesWithoutWriting) {
    // Only 5 free vertices remain, one short of a quad, so both calls fail. Neither call adds
    // records, and the textured one opens no command for texture 7.
    list()->vertex_len = int64_t(list()->vertex_buffer.size()) - 5;
    int64_t size_before = list()->primitive_size;
    size_t commands_before = list()->commands.size();
    EXPECT_FALSE(add_rect(&renderer, {0, 0}, {1, 1}, WHITE));
    EXPECT_FALSE(add_rect_textured(&renderer, 7, {0, 0}, {1, 1}, {0, 0}, {1, 1}, WHITE));
    EXPECT_EQ(list()->primitive_size, size_before);
    EXPECT_EQ(list()->commands.size(), commands_before);
}

TEST_F(Primitives_Test, FullPrimitiveBufferRefusesAndNothingIsWrittenPastItsEnd) {
    // Leave room for one Rect only; guard the bytes after the end with a sentinel
    // by shrinking the view onto a larger storage.
    const int64_t end = int64_t(list()->primitive_buffer.size()) - 64;
    list()->primitive_buffer = list()->primitive_buffer.first(size_t(end));
    std::fill_n(list()->primitive_storage.get() + end, 64, uint8_t(0xAB));
    // Exactly 24 bytes stay free, the size of one Rect record.
    list()->primitive_size = end - 24;

    EXPECT_TRUE(add_rect(&renderer, {0, 0}, {1, 1}, WHITE));
    int64_t vertices = list()->vertex_len;
    // Once the buffer is exactly full, every further write is refused. This includes a clip rect,
    // which leaves the current clip offset at 0.
    EXPECT_FALSE(add_rect(&renderer, {0, 0}, {1, 1}, WHITE));
    EXPECT_FALSE(add_circle(&renderer, {0, 0}, 1, 2, WHITE));
    const Vec2 points[] = {{0, 0}, {10, 0}, {10, 10}};
    EXPECT_FALSE(add_poly_line_aa(&renderer, points, WHITE, 1));
    EXPECT_FALSE(_internal_add_clip_rect(list(), {0, 0, 1, 1}, false));
    EXPECT_EQ(current_clip_offset(list()), 0u);
    EXPECT_EQ(list()->vertex_len, vertices);
    EXPECT_EQ(list()->primitive_size, end);
    // The sentinel bytes beyond the shrunken view must still be 0xAB.
    EXPECT_TRUE(std::all_of(list()->primitive_storage.get() + end, list()->primitive_storage.get() + end + 64,
                            [](uint8_t b) { return b == 0xAB; }));
}

TEST_F(Primitives_Test, CommandCountsAddUpToTheVertexCount) {
    add_rect(&renderer, {0, 0}, {1, 1}, WHITE);
    add_rect_textured(&renderer, 2, {0, 0}, {1, 1}, {0, 0}, {1, 1}, WHITE);
    const Vec2 points[] = {{0, 0}, {10, 0}, {10, 10}};
    add_poly_line_aa(&renderer, points, WHITE, 1);
    add_dashed_line(&renderer, {0, 0}, {5, 5}, 1, 2, 2, WHITE);
    uint32_t total = 0;
    // The per-command vertex counts must sum to vertex_len across mixed plain, textured, poly-line
    // and dashed primitives.
    for (const Draw_Command& c : list()->commands) total += c.vertex_count;
    EXPECT_EQ(int64_t(total), list()->vertex_len);
}

}  // namespace
}  // namespace tessel_renderer
