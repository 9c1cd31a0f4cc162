/*
 * Sets up a camera in voxel space. It finds the world point of voxel 0, converts the camera
 * position into voxels, scales the right and up axes for the raymarcher, and builds a model matrix
 * (world to voxels), a view matrix and a projection. The projection is either a jittered
 * perspective fitted to the opaque render texture or an orthographic one. from_rows takes matrices
 * written row by row and stores them column-major, and pvm_mat multiplies projection, view and
 * model in that order.
 */
#include "fumorant2/setup/camera_uniforms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fumorant2/setup/shading_values.h"
#include "fumorant2/simulator/model_interpolation.h"
#include "fumorant2/simulator/texture_sizes.h"

namespace fumorant2 {

using fumorant_simulator::Camera_Projection;
using fumorant_simulator::Mat4;

// NaN gives min_divisor. A magnitude below min_divisor is pushed out to it, keeping its sign, and
// zero becomes positive.
float guarded_divisor(float value) {
    if (std::isnan(value)) return min_divisor;
    if (std::fabs(value) >= min_divisor) return value;
    return value < 0 ? -min_divisor : min_divisor;
}

std::array<float, 2> voxel_clip_planes(float near_plane, float far_plane) {
    float n = std::min(near_plane, far_plane);
    float f = std::max(near_plane, far_plane);
    f = std::max(f, n + 0.001f);
    // A near plane below 0.001 shifts both planes, keeping their gap. Example: (-0.5, 2) becomes
    // (0.001, 2.501).
    if (n < 0.001f) {
        f = f + 0.001f - n;
        n = 0.001f;
    }
    return {n, f};
}

namespace {

std::array<float, 3> scaled(const std::array<float, 3>& v, float s) { return {v[0] * s, v[1] * s, v[2] * s}; }

float dot(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Mat4 from_rows(const std::array<std::array<float, 4>, 4>& rows) {
    Mat4 m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[c * 4 + r] = rows[r][c];
    return m;
}

Mat4 perspective(float sx, float sy, float w, float h, std::array<int32_t, 2> opaque, std::array<float, 2> jitter,
                 std::array<float, 2> planes) {
    // With the opaque size equal to w and a jitter of 0.5, l is -sx and r is sx. A smaller opaque
    // texture narrows the frustum, and the jitter shifts it by a sub-pixel amount.
    float l = (2 * (jitter[0] - 0.5f) / w - 1) * sx;
    float r = (2 * (float(opaque[0]) + jitter[0] - 0.5f) / w - 1) * sx;
    float b = (2 * (jitter[1] - 0.5f) / h - 1) * sy;
    float t = (2 * (float(opaque[1]) + jitter[1] - 0.5f) / h - 1) * sy;
    const auto [n, f] = planes;
    float rl = guarded_divisor(r - l);
    float tb = guarded_divisor(t - b);
    // The depth row maps z = n to -1 and z = f to 1 after dividing by w = z, for a camera looking
    // along +z.
    return from_rows({{{2 / rl, 0, -(r + l) / rl, 0},
                       {0, 2 / tb, -(t + b) / tb, 0},
                       {0, 0, (f + n) / (f - n), -2 * f * n / (f - n)},
                       {0, 0, 1, 0}}});
}

Mat4 orthographic(float width, float w, float h, const graph::Image_Dimensions& display, float viewport_aspect) {
    float wi = std::trunc(w);
    float hi = guarded_divisor(std::trunc(h));
    float display_aspect = float(display.width) / guarded_divisor(float(display.height));
    // `fit` is the width in pixels of the display's aspect fitted inside the render. Example: a
    // 1920x1080 render with a square display gives 1080.
    float fit = wi / hi < display_aspect ? wi : std::trunc(display_aspect * hi);
    float half_width = guarded_divisor(width * w / guarded_divisor(fit));
    return from_rows(
        {{{1 / half_width, 0, 0, 0}, {0, viewport_aspect / half_width, 0, 0}, {0, 0, 0.001f, 0}, {0, 0, 0, 1}}});
}

}  // namespace

void setup_camera_uniforms(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Camera& camera,
                           std::array<float, 2> render_size, std::array<float, 2> pixel_offset) {
    const float voxel = guarded_divisor(ctx.voxel_size);
    std::array<float, 3> origin{};  // the world point that maps to voxel 0
    // The volume is centred on zero_position_in_units, so voxel 0 lies half the grid below it on
    // each axis.
    for (int i = 0; i < 3; ++i) origin[i] = ctx.zero_position_in_units[i] - float(ctx.num_voxels[i]) * 0.5f * voxel;

    const bool ortho = camera.projection == Camera_Projection::Orthographic;
    ctx.cam_fov = float(camera.field_of_view);
    ctx.cam_f = as_float(camera.forward);
    ctx.cam_r = as_float(camera.right);
    ctx.cam_u = as_float(camera.up);
    for (int i = 0; i < 3; ++i) ctx.cam_pos[i] = (float(camera.position[i]) + origin[i]) / voxel;
    ctx.use_orthographic = ortho;
    ctx.orthographic_width = float(camera.orthographic_width);

    // `e` is the tangent of half the field of view; orthographic views use 1.
    const float e = ortho ? 1.0f : std::tan(float(camera.field_of_view) * 0.5f * std::numbers::pi_v<float> / 180.0f);
    const float ca = guarded_divisor(ctx.cam_aspect);
    const float va = guarded_divisor(ctx.viewport_aspect);
    const float sx = ca > va ? e : e * va / ca;
    // Example with e = 1: a camera aspect of 2 and a viewport aspect of 1.5 give sx = 1 and sy ≈
    // 0.667. A camera aspect of 1 gives sx = 1.5 and sy = 1.
    const float sy = ca > va ? e / va : e / ca;

    auto& ray = ctx.uniforms_raymarch;
    ray.cam_f = ctx.cam_f;
    ray.cam_r = scaled(ctx.cam_r, sx);
    ray.cam_u = scaled(ctx.cam_u, sy);
    ray.cam_pos = ctx.cam_pos;
    ray.use_orthographic = ctx.use_orthographic;
    ray.orthographic_width = ctx.orthographic_width;

    // This maps x to (x + origin) / voxel, the same conversion that was applied to cam_pos.
    ctx.model_mat = from_rows({{{1 / voxel, 0, 0, origin[0] / voxel},
                                {0, 1 / voxel, 0, origin[1] / voxel},
                                {0, 0, 1 / voxel, origin[2] / voxel},
                                {0, 0, 0, 1}}});

    const auto& p = ctx.cam_pos;
    // The view uses the unscaled axes; the scaling by sx and sy is applied in the projection
    // instead.
    const Mat4 view = from_rows({{{ctx.cam_r[0], ctx.cam_r[1], ctx.cam_r[2], -dot(ctx.cam_r, p)},
                                  {ctx.cam_u[0], ctx.cam_u[1], ctx.cam_u[2], -dot(ctx.cam_u, p)},
                                  {ctx.cam_f[0], ctx.cam_f[1], ctx.cam_f[2], -dot(ctx.cam_f, p)},
                                  {0, 0, 0, 1}}});

    const float w = guarded_divisor(render_size[0]);
    const float h = guarded_divisor(render_size[1]);
    Mat4 projection{};
    if (ortho) {
        projection = orthographic(ctx.orthographic_width, w, h, camera.display_resolution, va);
    } else {
        auto opaque = fumorant_simulator::render_texture_size(fumorant_simulator::Texture_Name::Render_Opaque,
                                                              int32_t(render_size[0]), int32_t(render_size[1]));
        std::array<int32_t, 2> opaque_size = {int32_t(render_size[0]), int32_t(render_size[1])};
        // The render size is used when the texture table gives no size for the opaque target.
        if (opaque) opaque_size = {int32_t((*opaque)[0]), int32_t((*opaque)[1])};
        projection = perspective(sx, sy, w, h, opaque_size, pixel_offset,
                                 voxel_clip_planes(float(camera.near_plane) / voxel, float(camera.far_plane) / voxel));
    }
    ctx.pvm_mat = fumorant_simulator::multiply(fumorant_simulator::multiply(projection, view), ctx.model_mat);
}

}  // namespace fumorant2
