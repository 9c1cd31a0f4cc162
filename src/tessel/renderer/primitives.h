#pragma once
// The primitive writers: the only way anything reaches the draw list. Each one opens a
// draw command when the texture changes, appends its record with the current clip
// offset, and stores six vertex codes per quad.
//
// A writer that finds the vertex or the primitive buffer full writes nothing at all and
// returns false; callers drawing several pieces stop at the first refusal. Writers
// whose input draws nothing (zero thickness, no radius) return true.
//
// Positions and sizes are pixels from the window's top-left corner, y down.

#include <array>
#include <span>
#include <string_view>

#include "tessel/renderer/draw_list.h"

namespace tessel_renderer {

struct Renderer;
struct Font;

bool add_rect(Renderer* renderer, Vec2 position, Vec2 size, Color color);
bool add_rect_textured(Renderer* renderer, Texture_Id texture, Vec2 position, Vec2 size, Vec2 uv0, Vec2 uv1,
                       Color color);
// rounding is a fraction of half the shorter side (0..1); 0 or no corners: a Rect.
bool add_rect_rounded(Renderer* renderer, Vec2 position, Vec2 size, Color color, float rounding,
                      Rounded_Corners corners);
// Thickness 0 draws nothing; rounding 0 or no corners: a filled Rect.
bool add_rect_rounded_outline(Renderer* renderer, Vec2 position, Vec2 size, Color color, float rounding,
                              float thickness, Rounded_Corners corners);
// A ring between the two radii (either order); a disc when one is 0.
bool add_circle(Renderer* renderer, Vec2 center, float radius_a, float radius_b, Color color);
bool add_line_aa(Renderer* renderer, Vec2 start, Vec2 end, float thickness, Color color);
bool add_dashed_line(Renderer* renderer, Vec2 start, Vec2 end, float thickness, float dash_length,
                     float gap_length, Color color);
// Quads with one record per corner, the corners given clockwise from the top-left (top-left,
// top-right, bottom-right, bottom-left); the GPU interpolates between them. The HSV quad
// interpolates hue, saturation and value and turns them into RGB per pixel.
bool add_vertex_quad(Renderer* renderer, Vec2 position, Vec2 size, const std::array<Color, 4>& colors);
struct HSVA {
    float hue = 0, saturation = 0, value = 0, alpha = 0;  // each 0..1
};
bool add_vertex_hsv_quad(Renderer* renderer, Vec2 position, Vec2 size, const std::array<HSVA, 4>& colors);
// A triangle whose corners carry their own HSV colour, interpolated per pixel.
bool add_vertex_hsv_triangle(Renderer* renderer, const std::array<Vec2, 3>& corners, const std::array<HSVA, 3>& colors);
// The hue wheel between the two radii: every pixel at full saturation and value, its hue
// growing counter-clockwise on screen from `hue_offset` radians to the right.
bool add_color_ring(Renderer* renderer, Vec2 center, float inner_radius, float outer_radius, float hue_offset);
// Joins the last draw command. Two points make one Line_AA: a lone Poly_Line_AA segment
// would have the GPU read a neighbour record that does not exist.
bool add_poly_line_aa(Renderer* renderer, std::span<const Vec2> points, Color color, float thickness);
// A cubic curve as 32 segments, ending exactly at p3.
bool add_bezier_curve(Renderer* renderer, Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3, Color color, float thickness);
// Draws the text with its pen on the baseline at the rounded position and returns the
// advance; with colour alpha 0 only measures.
float add_text(Renderer* renderer, Font* font, std::string_view text, Vec2 position, Color color);

}  // namespace tessel_renderer
