#pragma once
// Drawing wrappers: integer rectangles and style values in, draw-list primitives out. Each
// puts its primitive on the layer of the window being built (a draw command with the
// window's z-index), so windows paint in z order whatever order they were built in.
// draw_rect and draw_rect_rounded also record what they drew in the lookup.

#include <array>
#include <cstdint>

#include "tessel/context.h"

namespace tessel {

// The built-in textures, by renderer texture slot.
enum class Texture_Id : uint32_t { White = 0, Error = 1, Icons = 2, Shadow = 3 };

// The renderer, with a draw command open for the layer of the window being built: what
// a widget hands to the primitive writers.
tessel_renderer::Renderer* window_layer(Context* ctx);

// Corner masks are tessel_renderer::Rounded_Corners bits; radius 0 or no corners: square.
void draw_rect(Context* ctx, Rect rect, Color color);
void draw_rect_rounded(Context* ctx, Rect rect, Color color, int32_t radius, uint8_t corners);
// Always an outline: the radius is at least 1, and no corners give the square outline.
// Thickness is the style scale.
void draw_rect_rounded_outline(Context* ctx, Rect rect, Color color, int32_t radius, uint8_t corners);
// A square outline as thick as the style scale (at most the larger side); nothing when
// that is not positive.
void draw_rect_outline(Context* ctx, Rect rect, Color color);
void draw_texture(Context* ctx, Rect rect, uint32_t texture, std::array<double, 2> uv0, std::array<double, 2> uv1,
                  Color color);
// A texture the back end did not make (a GL texture name of the simulator), linked into
// this frame's textures first; nothing when the back end cannot link it.
void draw_native_texture(Context* ctx, Rect rect, uint64_t native_handle, std::array<double, 2> uv0,
                         std::array<double, 2> uv1, Color color);
// Dash and gap are logical pixels.
void draw_dashed_line(Context* ctx, std::array<int32_t, 2> from, std::array<int32_t, 2> to, Color color,
                      int32_t dash, int32_t gap);

// A filled disc.
void draw_circle(Context* ctx, std::array<float, 2> center, float radius, Color color);
// An anti-aliased line of `thickness` pixels.
void draw_line_thick(Context* ctx, std::array<float, 2> from, std::array<float, 2> to, float thickness, Color color);

// Records an item while the lookup is active: clipped to the top clip rectangle, dropped
// when nothing of it is visible or it belongs to a tooltip. A rectangle removes the items
// of lower windows that it covers entirely.
void lookup_push_item(Context* ctx, const Lookup_Item& item);

// The z-index of tooltip windows: their items are never recorded.
inline constexpr int32_t TOOLTIP_Z_INDEX = 16777215;

}  // namespace tessel
