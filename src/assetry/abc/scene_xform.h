#pragma once
// Transforms of Alembic objects: the ".xform" operation stacks, their product along
// the parent chain and their decomposition into the scene records' Z-up transforms.
// Matrices are row-major for row vectors (translation in the last row).

#include <array>
#include <optional>
#include <vector>

#include "assetry/abc/reader.h"
#include "assetry/scene_records.h"

namespace alembic {

using Matrix44 = std::array<double, 16>;

// a × b (for row vectors: a first, then b).
Matrix44 multiply(const Matrix44& a, const Matrix44& b);

// One matrix per ".vals" sample of the object's ".xform"; empty without a transform or
// when its samples cannot be read (logged).
std::vector<Matrix44> read_local_xform(const Object* object);

// The local matrices combined with every ancestor's, per sample; a sample whose
// ".inherits" is false keeps its own matrix.
std::vector<Matrix44> read_global_xform(const Object* object);

// Translation, rotation and scale of a matrix, converted from Alembic's Y-up axes.
// Cameras take a rotation that also turns their viewing axis.
assetry::FBX_Transform decompose_matrix(const Matrix44& m, bool camera);

// Sixteen values of a scalar sample (f64, or f32 widened), the index clamped to the
// first sample when out of range; nothing when the sample is too short.
std::optional<Matrix44> read_matrix_sample(const Scalar_Property_Data* property, size_t index);

// The transform the scene records take as "no transform": scale and translation w 1.
inline constexpr assetry::FBX_Transform identity_transform = {
    .translation = {{0, 0, 0, 1}},
    .rotation = {{0, 0, 0, 1}},
    .scale = {{1, 1, 1, 1}},
};

}  // namespace alembic
