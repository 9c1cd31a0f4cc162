/*
 * Double-precision 3-vectors and column-major 4×4 matrices for placing gizmos: a matrix's
 * translation sits in entries 12 to 14 and points are columns on the right, so multiply(a, b)
 * applies b first to a point.
 */
#pragma once
// Small f64 vector and matrix arithmetic of the gizmo code.

#include <array>
#include <cmath>

namespace overlay {

using Vec3 = std::array<double, 3>;
using Mat4 = std::array<double, 16>;

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 operator*(const Vec3& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
// The zero vector stays zero.
inline Vec3 normalise(const Vec3& a) {
    const double l = length(a);
    return l > 0 ? a * (1 / l) : a;
}
inline bool finite3(const Vec3& a) { return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]); }

// a · b, both column by column.
inline Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    // r starts zeroed so the innermost += sums row `row` of a against column c of b.
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) r[4 * c + row] += a[4 * k + row] * b[4 * c + k];
    return r;
}

// M · (p, 1).
inline std::array<double, 4> transform_point(const Mat4& m, const Vec3& p) {
    std::array<double, 4> r{};
    // No divide by w: the caller gets the homogeneous result, e.g. a fourth entry of 1 for an
    // affine m.
    for (int row = 0; row < 4; ++row) r[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
    return r;
}

// The turn of the quaternion (x, y, z, w) as it stands, not renormalised; no translation.
inline Mat4 quaternion_matrix(const std::array<double, 4>& q) {
    const auto [x, y, z, w] = q;
    // Written column by column; only a unit quaternion yields a pure turn.
    return {1 - 2 * (y * y + z * z), 2 * (x * y + w * z),     2 * (x * z - w * y),     0,  //
            2 * (x * y - w * z),     1 - 2 * (x * x + z * z), 2 * (y * z + w * x),     0,  //
            2 * (x * z + w * y),     2 * (y * z - w * x),     1 - 2 * (x * x + y * y), 0,  //
            0,                       0,                       0,                       1};
}

inline Mat4 translation(const Vec3& t) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1}; }
inline Mat4 uniform_scale(double s) { return {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1}; }
inline Mat4 scaling(double x, double y, double z) { return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}; }

// A turn by `angle` radians about the unit `axis`.
inline Mat4 rotation(double angle, const Vec3& axis) {
    // Axis-angle form with t = 1 − cos; a non-unit axis does not give a pure turn. Positive angles
    // turn counter-clockwise seen from the axis tip, e.g. π/2 about z takes +x to +y.
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const auto [x, y, z] = axis;
    return {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,  //
            t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,  //
            t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,  //
            0,                 0,                 0,                 1};
}

}  // namespace overlay
