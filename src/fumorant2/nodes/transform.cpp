/*
 * Computes a node's effective placement from an Import transform, an optional pin pose and
 * per-channel inherit switches. control_transform first gets a uniform scale, a rotation
 * quaternion and a translation from transform_parameters_to_matrix. It then folds in the pin
 * pose's axis scales, rotation and translation, zeroes or resets the channels the switches drop,
 * and returns a basis scaled per column plus a translation. controlled_position and
 * controlled_rotation apply that result to a node's position offset and rotation offset, giving a
 * position and Euler degrees. Matrices are column-major 3×3 through at(), and the Euler
 * conversions use the Rz · Ry · Rx order both ways.
 */
#include "fumorant2/nodes/transform.h"

#include <cmath>
#include <numbers>

namespace nodes {

namespace {

// Degrees to radians. The product is formed in double and only narrowed to float by the caller.
constexpr double radians_per_degree = std::numbers::pi / 180.0;

// Entry in row r, column c of a column-major 3×3 matrix.
constexpr size_t at(size_t r, size_t c) { return c * 3 + r; }

// Ordinary product a · b on column-major storage. Applied to a vector, b acts first and then a.
Mat3f multiply(const Mat3f& a, const Mat3f& b) {
    Mat3f m{};
    for (size_t r = 0; r < 3; ++r) {
        for (size_t c = 0; c < 3; ++c) {
            float sum = 0;
            for (size_t k = 0; k < 3; ++k) sum += a[at(r, k)] * b[at(k, c)];
            m[at(r, c)] = sum;
        }
    }
    return m;
}

// Matrix times column vector. Row r sums the entries of that row across the three columns.
Vec3f multiply(const Mat3f& m, const Vec3f& v) {
    Vec3f out{};
    for (size_t r = 0; r < 3; ++r) out[r] = m[at(r, 0)] * v[0] + m[at(r, 1)] * v[1] + m[at(r, 2)] * v[2];
    return out;
}

// Converts each angle to radians in double before narrowing, so the float error comes only from
// the final cast.
Vec3f radians_of(const std::array<double, 3>& degrees) {
    return {float(degrees[0] * radians_per_degree), float(degrees[1] * radians_per_degree),
            float(degrees[2] * radians_per_degree)};
}

// Rz · Ry · Rx from f32 sines and cosines.
Mat3f rotation_from_euler(const Vec3f& radians) {
    const float sx = std::sin(radians[0]), cx = std::cos(radians[0]);
    const float sy = std::sin(radians[1]), cy = std::cos(radians[1]);
    const float sz = std::sin(radians[2]), cz = std::cos(radians[2]);
    // Each group of three literals is a column, so rx's second column is (0, cx, sx). That makes
    // it a right-handed rotation about X, and ry and rz follow the same layout.
    const Mat3f rx = {1, 0, 0, 0, cx, sx, 0, -sx, cx};
    const Mat3f ry = {cy, 0, -sy, 0, 1, 0, sy, 0, cy};
    const Mat3f rz = {cz, sz, 0, -sz, cz, 0, 0, 0, 1};
    // Ry · Rx is formed first, so on a vector X acts first, then Y, then Z. This matches
    // quaternion_from_euler and the inverse in euler_angles.
    return multiply(rz, multiply(ry, rx));
}

}  // namespace

// Factor is 10 to the power of (enum value − 4). Value 4 gives 1, value 0 gives 0.0001 and value 8
// gives 10000, the two extremes the tests check.
float master_scale_factor(fumorant_simulator::Master_Scale scale) {
    return std::pow(10.0f, float(int(scale) - 4));
}

// Hamilton product a · b with quaternions laid out as {x, y, z, w}. The result rotates by b first,
// then by a.
Quat multiply(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Assumes a unit quaternion. t is 2(u × v), so the return value is v + w·t + u × t.
Vec3f rotate(const Quat& q, const Vec3f& v) {
    // v + 2w(u × v) + 2u × (u × v), with u the vector part.
    const Vec3f t = {2 * (q.y * v[2] - q.z * v[1]), 2 * (q.z * v[0] - q.x * v[2]), 2 * (q.x * v[1] - q.y * v[0])};
    return {v[0] + q.w * t[0] + (q.y * t[2] - q.z * t[1]), v[1] + q.w * t[1] + (q.z * t[0] - q.x * t[2]),
            v[2] + q.w * t[2] + (q.x * t[1] - q.y * t[0])};
}

// Rotation matrix of a unit quaternion. A non-unit input would also scale the result.
Mat3f rotation_matrix(const Quat& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat3f m{};
    m[at(0, 0)] = 1 - 2 * (yy + zz), m[at(0, 1)] = 2 * (xy - wz), m[at(0, 2)] = 2 * (xz + wy);
    m[at(1, 0)] = 2 * (xy + wz), m[at(1, 1)] = 1 - 2 * (xx + zz), m[at(1, 2)] = 2 * (yz - wx);
    m[at(2, 0)] = 2 * (xz - wy), m[at(2, 1)] = 2 * (yz + wx), m[at(2, 2)] = 1 - 2 * (xx + yy);
    return m;
}

// Takes the largest of the trace and the three diagonal combinations, so that big is never near
// zero and k = 1/(4·big) stays bounded. Identity, for example: candidates are {3, −1, −1, −1},
// largest is 0, big = √4 / 2 = 1, every difference is 0, and the result is {0, 0, 0, 1}. The
// result is one of the two signs of the rotation, so callers compare up to sign.
Quat quaternion_from_matrix(const Mat3f& m) {
    const float m00 = m[at(0, 0)], m11 = m[at(1, 1)], m22 = m[at(2, 2)];
    const float candidates[4] = {m00 + m11 + m22, m00 - m11 - m22, m11 - m00 - m22, m22 - m00 - m11};
    int largest = 0;
    for (int i = 1; i < 4; ++i) {
        if (candidates[i] > candidates[largest]) largest = i;
    }
    // big is the magnitude of the dominant component. The other three come from the off-diagonal
    // sums and differences scaled by k.
    const float big = std::sqrt(candidates[largest] + 1) * 0.5f;
    const float k = 0.25f / big;
    const float d21 = m[at(2, 1)] - m[at(1, 2)], d02 = m[at(0, 2)] - m[at(2, 0)], d10 = m[at(1, 0)] - m[at(0, 1)];
    const float s01 = m[at(0, 1)] + m[at(1, 0)], s02 = m[at(0, 2)] + m[at(2, 0)], s12 = m[at(1, 2)] + m[at(2, 1)];
    switch (largest) {
        case 0: return {d21 * k, d02 * k, d10 * k, big};
        case 1: return {big, s01 * k, s02 * k, d21 * k};
        case 2: return {s01 * k, big, s12 * k, d02 * k};
        default: return {s02 * k, s12 * k, big, d10 * k};
    }
}

// Builds one half-angle quaternion per axis and composes them as qz · qy · qx, the same
// X-then-Y-then-Z order as rotation_from_euler.
Quat quaternion_from_euler(const Vec3f& radians) {
    const float hx = radians[0] * 0.5f, hy = radians[1] * 0.5f, hz = radians[2] * 0.5f;
    const Quat qx = {std::sin(hx), 0, 0, std::cos(hx)};
    const Quat qy = {0, std::sin(hy), 0, std::cos(hy)};
    const Quat qz = {0, 0, std::sin(hz), std::cos(hz)};
    return multiply(qz, multiply(qy, qx));
}

// Inverts Rz · Ry · Rx in double. z comes from the first column, and y from −m20 against the
// length of (m21, m22), which keeps y within ±90°. x is solved from the entries combined with z's
// sine and cosine rather than from m21 and m22 directly.
Vec3f euler_angles(const Mat3f& m) {
    auto e = [&](size_t r, size_t c) { return double(m[at(r, c)]); };
    const double z = std::atan2(e(1, 0), e(0, 0));
    const double y = std::atan2(-e(2, 0), std::sqrt(e(2, 1) * e(2, 1) + e(2, 2) * e(2, 2)));
    const double sz = std::sin(z), cz = std::cos(z);
    const double x = std::atan2(e(0, 2) * sz - e(1, 2) * cz, e(1, 1) * cz - e(0, 1) * sz);
    return {float(x), float(y), float(z)};
}

// Both pointers must be non-null. Scale is percent times the master factor: 200 at factor 1 gives
// 2, returned the same on all three axes. The pivot is scaled, then rotated, then added to
// position. For pivot (1, 2, 3) rotated 30° about X, this gives (10, 20, 30) + (1, 0.232, 3.598).
Vec3f transform_parameters_to_matrix(const Node_Import_Transform& xf, Vec3f* translation, Quat* rotation) {
    const float s = float(xf.scale * 0.01) * master_scale_factor(xf.master_scale);
    const Quat q = quaternion_from_euler(radians_of(xf.rotation));
    const Vec3f pivot = rotate(q, {s * float(xf.pivot[0]), s * float(xf.pivot[1]), s * float(xf.pivot[2])});
    for (size_t i = 0; i < 3; ++i) (*translation)[i] = float(xf.position[i]) + pivot[i];
    *rotation = q;
    return {s, s, s};
}

Control_Transform control_transform(const Node_Import_Transform& xf, const Mat4f* pin_pose,
                                   const Inherit_Switches& inherit) {
    Vec3f t{};
    Quat q{};
    const Vec3f s = transform_parameters_to_matrix(xf, &t, &q);
    Vec3f scale = s;
    // The pin pose is column-major 4×4, with the axes in columns 0 to 2 and the translation in
    // entries 12 to 14. Each column's length becomes that axis's scale, and the normalized columns
    // form its rotation.
    if (pin_pose) {
        const Mat4f& m = *pin_pose;
        Mat3f r4{};
        for (size_t c = 0; c < 3; ++c) {
            const Vec3f column = {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]};
            const float length = std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
            // A bone scaled to nothing keeps scale 0; its unit axis stands in so no NaN follows.
            for (size_t r = 0; r < 3; ++r) r4[at(r, c)] = length > 0 ? column[r] / length : float(r == c);
            // Pin axis scales multiply the import's uniform scale. A zero-length column leaves a 0
            // on that axis.
            scale[c] = s[c] * length;
        }
        const Vec3f moved = rotate(q, {s[0] * m[12], s[1] * m[13], s[2] * m[14]});
        for (size_t i = 0; i < 3; ++i) t[i] += moved[i];
        // q · pin rotation: the pin's turn acts inside the import's frame. 90° from the import
        // plus 90° from the pin yields 180° about Z.
        q = multiply(q, quaternion_from_matrix(r4));
    }
    // Dropped position channels become 0 and dropped scale channels become 1. This happens after
    // the pin is folded in, so the pin's contribution is dropped too.
    for (size_t i = 0; i < 3; ++i) {
        if (!inherit.position[i]) t[i] = 0;
        if (!inherit.scale[i]) scale[i] = 1;
    }
    // The Euler round trip runs only when at least one rotation axis is dropped. For a rotation of
    // (30, 40, 50) with Y dropped, the angles become (30, 0, 50).
    if (!(inherit.rotation[0] && inherit.rotation[1] && inherit.rotation[2])) {
        Vec3f angles = euler_angles(rotation_matrix(q));
        for (size_t i = 0; i < 3; ++i) {
            if (!inherit.rotation[i]) angles[i] = 0;
        }
        q = quaternion_from_euler(angles);
    }
    // Column c of the rotation is multiplied by scale[c], so an offset along a given axis is
    // scaled by that axis's factor before it is rotated.
    Control_Transform out{rotation_matrix(q), t};
    for (size_t c = 0; c < 3; ++c) {
        for (size_t r = 0; r < 3; ++r) out.basis[at(r, c)] *= scale[c];
    }
    return out;
}

// basis · offset + translation, computed in float and widened to double. Offset (1, 0, 0) with
// scale 2, a 90° turn about Z and translation (10, 20, 30) gives (10, 22, 30).
std::array<double, 3> controlled_position(const Control_Transform& control, const std::array<double, 3>& offset) {
    const Vec3f moved = multiply(control.basis, Vec3f{float(offset[0]), float(offset[1]), float(offset[2])});
    return {double(moved[0] + control.translation[0]), double(moved[1] + control.translation[1]),
            double(moved[2] + control.translation[2])};
}

// The rotation offset acts first, inside the basis. The combined matrix is read back as Euler
// angles and converted to degrees.
std::array<double, 3> controlled_rotation(const Mat3f& basis, const std::array<double, 3>& rotation_offset) {
    const Vec3f angles = euler_angles(multiply(basis, rotation_from_euler(radians_of(rotation_offset))));
    constexpr double degrees_per_radian = 57.29577951308232;
    return {double(angles[0]) * degrees_per_radian, double(angles[1]) * degrees_per_radian,
            double(angles[2]) * degrees_per_radian};
}

}  // namespace nodes
