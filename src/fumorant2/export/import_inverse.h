#pragma once
// Exports linked to an Import node through their "Transform" input are written in the
// imported object's local space: the inverse of that node's transform takes simulation
// space there.

#include <array>
#include <optional>

namespace graph {
struct Node;
}

namespace fumorant2 {

using Mat4d = std::array<double, 16>;  // column by column; column 3 holds the translation

Mat4d mat4_identity();
Mat4d mat4_multiply(const Mat4d& a, const Mat4d& b);
// By cofactors; nothing for a singular matrix.
std::optional<Mat4d> mat4_inverse(const Mat4d& m);

// The first link of the node's "Transform" input that resolves to a real pin decides:
// the inverse of the transform of the Import node it leads to, or nothing for any other
// node, no link, or a transform that cannot be inverted (a zero scale).
std::optional<Mat4d> linked_import_inverse(graph::Node* node);

}  // namespace fumorant2
