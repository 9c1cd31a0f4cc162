#pragma once
// Pose of an imported model between two animation frames, on the CPU: key-frame blends,
// their matrices and the skeleton's blended bone matrices. Frame indices come from the
// application's playback mapping and are clamped here to the lists they index.

#include <cstdint>
#include <span>

#include "fumorant2/simulator/model_records.h"

namespace fumorant_simulator {

// Translation and scale linearly, rotation along the shorter arc (a linear blend when the
// two are nearly equal), normalised.
Keyframe_Transform blend_keyframes(const Keyframe_Transform& a, const Keyframe_Transform& b, float w);

// Translation · rotation · scale as one matrix.
Mat4 keyframe_matrix(const Keyframe_Transform& k);

// The blend of frames i0 and i1 of `xforms` at f, each index clamped to the list; nothing
// to blend in an empty list gives the identity transform.
Keyframe_Transform keyframe_at(std::span<const Keyframe_Transform> xforms, int64_t i0, int64_t i1, float f);

// Element-wise (1 − f)·frame i0 + f·frame i1 of a frame-major track of `bone_count`
// matrices a frame, into `out` (bone_count long); indices clamped to the track's frames.
void blend_bone_track(std::span<const Mat4> track, size_t bone_count, int64_t i0, int64_t i1, float f,
                      std::span<Mat4> out);

Mat4 multiply(const Mat4& a, const Mat4& b);

// The inverse transpose, which carries normals; a singular matrix gives zeros.
Mat4 inverse_transpose(const Mat4& m);

}  // namespace fumorant_simulator
