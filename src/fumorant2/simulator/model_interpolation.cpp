/*
 * Computes an imported model's pose on the CPU. Key-frame transforms are blended part by part,
 * with rotation interpolated along the sphere, and turned into column-major matrices. Whole
 * skeleton frames are blended matrix by matrix. Frame indices reach the lists only through
 * clamp_index, so an index out of range picks the first or last frame. multiply and
 * inverse_transpose use the same Mat4 layout that keyframe_matrix produces.
 */
#include "fumorant2/simulator/model_interpolation.h"

#include <algorithm>
#include <cmath>

namespace fumorant_simulator {

namespace {

using Vec4 = std::array<float, 4>;

Vec4 lerp4(const Vec4& a, const Vec4& b, float w) {
    return {a[0] + (b[0] - a[0]) * w, a[1] + (b[1] - a[1]) * w, a[2] + (b[2] - a[2]) * w, a[3] + (b[3] - a[3]) * w};
}

Vec4 slerp(const Vec4& a, Vec4 b, float w) {
    float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // q and −q are the same rotation; flipping b when the dot is negative makes the blend take the
    // shorter arc.
    if (dot < 0) {
        b = {-b[0], -b[1], -b[2], -b[3]};
        dot = -dot;
    }
    float ka = 1 - w, kb = w;
    // Near dot 1 the angle is close to zero and sin(angle) would divide by almost nothing, so the
    // linear weights 1 − w and w are kept instead.
    if (dot <= 0.9999999f) {
        const float angle = std::acos(dot);
        const float s = std::sin(angle);
        ka = std::sin((1 - w) * angle) / s;
        kb = std::sin(w * angle) / s;
    }
    Vec4 q = {ka * a[0] + kb * b[0], ka * a[1] + kb * b[1], ka * a[2] + kb * b[2], ka * a[3] + kb * b[3]};
    // Renormalising keeps the result a unit quaternion even after the linear fallback. A
    // zero-length result is returned unscaled.
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (length > 0)
        for (float& c : q) c /= length;
    return q;
}

// count must be nonzero, since the upper bound count − 1 would otherwise fall below 0; both
// callers return early on empty input. For example, i = 7 with count 5 gives 4, and i = −2 gives
// 0.
size_t clamp_index(int64_t i, size_t count) { return size_t(std::clamp<int64_t>(i, 0, int64_t(count) - 1)); }

}  // namespace

Keyframe_Transform blend_keyframes(const Keyframe_Transform& a, const Keyframe_Transform& b, float w) {
    return {lerp4(a.translation, b.translation, w), slerp(a.rotation, b.rotation, w), lerp4(a.scale, b.scale, w)};
}

Mat4 keyframe_matrix(const Keyframe_Transform& k) {
    const auto [x, y, z, w] = k.rotation;
    // The rotation matrix of the quaternion, stored column by column as r[c * 3 + row]. It assumes
    // the quaternion has unit length.
    const float r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                        2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                        2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    Mat4 m{};
    for (size_t c = 0; c < 3; ++c) {
        // Scaling column c by scale[c] gives R·S; the translation in column 3 then makes the whole
        // matrix T·R·S.
        for (size_t row = 0; row < 3; ++row) m[c * 4 + row] = r[c * 3 + row] * k.scale[c];
    }
    m[12] = k.translation[0], m[13] = k.translation[1], m[14] = k.translation[2], m[15] = 1;
    return m;
}

Keyframe_Transform keyframe_at(std::span<const Keyframe_Transform> xforms, int64_t i0, int64_t i1, float f) {
    if (xforms.empty()) return {};
    return blend_keyframes(xforms[clamp_index(i0, xforms.size())], xforms[clamp_index(i1, xforms.size())], f);
}

void blend_bone_track(std::span<const Mat4> track, size_t bone_count, int64_t i0, int64_t i1, float f,
                      std::span<Mat4> out) {
    // For example, 30 matrices with 10 bones give 3 frames. Integer division drops a trailing
    // partial frame.
    const size_t frames = bone_count > 0 ? track.size() / bone_count : 0;
    if (frames == 0) return;
    // Each index is clamped first and then turned into a frame's first matrix: i0 = 5 with 3
    // frames gives 2, so a = 20.
    const size_t a = clamp_index(i0, frames) * bone_count, b = clamp_index(i1, frames) * bone_count;
    for (size_t bone = 0; bone < bone_count && bone < out.size(); ++bone) {
        // The blend is element by element, so blended rotations are not renormalised. Bones beyond
        // out.size() are skipped.
        for (size_t e = 0; e < 16; ++e) out[bone][e] = (1 - f) * track[a + bone][e] + f * track[b + bone][e];
    }
}

Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 m{};
    for (size_t c = 0; c < 4; ++c) {
        for (size_t r = 0; r < 4; ++r) {
            // Column-major element (r, c) is the sum over k of a(r, k)·b(k, c), so the product is
            // a·b and b is applied to a vector first.
            for (size_t k = 0; k < 4; ++k) m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
        }
    }
    return m;
}

Mat4 inverse_transpose(const Mat4& m) {
    // Cofactors by the 2×2 sub-determinants of the lower and upper row pairs.
    const auto e = [&](size_t row, size_t col) { return double(m[col * 4 + row]); };
    const double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1), s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    const double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3), s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    const double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3), s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    const double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3), c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    const double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2), c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    const double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2), c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exactly zero determinant is caught, and it returns all zeros. Nearly singular
    // matrices still divide and can give very large values.
    if (det == 0) return {};
    const double k = 1 / det;
    // inv[row][col], row-major, from the adjugate.
    const double inv[4][4] = {
        {(e(1, 1) * c5 - e(1, 2) * c4 + e(1, 3) * c3) * k, (-e(0, 1) * c5 + e(0, 2) * c4 - e(0, 3) * c3) * k,
         (e(3, 1) * s5 - e(3, 2) * s4 + e(3, 3) * s3) * k, (-e(2, 1) * s5 + e(2, 2) * s4 - e(2, 3) * s3) * k},
        {(-e(1, 0) * c5 + e(1, 2) * c2 - e(1, 3) * c1) * k, (e(0, 0) * c5 - e(0, 2) * c2 + e(0, 3) * c1) * k,
         (-e(3, 0) * s5 + e(3, 2) * s2 - e(3, 3) * s1) * k, (e(2, 0) * s5 - e(2, 2) * s2 + e(2, 3) * s1) * k},
        {(e(1, 0) * c4 - e(1, 1) * c2 + e(1, 3) * c0) * k, (-e(0, 0) * c4 + e(0, 1) * c2 - e(0, 3) * c0) * k,
         (e(3, 0) * s4 - e(3, 1) * s2 + e(3, 3) * s0) * k, (-e(2, 0) * s4 + e(2, 1) * s2 - e(2, 3) * s0) * k},
        {(-e(1, 0) * c3 + e(1, 1) * c1 - e(1, 2) * c0) * k, (e(0, 0) * c3 - e(0, 1) * c1 + e(0, 2) * c0) * k,
         (-e(3, 0) * s3 + e(3, 1) * s1 - e(3, 2) * s0) * k, (e(2, 0) * s3 - e(2, 1) * s1 + e(2, 2) * s0) * k},
    };
    // Transposed and stored column by column: element (row, col) of the result is inv[col][row],
    // at index col * 4 + row, which is inv[col][row] = inv laid out row-major.
    Mat4 out{};
    for (size_t row = 0; row < 4; ++row)
        for (size_t col = 0; col < 4; ++col) out[col * 4 + row] = float(inv[col][row]);
    return out;
}

}  // namespace fumorant_simulator
