/*
 * Turns Alembic ".xform" data into matrices and FBX-style transforms. read_local_xform builds one
 * row-major 4×4 matrix per ".vals" sample by applying that sample's ".ops" codes through
 * stack_matrix and operation_matrix. read_global_xform then recurses up the parent chain,
 * multiplying each local matrix by the parent's global one for every sample whose ".inherits" flag
 * allows it. decompose_matrix splits a matrix into translation, scale and a quaternion, swapping Y
 * and Z to go from Y-up to Z-up axes. read_matrix_sample reads a whole matrix stored as one scalar
 * sample.
 */
#include "assetry/abc/scene_xform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assetry/abc/scene_lookup.h"
#include "runtime/log.h"

namespace alembic {

namespace {

constexpr double degrees_to_radians = 0.017453292519943295;

// Row-major, so elements 12..14 are the translation row.
constexpr Matrix44 identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Rotation by `degrees` about the unit axis, for row vectors; an axis of zero length
// rotates nothing.
Matrix44 rotation(double x, double y, double z, double degrees) {
    double length = std::sqrt(x * x + y * y + z * z);
    // An axis of zero length cannot be normalised, and dividing by zero would fill the matrix with
    // NaNs.
    if (length == 0) return identity;
    x /= length;
    y /= length;
    z /= length;
    double angle = degrees * degrees_to_radians;
    double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    // Transpose of the column-vector axis-angle matrix. For example, z axis at 90°: c=0, s=1, so
    // row 0 is (0,1,0) and the row vector (1,0,0) maps to (0,1,0).
    return {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
            t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
            t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
            0,                 0,                 0,                 1};
}

// Channels each operation type (the high four bits of its code) consumes.
int channels_of(uint8_t type) {
    // An unknown type consumes no channels and, in operation_matrix, contributes identity, so it
    // is skipped without shifting later channels.
    switch (type) {
    case 0: case 1: return 3;
    case 2: return 4;
    case 3: return 16;
    case 4: case 5: case 6: return 1;
    default: return 0;
    }
}

// Builds the matrix for one operation from the channels at v. The caller must guarantee
// channels_of(type) doubles are readable there.
Matrix44 operation_matrix(uint8_t type, const double* v) {
    Matrix44 m = identity;
    switch (type) {
    case 0:
        m[0] = v[0];
        m[5] = v[1];
        m[10] = v[2];
        break;
    case 1:
        m[12] = v[0];
        m[13] = v[1];
        m[14] = v[2];
        break;
    case 2: m = rotation(v[0], v[1], v[2], v[3]); break;
    // Copies sixteen doubles straight in as a row-major matrix.
    case 3: std::memcpy(m.data(), v, sizeof(m)); break;
    case 4: m = rotation(1, 0, 0, v[0]); break;
    case 5: m = rotation(0, 1, 0, v[0]); break;
    case 6: m = rotation(0, 0, 1, v[0]); break;
    default: break;
    }
    return m;
}

// One ".vals" sample applied through its operation codes; nothing when the operations
// need more channels than the sample holds.
std::optional<Matrix44> stack_matrix(std::span<const uint8_t> vals, uint32_t extent,
                                     std::span<const uint8_t> ops) {
    // The channel count is capped by both the declared extent and whole 8-byte values in the
    // sample. For example, extent 3 with 20 bytes gives only 2 channels, so a 3-channel operation
    // fails.
    std::vector<double> channels(std::min<uint64_t>(extent, vals.size() / 8));
    if (!channels.empty()) std::memcpy(channels.data(), vals.data(), channels.size() * 8);
    Matrix44 m = identity;
    size_t used = 0;
    for (uint8_t code : ops) {
        // Only the high nibble selects the operation; the low four bits play no part here.
        uint8_t type = code >> 4;
        size_t needed = size_t(channels_of(type));
        if (used + needed > channels.size()) return std::nullopt;
        // Each new operation is multiplied in front, so for a row vector the last code in ".ops"
        // acts first and the first code acts last.
        m = multiply(operation_matrix(type, channels.data() + used), m);
        used += needed;
    }
    return m;
}

// (x, y, z, w) of a rotation matrix, from its largest component.
std::array<double, 4> quaternion_of(const double r[3][3]) {
    double x, y, z, w;
    double trace = r[0][0] + r[1][1] + r[2][2];
    double xx = r[0][0] - r[1][1] - r[2][2];
    double yy = r[1][1] - r[0][0] - r[2][2];
    double zz = r[2][2] - r[0][0] - r[1][1];
    // Takes the branch whose square-root argument is largest, so the divisor 4·w (or 4·x, 4·y,
    // 4·z) is never near zero. For example, identity has trace 3, so w = 1 and x = y = z = 0.
    if (trace >= xx && trace >= yy && trace >= zz) {
        w = std::sqrt(1 + trace) / 2;
        x = (r[1][2] - r[2][1]) / (4 * w);
        y = (r[2][0] - r[0][2]) / (4 * w);
        z = (r[0][1] - r[1][0]) / (4 * w);
    } else if (xx >= yy && xx >= zz) {
        x = std::sqrt(1 + xx) / 2;
        w = (r[1][2] - r[2][1]) / (4 * x);
        y = (r[0][1] + r[1][0]) / (4 * x);
        z = (r[0][2] + r[2][0]) / (4 * x);
    } else if (yy >= zz) {
        y = std::sqrt(1 + yy) / 2;
        w = (r[2][0] - r[0][2]) / (4 * y);
        x = (r[0][1] + r[1][0]) / (4 * y);
        z = (r[1][2] + r[2][1]) / (4 * y);
    } else {
        z = std::sqrt(1 + zz) / 2;
        w = (r[0][1] - r[1][0]) / (4 * z);
        x = (r[0][2] + r[2][0]) / (4 * z);
        y = (r[1][2] + r[2][1]) / (4 * z);
    }
    return {x, y, z, w};
}

// Per ".inherits" sample of the object's transform: whether that sample is placed
// under the parent's. Empty when the transform does not say (it inherits).
std::vector<bool> read_inherits(const Object* object) {
    const Compound_Property_Data* xform = get_compound_property(&object->properties, ".xform");
    const Scalar_Property_Data* inherits = get_scalar_property(xform, ".inherits");
    std::vector<bool> values;
    if (inherits == nullptr) return values;
    // A sample with no bytes counts as inheriting; otherwise any nonzero first byte does.
    for (const Scalar_Sample& sample : inherits->samples) values.push_back(sample.data.empty() || sample.data[0] != 0);
    return values;
}

// Sample i, or sample 0 when there are fewer (as for ".ops").
bool inherits_at(const std::vector<bool>& inherits, size_t i) {
    // Empty means no ".inherits" property, which is treated as inheriting at every sample.
    return inherits.empty() || inherits[i < inherits.size() ? i : 0];
}

}  // namespace

Matrix44 multiply(const Matrix44& a, const Matrix44& b) {
    // Zero-initialised because every element is then overwritten by a full dot product.
    Matrix44 m{};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + col];
            m[row * 4 + col] = sum;
        }
    return m;
}

std::vector<Matrix44> read_local_xform(const Object* object) {
    const Compound_Property_Data* xform = get_compound_property(&object->properties, ".xform");
    const Scalar_Property_Data* vals = get_scalar_property(xform, ".vals");
    // Without ".vals" samples there is nothing to build, even if ".ops" exists.
    if (vals == nullptr || vals->samples.empty()) return {};
    const Scalar_Property_Data* ops = get_scalar_property(xform, ".ops");
    // One extent is shared by every sample, taken from the property header.
    const uint32_t extent = vals->header->header.data_type.extent;

    std::vector<Matrix44> matrices;
    matrices.reserve(vals->samples.size());
    for (size_t i = 0; i < vals->samples.size(); ++i) {
        std::span<const uint8_t> codes;
        // With no ".ops", codes stay empty and each sample yields identity. A shorter ".ops"
        // reuses its first sample.
        if (ops != nullptr && !ops->samples.empty())
            codes = ops->samples[i < ops->samples.size() ? i : 0].data;
        std::optional<Matrix44> m = stack_matrix(vals->samples[i].data, extent, codes);
        // One unreadable sample discards the whole transform rather than returning a list with
        // gaps.
        if (!m) {
            runtime::log_warn("Alembic transform sample {} needs more values than its {} bytes hold; "
                              "ignoring the transform",
                              i, vals->samples[i].data.size());
            return {};
        }
        matrices.push_back(*m);
    }
    return matrices;
}

std::vector<Matrix44> read_global_xform(const Object* object) {
    std::vector<Matrix44> local = read_local_xform(object);
    // The root ends the recursion; its local matrices are already global.
    if (object->parent == nullptr) return local;
    const std::vector<bool> inherits = read_inherits(object);
    // Only a non-empty list with every flag false skips the parent chain. A mix of true and false
    // falls through, and inherits_at decides per sample.
    if (std::find(inherits.begin(), inherits.end(), true) == inherits.end() && !inherits.empty())
        return local;  // placed in world space: no transform, or its own only
    std::vector<Matrix44> parent = read_global_xform(object->parent);
    // If no ancestor has a transform, the local list is returned as is, possibly empty.
    if (parent.empty()) return local;
    // A transform-less child still follows its parent, using one identity sample.
    if (local.empty()) local = {identity};

    size_t count = 0;
    // A single-sample side is broadcast over the other. For example, local 1 and parent 5 give 5
    // matrices, each own·parent[i]. Lengths 3 and 4 cannot be matched and keep the local matrices.
    if (local.size() == parent.size() || parent.size() == 1) {
        count = local.size();
    } else if (local.size() == 1) {
        count = parent.size();
    } else {
        runtime::log_warn("Alembic Cameras Global Transform Read: parent and child transform lengths are "
                          "non-congruent: parent {} != child {}",
                          parent.size(), local.size());
        return local;
    }
    std::vector<Matrix44> global(count);
    for (size_t i = 0; i < count; ++i) {
        const Matrix44& own = local[local.size() == 1 ? 0 : i];
        // own·parent applies the child's transform first, then the parent's.
        global[i] = inherits_at(inherits, i) ? multiply(own, parent[parent.size() == 1 ? 0 : i]) : own;
    }
    return global;
}

assetry::FBX_Transform decompose_matrix(const Matrix44& m, bool camera) {
    double length[3];
    double r[3][3];
    for (int row = 0; row < 3; ++row) {
        const double* v = &m[row * 4];
        length[row] = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // Each of the first three rows is a scaled axis; dividing by its length leaves the
        // rotation. A zero-length row is left unchanged.
        for (int col = 0; col < 3; ++col) r[row][col] = length[row] > 0 ? v[col] / length[row] : v[col];
    }
    const auto [qx, qy, qz, qw] = quaternion_of(r);

    assetry::FBX_Transform t;
    // Y-up to Z-up: the new y is the old −z and the new z is the old y, with w set to 1.
    t.translation = {{float(m[12]), float(-m[14]), float(m[13]), 1}};
    // The scale lengths are swapped in the same way as the axes; the scale w is 0 here.
    t.scale = {{float(length[0]), float(length[2]), float(length[1]), 0}};
    if (camera) {
        const double h = 0.5000000000000001;
        t.rotation = {{float(h * (qx - qy - qz + qw)), float(h * (-qx + qy - qz + qw)),
                       float(h * (qx + qy + qz + qw)), float(h * (-qx - qy + qz + qw))}};
    } else {
        // The quaternion's vector part gets the same axis swap as the translation.
        t.rotation = {{float(qx), float(-qz), float(qy), float(qw)}};
    }
    return t;
}

std::optional<Matrix44> read_matrix_sample(const Scalar_Property_Data* property, size_t index) {
    if (property == nullptr || property->samples.empty()) return std::nullopt;
    // An out-of-range index falls back to the first sample, as ".ops" does.
    if (index >= property->samples.size()) index = 0;
    std::span<const uint8_t> data = property->samples[index].data;
    Matrix44 m;
    // Sixteen doubles take 128 bytes; they are checked first so that a double sample is never read
    // as floats.
    if (data.size() >= 128) {
        std::memcpy(m.data(), data.data(), 128);
        return m;
    }
    // 64 to 127 bytes are read as sixteen floats and widened to double.
    if (data.size() >= 64) {
        float values[16];
        std::memcpy(values, data.data(), 64);
        for (int i = 0; i < 16; ++i) m[i] = values[i];
        return m;
    }
    return std::nullopt;
}

}  // namespace alembic
