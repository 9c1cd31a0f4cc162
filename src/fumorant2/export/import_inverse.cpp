/*
 * Builds the inverse of a linked Import node's transform, for exports written in that object's
 * space. import_matrix composes the node's scale, rotation and translation into a column-major 4x4
 * matrix. mat4_inverse inverts it by cofactors, using minor3 for each 3x3 determinant.
 * linked_import_inverse finds the Import node through the Transform input's links.
 */
#include "fumorant2/export/import_inverse.h"

#include <cmath>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/transform.h"
#include "fumorant2/setup/graph_queries.h"
#include "graph/node.h"
#include "graph/pin.h"

namespace fumorant2 {

namespace {

// Column-major: element (row 1, column 3) is at index 13.
double at(const Mat4d& m, int row, int col) { return m[size_t(col * 4 + row)]; }

// The 3x3 determinant of m without one row and one column.
double minor3(const Mat4d& m, int skip_row, int skip_col) {
    int rows[3], cols[3];
    // Collects the three indices that are kept: skipping row 1 gives rows {0, 2, 3}.
    for (int i = 0, r = 0, c = 0; i < 4; ++i) {
        if (i != skip_row) rows[r++] = i;
        if (i != skip_col) cols[c++] = i;
    }
    auto e = [&](int r, int c) { return at(m, rows[r], cols[c]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

// Composed in 32-bit floats, as the import places the model, then widened.
Mat4d import_matrix(const nodes::Node_Import& node) {
    nodes::Vec3f translation{};
    nodes::Quat rotation{};
    const nodes::Vec3f scale = nodes::transform_parameters_to_matrix(node.curr_xform, &translation, &rotation);
    const nodes::Mat3f r = nodes::rotation_matrix(rotation);
    Mat4d m{};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) m[size_t(col * 4 + row)] = double(r[size_t(col * 3 + row)] * scale[size_t(col)]);
    // The translation fills column 3 (indices 12 to 14), and the last row stays 0, 0, 0, 1.
    for (int row = 0; row < 3; ++row) m[size_t(12 + row)] = double(translation[size_t(row)]);
    m[15] = 1;
    return m;
}

}  // namespace

Mat4d mat4_identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Mat4d mat4_multiply(const Mat4d& a, const Mat4d& b) {
    Mat4d out{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += at(a, row, k) * at(b, k, col);
            out[size_t(col * 4 + row)] = sum;
        }
    return out;
}

std::optional<Mat4d> mat4_inverse(const Mat4d& m) {
    Mat4d cofactors{};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            cofactors[size_t(col * 4 + row)] = ((row + col) % 2 == 0 ? 1.0 : -1.0) * minor3(m, row, col);
    double det = 0;
    // The determinant is expanded along row 0, reusing that row's cofactors.
    for (int col = 0; col < 4; ++col) det += at(m, 0, col) * at(cofactors, 0, col);
    // A determinant made infinite or NaN by the matrix's entries also yields nothing.
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    Mat4d inverse{};  // the transposed cofactors over the determinant
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) inverse[size_t(col * 4 + row)] = at(cofactors, col, row) / det;
    return inverse;
}

std::optional<Mat4d> linked_import_inverse(graph::Node* node) {
    const graph::Input_Pin* input = graph::find_input_pin_by_label(node, "Transform");
    if (input == nullptr) return std::nullopt;
    for (graph::Pin* link : input->raw_links) {
        // Links that do not resolve through passthrough pins are skipped, so a later link can
        // still decide.
        const graph::Pin* real = graph::resolve_passthrough_pin(link, false);
        if (real == nullptr) continue;
        const auto* import = typed_node<nodes::Node_Import>(real->parent);
        // The first resolved link decides alone: a non-Import node yields nothing without trying
        // the other links.
        if (import == nullptr) return std::nullopt;
        return mat4_inverse(import_matrix(*import));
    }
    return std::nullopt;
}

}  // namespace fumorant2
