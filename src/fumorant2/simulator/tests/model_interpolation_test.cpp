/*
 * Checks the keyframe helpers against hand-computed values. keyframe_at clamps its two indices
 * into the list before blending, and blend_keyframes takes the short arc between quaternions.
 * keyframe_matrix composes translation, rotation and scale into a Mat4 whose translation occupies
 * elements 12 to 14. blend_bone_track blends whole frames of per-bone matrices, and
 * inverse_transpose is checked by transposing back and multiplying. A Keyframe_Transform holds
 * translation, rotation as x, y, z, w, and scale, each four floats.
 */
#include "fumorant2/simulator/model_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fumorant_simulator {
namespace {

const Keyframe_Transform frame_a{{1, 2, 3, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
const float s = std::sqrt(0.5f);
// sqrt(0.5) is both the sine and cosine of the 45° half angle, with w stored last.
const Keyframe_Transform frame_b{{5, 6, 7, 0}, {0, 0, s, s}, {2, 2, 2, 1}};  // 90° about z

void expect_near(const std::array<float, 4>& got, const std::array<float, 4>& want) {
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << "component " << i;
}

TEST(ModelInterpolation, EndsReproduceTheKeyFramesAndIndicesClamp) {
    const std::vector<Keyframe_Transform> xforms = {frame_a, frame_b};
    struct Case {
        int64_t i0, i1;
        float f;
        const Keyframe_Transform& want;
    };
    // For a two-entry list, -3 and 7 clamp to 0 and 1. The pair 9, 9 clamps both ends to the last
    // frame, so the blend factor of 0.5 no longer matters.
    for (const Case& c : {Case{0, 1, 0, frame_a}, Case{0, 1, 1, frame_b}, Case{-3, 7, 0, frame_a},
                          Case{-3, 7, 1, frame_b}, Case{9, 9, 0.5f, frame_b}}) {
        const Keyframe_Transform k = keyframe_at(xforms, c.i0, c.i1, c.f);
        expect_near(k.translation, c.want.translation);
        expect_near(k.rotation, c.want.rotation);
        expect_near(k.scale, c.want.scale);
    }
}

TEST(ModelInterpolation, OppositeSignQuaternionsTakeTheShortArc) {
    // q and −q are the same rotation: halfway must still be that rotation, not a 180° swing.
    Keyframe_Transform negated = frame_b;
    for (float& c : negated.rotation) c = -c;
    const Keyframe_Transform half = blend_keyframes(frame_b, negated, 0.5f);
    expect_near(half.rotation, frame_b.rotation);

    // From identity to −(90° about z): halfway is 45° about z.
    const Keyframe_Transform quarter = blend_keyframes(frame_a, negated, 0.5f);
    // A 45° turn has half angle π/8, so the expected quaternion is (0, 0, sin π/8, cos π/8); this
    // only holds if the negated end is flipped back first.
    const float h = float(M_PI) / 8;
    expect_near(quarter.rotation, {0, 0, std::sin(h), std::cos(h)});
}

TEST(ModelInterpolation, MatrixIsTranslationRotationScale) {
    // A 90° turn about z takes x to y and y to -x. With scale 2 the first column is therefore (0,
    // 2, 0) and the second (-2, 0, 0).
    const Mat4 m = keyframe_matrix(frame_b);
    // x scaled by 2 turns onto +y; the translation sits in column 3.
    const Mat4 want = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};
    for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(m[i], want[i], 1e-6f) << i;
}

TEST(ModelInterpolation, BoneTrackBlendsWholeFramesWithClampedIndices) {
    // Two bones, two frames: every element of frame f, bone b is 10·f + b.
    std::vector<Mat4> track(4);
    for (size_t f = 0; f < 2; ++f)
        for (size_t b = 0; b < 2; ++b) track[f * 2 + b].fill(float(10 * f + b));
    std::vector<Mat4> out(2);
    // At 0.25, bone 0 moves from 0 toward 10 to give 2.5, and bone 1 from 1 toward 11 to give 3.5.
    // Later, -1 and 30 clamp to frames 0 and 1 at factor 1, giving bone 1 the value 11. The pair
    // 30, 30 clamps both ends to frame 1, so bone 0 reads 10.
    blend_bone_track(track, 2, 0, 1, 0.25f, out);
    EXPECT_FLOAT_EQ(out[0][5], 2.5f);
    EXPECT_FLOAT_EQ(out[1][5], 3.5f);
    blend_bone_track(track, 2, -1, 30, 1, out);
    EXPECT_FLOAT_EQ(out[1][0], 11);
    blend_bone_track(track, 2, 30, 30, 0, out);
    EXPECT_FLOAT_EQ(out[0][15], 10);
}

TEST(ModelInterpolation, InverseTransposeUndoesTheMatrix) {
    // Unequal scales per axis make the inverse transpose differ from the rotation part itself, so
    // the check is not trivially met.
    const Mat4 m = keyframe_matrix({{5, 6, 7, 0}, {0.1f, 0.7f, 0.1f, 0.7f}, {2, 3, 0.5f, 1}});
    const Mat4 it = inverse_transpose(m);
    Mat4 inverse{};
    for (size_t r = 0; r < 4; ++r)
        for (size_t c = 0; c < 4; ++c) inverse[c * 4 + r] = it[r * 4 + c];
    const Mat4 product = multiply(inverse, m);
    for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(product[i], identity_mat4[i], 1e-5f) << i;
    EXPECT_EQ(inverse_transpose(Mat4{}), Mat4{});
}

}  // namespace
}  // namespace fumorant_simulator
