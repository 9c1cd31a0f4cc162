// Primitive writers. Capacity is checked for both buffers before anything is written.

#include "tessel/renderer/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tessel/renderer/renderer.h"

namespace tessel_renderer {

namespace {

// One record, one quad: the common path of every single-quad writer.
template <typename Record>
bool write_quad(Renderer* renderer, Prim_Kind kind, Texture_Id texture, Record record) {
    // Room for six vertices and the record is checked before a draw command or record is added, so
    // a false return leaves the list unchanged. The clip offset is set here, overriding whatever
    // the caller put in the record.
    Draw_List* list = renderer->draw_list.get();
    if (!has_room(list, 6, sizeof(Record))) return false;
    add_draw_command_on_texture_change(list, texture);
    int64_t offset = new_prim(list, sizeof(Record));
    record.clip = current_clip_offset(list);
    *record_at<Record>(list, offset) = record;
    push_quad(list, offset, kind);
    return true;
}

// Four records, one per corner of the unit square in the quad codes' order (0,0), (0,1),
// (1,1), (1,0); each corner's code names its own record.
template <typename Record>
bool write_corner_quad(Renderer* renderer, Prim_Kind kind, Vec2 position, Vec2 size,
                       const std::array<Record, 4>& clockwise) {
    // Corner i takes clockwise[from_clockwise[i]], so the caller's array runs (0,0), (1,0), (1,1),
    // (0,1) on the unit square. The position and clip of each record are overwritten here.
    Draw_List* list = renderer->draw_list.get();
    if (!has_room(list, 6, 4 * sizeof(Record))) return false;
    add_draw_command_on_texture_change(list, TEXTURE_NONE);
    const int64_t offset = new_prim(list, 4 * sizeof(Record));
    const std::array<Vec2, 4> corners{position, {position.x, position.y + size.y},
                                      {position.x + size.x, position.y + size.y}, {position.x + size.x, position.y}};
    const std::array<int, 4> from_clockwise{0, 3, 2, 1};
    const uint32_t clip = current_clip_offset(list);
    for (int i = 0; i < 4; ++i) {
        Record record = clockwise[size_t(from_clockwise[size_t(i)])];
        record.position = corners[size_t(i)];
        record.clip = clip;
        *record_at<Record>(list, offset + i * int64_t(sizeof(Record))) = record;
    }
    Vertex codes[6];
    // Each of the six vertex codes points to the record of the corner that QUAD_CORNERS gives it,
    // so each corner carries its own values.
    for (int i = 0; i < 6; ++i)
        codes[i] = vertex_code(offset + QUAD_CORNERS[i] * int64_t(sizeof(Record)), QUAD_CORNERS[i], kind);
    push_vertices(list, codes);
    return true;
}

// The value is clamped above at 1, then scaled and floored: 0.5 gives 127 and 2.0 gives 255.
uint8_t rounding_byte(float rounding) { return uint8_t(std::floor(std::min(rounding, 1.0f) * 255.0f)); }

}  // namespace

// A false return from any writer means the draw list had no room; true also covers shapes that
// were skipped as empty.
bool add_rect(Renderer* renderer, Vec2 position, Vec2 size, Color color) {
    return write_quad(renderer, Prim_Kind::Rect, TEXTURE_NONE,
                      Rect_Record{.position = position, .size = size, .color = color});
}

bool add_rect_textured(Renderer* renderer, Texture_Id texture, Vec2 position, Vec2 size, Vec2 uv0, Vec2 uv1,
                       Color color) {
    return write_quad(renderer, Prim_Kind::Rect_Textured, texture,
                      Rect_Textured_Record{.position = position, .size = size, .uv0 = uv0, .uv1 = uv1,
                                           .color = color, .texture = texture});
}

bool add_rect_rounded(Renderer* renderer, Vec2 position, Vec2 size, Color color, float rounding,
                      Rounded_Corners corners) {
    // The negated test also sends a NaN rounding to the plain rectangle.
    if (!(rounding > 0) || corners == 0) return add_rect(renderer, position, size, color);
    return write_quad(renderer, Prim_Kind::Rect_Rounded, TEXTURE_NONE,
                      Rect_Rounded_Record{.position = position, .size = size, .color = color,
                                          .rounding = rounding_byte(rounding), .corners = corners});
}

bool add_rect_rounded_outline(Renderer* renderer, Vec2 position, Vec2 size, Color color, float rounding,
                              float thickness, Rounded_Corners corners) {
    // A zero, negative or NaN thickness draws nothing but still returns true.
    if (!(thickness > 0)) return true;
    if (!(rounding > 0) || corners == 0) return add_rect(renderer, position, size, color);
    // The thickness is capped at the larger side of the rectangle.
    return write_quad(renderer, Prim_Kind::Rect_Rounded_Outline, TEXTURE_NONE,
                      Rect_Rounded_Outline_Record{.position = position, .size = size, .color = color,
                                                  .thickness = std::min(thickness, std::max(size.x, size.y)),
                                                  .rounding = rounding_byte(rounding), .corners = corners});
}

bool add_circle(Renderer* renderer, Vec2 center, float radius_a, float radius_b, Color color) {
    // The radii may come in either order, and the smaller becomes the inner one. A non-positive or
    // NaN outer radius draws nothing.
    float inner = std::min(radius_a, radius_b), outer = std::max(radius_a, radius_b);
    if (!(outer > 0)) return true;
    return write_quad(renderer, Prim_Kind::Circle, TEXTURE_NONE,
                      Circle_Record{.center = center, .inner_radius = inner, .outer_radius = outer, .color = color});
}

bool add_line_aa(Renderer* renderer, Vec2 start, Vec2 end, float thickness, Color color) {
    float dx = end.x - start.x, dy = end.y - start.y;
    // A line shorter than half a unit (squared length under 0.25), or one with NaN coordinates,
    // draws nothing.
    if (!(thickness > 0) || !(dx * dx + dy * dy >= 0.25f)) return true;
    return write_quad(renderer, Prim_Kind::Line_AA, TEXTURE_NONE,
                      Line_AA_Record{.start = start, .end = end, .thickness = thickness, .color = color});
}

bool add_dashed_line(Renderer* renderer, Vec2 start, Vec2 end, float thickness, float dash_length,
                     float gap_length, Color color) {
    // Unlike the other line writers, this one does not check thickness, dash or gap lengths.
    return write_quad(renderer, Prim_Kind::Dashed_Line, TEXTURE_NONE,
                      Dashed_Line_Record{.start = start, .end = end, .thickness = thickness,
                                         .dash_length = dash_length, .gap_length = gap_length, .color = color});
}

bool add_vertex_quad(Renderer* renderer, Vec2 position, Vec2 size, const std::array<Color, 4>& colors) {
    std::array<Vertex_Record, 4> records;
    // Only the colours are set; write_corner_quad fills in the positions and clip.
    for (size_t i = 0; i < 4; ++i) records[i].color = colors[i];
    return write_corner_quad(renderer, Prim_Kind::Vertex, position, size, records);
}

bool add_vertex_hsv_quad(Renderer* renderer, Vec2 position, Vec2 size, const std::array<HSVA, 4>& colors) {
    std::array<Vertex_HSV_Record, 4> records;
    for (size_t i = 0; i < 4; ++i)
        records[i] = {.position = {}, .hue = colors[i].hue, .saturation = colors[i].saturation,
                      .value = colors[i].value, .alpha = colors[i].alpha, .clip = 0};
    return write_corner_quad(renderer, Prim_Kind::Vertex_HSV, position, size, records);
}

// Uses the same layout as write_corner_quad, but the positions come from the corners argument as
// given.
bool add_vertex_hsv_triangle(Renderer* renderer, const std::array<Vec2, 3>& corners, const std::array<HSVA, 3>& colors) {
    Draw_List* list = renderer->draw_list.get();
    if (!has_room(list, 6, 4 * sizeof(Vertex_HSV_Record))) return false;
    add_draw_command_on_texture_change(list, TEXTURE_NONE);
    const int64_t offset = new_prim(list, 4 * sizeof(Vertex_HSV_Record));
    const uint32_t clip = current_clip_offset(list);
    // A quad whose fourth corner repeats the first: its second half has no area.
    for (int i = 0; i < 4; ++i) {
        // i % 3 gives the records 0, 1, 2, 0.
        const size_t k = size_t(i % 3);
        *record_at<Vertex_HSV_Record>(list, offset + i * int64_t(sizeof(Vertex_HSV_Record))) = {
            .position = corners[k], .hue = colors[k].hue, .saturation = colors[k].saturation,
            .value = colors[k].value, .alpha = colors[k].alpha, .clip = clip};
    }
    Vertex codes[6];
    for (int i = 0; i < 6; ++i)
        codes[i] = vertex_code(offset + QUAD_CORNERS[i] * int64_t(sizeof(Vertex_HSV_Record)), QUAD_CORNERS[i],
                               Prim_Kind::Vertex_HSV);
    push_vertices(list, codes);
    return true;
}

bool add_color_ring(Renderer* renderer, Vec2 center, float inner_radius, float outer_radius, float hue_offset) {
    return write_quad(renderer, Prim_Kind::Color_Ring, TEXTURE_NONE,
                      Color_Ring_Record{.center = center, .inner_radius = inner_radius, .outer_radius = outer_radius,
                                        .hue_offset = hue_offset});
}

bool add_poly_line_aa(Renderer* renderer, std::span<const Vec2> points, Color color, float thickness) {
    int64_t n = int64_t(points.size());
    if (n < 2) return true;
    if (n == 2) return add_line_aa(renderer, points[0], points[1], thickness, color);
    Draw_List* list = renderer->draw_list.get();
    int64_t segments = n - 1;
    // Room for every segment is checked at once, so either the whole line is written or none of it
    // is.
    if (!has_room(list, 6 * segments, segments * int64_t(sizeof(Poly_Line_AA_Record)))) return false;
    uint32_t clip = current_clip_offset(list);
    for (int64_t i = 0; i < segments; ++i) {
        int64_t offset = new_prim(list, sizeof(Poly_Line_AA_Record));
        // -1 marks the first segment, 1 the last and 0 any between. Since n is at least 3 here,
        // the first and last segments are different.
        int32_t place = i == 0 ? -1 : i == segments - 1 ? 1 : 0;
        *record_at<Poly_Line_AA_Record>(list, offset) = {points[i], points[i + 1], thickness, color, clip, place};
        push_quad(list, offset, Prim_Kind::Poly_Line_AA);
    }
    return true;
}

bool add_bezier_curve(Renderer* renderer, Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3, Color color, float thickness) {
    // t steps by 1/32 (0.03125) from 1/32 to 1, giving 33 points; the last lands exactly on p3
    // because only w3 is nonzero at t = 1.
    constexpr int SEGMENTS = 32;
    std::array<Vec2, SEGMENTS + 1> points;
    points[0] = p0;
    for (int j = 1; j <= SEGMENTS; ++j) {
        float t = float(j) * 0.03125f, u = 1.0f - t;
        // These are the cubic Bernstein weights and they sum to 1: at t = 0.5 they are 0.125,
        // 0.375, 0.375 and 0.125.
        float w0 = u * u * u, w1 = 3.0f * u * u * t, w2 = 3.0f * u * t * t, w3 = t * t * t;
        points[j] = {w0 * p0.x + w1 * c1.x + w2 * c2.x + w3 * p3.x, w0 * p0.y + w1 * c1.y + w2 * c2.y + w3 * p3.y};
    }
    return add_poly_line_aa(renderer, points, color, thickness);
}

}  // namespace tessel_renderer
