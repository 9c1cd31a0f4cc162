// How an Import node's transform, an animated pin pose and a node's offsets and inherit
// switches combine into the node's effective transform.

#include "fumorant2/nodes/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using namespace nodes;
using fumorant_simulator::Master_Scale;
using D3 = std::array<double, 3>;

// One row of the table: the Import transform, an optional pin pose (empty means no pin), the
// inherit switches, and the position and rotation offsets. The last two fields hold the expected
// position and the expected Euler angles in degrees.
struct Control_Case {
    std::string name;
    Node_Import_Transform xf;
    std::optional<Mat4f> pin;
    Inherit_Switches inherit;
    D3 offset, rotation_offset;
    D3 position, rotation;
};

// Initializer order follows the fields: pivot, position, rotation, master, scale. The default
// scale of 100 is factor 1 after the 0.01 step in transform_parameters_to_matrix.
Node_Import_Transform import_at(D3 position, D3 rotation, double scale = 100, Master_Scale master = Master_Scale::X_1,
                                D3 pivot = {}) {
    return {pivot, position, rotation, master, scale};
}

// Column-major 4×4 built from three axis columns and a translation, with bottom row 0, 0, 0, 1.
Mat4f pose(Vec3f c0, Vec3f c1, Vec3f c2, Vec3f t) {
    return {c0[0], c0[1], c0[2], 0, c1[0], c1[1], c1[2], 0, c2[0], c2[1], c2[2], 0, t[0], t[1], t[2], 1};
}

// Default-constructed switches. Every row using it expects position, rotation and scale all to
// carry through.
constexpr Inherit_Switches all;

TEST(Transform, ControlledPoses) {
    // Scale 200 is factor 2. Offset (1, 0, 0) doubles to (2, 0, 0), turns 90° about Z to (0, 2,
    // 0), and lands at (10, 22, 30).
    const auto turned = import_at({10, 20, 30}, {0, 0, 90}, 200);
    // Traces: the pivot row rotates (1, 2, 3) 30° about X to (1, 0.232, 3.598) and adds it to the
    // position. In the pin row, the pin turns 90° and moves t by (0, 2, 0), so the doubled offset
    // points along −X: (8, 22, 30) at 180°. In the zero-X pin row, offset (1, 1, 0) keeps only Y.
    const Control_Case cases[] = {
        {"offsets in the turned, doubled space", turned, {}, all, {1, 0, 0}, {30, 0, 0}, {10, 22, 30}, {30, 0, 90}},
        {"rotation offset on three axes", turned, {}, all, {1, 0, 0}, {10, 20, 30}, {10, 22, 30}, {10, 20, 120}},
        {"identity import gives the offsets", import_at({}, {}), {}, all, {1, 2, 3}, {10, 20, 30}, {1, 2, 3},
         {10, 20, 30}},
        {"pivot scaled, rotated and added", import_at({10, 20, 30}, {30, 0, 0}, 100, Master_Scale::X_1, {1, 2, 3}),
         {}, all, {}, {}, {11, 20.232, 33.598}, {30, 0, 0}},
        {"smallest master scale", import_at({}, {}, 100, Master_Scale::X_0_0001), {}, all, {1, 0, 0}, {},
         {0.0001, 0, 0}, {}},
        {"largest master scale", import_at({}, {}, 100, Master_Scale::X_10000), {}, all, {1, 0, 0}, {}, {10000, 0, 0},
         {}},
        {"no position inherited", turned, {}, {{false, false, false}, {true, true, true}, {true, true, true}},
         {1, 0, 0}, {}, {0, 2, 0}, {0, 0, 90}},
        {"Y rotation dropped", import_at({}, {30, 40, 50}), {}, {{true, true, true}, {true, false, true}, {true, true, true}},
         {}, {}, {}, {30, 0, 50}},
        {"X scale not inherited", import_at({}, {}, 200), {}, {{true, true, true}, {true, true, true}, {false, true, true}},
         {1, 1, 0}, {}, {1, 2, 0}, {}},
        {"pin pose inside the import", turned, pose({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}), all, {1, 0, 0}, {},
         {8, 22, 30}, {0, 0, 180}},
        {"pin scaled to nothing on X", import_at({}, {}), pose({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {}), all, {1, 1, 0}, {},
         {0, 1, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pin's address is passed only when the optional holds a pose. nullptr skips all pin
        // handling.
        const Control_Transform control = control_transform(c.xf, c.pin ? &*c.pin : nullptr, c.inherit);
        // The zero-length pin column would divide by zero. This checks that the basis carries no
        // NaN from it.
        for (float v : control.basis) EXPECT_FALSE(std::isnan(v));
        const D3 position = controlled_position(control, c.offset);
        const D3 rotation = controlled_rotation(control.basis, c.rotation_offset);
        for (size_t i = 0; i < 3; ++i) {
            // The position tolerance grows with the expected value, so the 10000 case allows 10,
            // which is within float precision at that magnitude.
            EXPECT_NEAR(position[i], c.position[i], 1e-3 * std::max(1.0, std::abs(c.position[i])));
            EXPECT_NEAR(rotation[i], c.rotation[i], 1e-3);
        }
    }
}

// Every branch of the matrix-to-quaternion conversion, by the axis that dominates.
TEST(Transform, QuaternionFromMatrixRoundTrips) {
    // From the top: small angles give a large trace, and the other three sets are close to
    // half-turns about X, Y and Z.
    const Vec3f angles[] = {{0.3f, 0.2f, 0.1f}, {3.1f, 0.1f, 0.2f}, {0.1f, 3.0f, 0.2f}, {0.2f, 0.1f, 3.1f}};
    for (const auto& a : angles) {
        const Quat q = quaternion_from_euler(a);
        const Quat back = quaternion_from_matrix(rotation_matrix(q));
        // q and −q are the same rotation, so back is flipped onto q's side before the components
        // are compared.
        const float sign = (q.w * back.w + q.x * back.x + q.y * back.y + q.z * back.z) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * back.x, q.x, 1e-5);
        EXPECT_NEAR(sign * back.y, q.y, 1e-5);
        EXPECT_NEAR(sign * back.z, q.z, 1e-5);
        EXPECT_NEAR(sign * back.w, q.w, 1e-5);
    }
}

}  // namespace
