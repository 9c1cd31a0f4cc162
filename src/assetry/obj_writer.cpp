/*
 * Turns a scene's meshes into OBJ text held in one string. obj_write_text walks every model's
 * meshes in order, and obj_write_mesh writes each mesh's positions, texture coordinates and
 * normals, then its triangles. A Line_Counts record carried from mesh to mesh keeps the running
 * total of each attribute list, so the 1-based indices in a later mesh's faces point past the
 * lines of the meshes before it. Positions take the mesh transform as scale, then rotation, then
 * translation; normals take only the rotation. obj_write then hands the finished text to the
 * stream in one write.
 */
#include "assetry/obj_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "assetry/stream_io.h"
#include "runtime/log.h"

namespace assetry {

namespace {

// Starting capacity of the output string, 1 << 20 bytes; a larger text grows past it.
constexpr size_t FIRST_BLOCK = 1 << 20;

struct Vec3 {
    float x, y, z;
};

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v + w t + q x t with t = 2 (q x v), q = (x, y, z) of the unit quaternion (x, y, z, w).
Vec3 rotate(const FBX_Vector& quaternion, Vec3 v) {
    const Vec3 q = {quaternion.v[0], quaternion.v[1], quaternion.v[2]};
    const float w = quaternion.v[3];
    const Vec3 c = cross(q, v);
    // t = 2 (q x v). For the identity quaternion (0, 0, 0, 1), q is zero, so t and u are zero and
    // v comes back unchanged.
    const Vec3 t = {2 * c.x, 2 * c.y, 2 * c.z};
    const Vec3 u = cross(q, t);
    return {v.x + w * t.x + u.x, v.y + w * t.y + u.y, v.z + w * t.z + u.z};
}

// A zero vector stays zero.
Vec3 normalize(Vec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The negated test also catches a NaN length, so a vector with NaN components is returned as
    // it is instead of being divided.
    if (!(length > 0)) return v;
    return {v.x / length, v.y / length, v.z / length};
}

void write_u32(std::string& out, uint32_t value) {
    char digits[16];
    // A uint32_t has at most 10 decimal digits, so the 16-byte buffer always holds the result.
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void write_line(std::string& out, const char* keyword, std::initializer_list<float> values) {
    out += keyword;
    for (float v : values) {
        out += ' ';
        write_float(out, v);
    }
    out += '\n';
}

// The number of "v", "vt" and "vn" lines written before the mesh at hand: a corner
// refers to each list through its own count, as meshes need not carry the same
// attributes.
struct Line_Counts {
    uint32_t positions = 0;
    uint32_t uvs = 0;
    uint32_t normals = 0;
};

// The forms p, p/t, p//n and p/t/n.
void write_corner(std::string& out, const Line_Counts& before, uint32_t index, bool has_uvs,
                  bool has_normals) {
    // OBJ indices start at 1 and count across the whole file: with 8 positions written before this
    // mesh, mesh index 2 becomes 11.
    write_u32(out, before.positions + index + 1);
    if (!has_uvs && !has_normals) return;
    out += '/';
    // Without UVs this slot stays empty, giving p//n. With UVs but no normals the corner stops at
    // p/t.
    if (has_uvs) write_u32(out, before.uvs + index + 1);
    if (has_normals) {
        out += '/';
        write_u32(out, before.normals + index + 1);
    }
}

// Writes one mesh and adds its lines to the counts.
void obj_write_mesh(std::string& out, const FBX_Mesh& mesh, Line_Counts& lines) {
    // A mesh with no vertex record is written as one with no attributes of any kind.
    static const FBX_Vertices no_vertices{};
    const FBX_Vertices& v = mesh.vertices ? *mesh.vertices : no_vertices;
    const size_t P = v.positions.size();
    const FBX_Transform& t = mesh.transform;

    // Attribute counts are compared only with the position count. Mismatches are warned about here
    // and settled below: short lists are padded with zeros and extra entries are dropped.
    if (!v.normals.empty() && v.normals.size() != P)
        runtime::log_warn("Mesh has {} positions but {} normals", P, v.normals.size());
    if (!v.colors.empty() && v.colors.size() != P)
        runtime::log_warn("Mesh has {} positions but {} colors", P, v.colors.size());
    const FBX_Slice<FBX_Float2>* uvs = nullptr;
    size_t uv_channels = 0;
    // Takes the first non-empty UV channel and counts every non-empty one. Empty channels are
    // skipped, so a mesh whose only channel is empty writes no vt lines.
    for (const FBX_Slice<FBX_Float2>& channel : v.uvs) {
        if (channel.empty()) continue;
        if (!uvs) uvs = &channel;
        ++uv_channels;
    }
    if (uv_channels > 1)
        runtime::log_warn("Mesh has {} UV channels. Only the first channel will be exported.",
                          uv_channels);
    if (uvs && uvs->size() != P)
        runtime::log_warn("Mesh has {} positions but {} UVs", P, uvs->size());

    for (size_t k = 0; k < P; ++k) {
        const float* p = v.positions[k].v;
        // Scale, then rotate, then translate. With scale (2, 2, 2), identity rotation and
        // translation (0, 0, 1), position (1, 0, 0) becomes (2, 0, 1) and is written as "v +2 +1
        // -0".
        const Vec3 s = {p[0] * t.scale.v[0], p[1] * t.scale.v[1], p[2] * t.scale.v[2]};
        const Vec3 r = rotate(t.rotation, s);
        const float X = r.x + t.translation.v[0], Y = r.y + t.translation.v[1],
                    Z = r.z + t.translation.v[2];
        out += "v ";
        write_float(out, X);
        out += ' ';
        write_float(out, Z);
        out += ' ';
        write_float(out, -Y);
        // Once any colour exists, every v line gets three more floats; positions past the end of
        // the colour list get 0 0 0.
        if (!v.colors.empty()) {
            for (int i = 0; i < 3; ++i) {
                out += ' ';
                write_float(out, k < v.colors.size() ? v.colors[k].v[i] : 0.0f);
            }
        }
        out += '\n';
    }
    if (uvs) {
        const size_t n = std::min(uvs->size(), P);
        for (size_t k = 0; k < n; ++k) write_line(out, "vt", {(*uvs)[k].v[0], (*uvs)[k].v[1]});
        // Padding keeps one vt line per position, so the count in Line_Counts can advance by P.
        for (size_t k = n; k < P; ++k) write_line(out, "vt", {0, 0});
    }
    if (!v.normals.empty()) {
        const size_t n = std::min(v.normals.size(), P);
        for (size_t k = 0; k < n; ++k) {
            const float* a = v.normals[k].v;
            // Normals skip scale and translation and are renormalised after rotation. They use the
            // same (x, z, -y) order as positions.
            const Vec3 r = normalize(rotate(t.rotation, {a[0], a[1], a[2]}));
            write_line(out, "vn", {r.x, r.z, -r.y});
        }
        for (size_t k = n; k < P; ++k) write_line(out, "vn", {0, 0, 0});
    }
    const bool has_uvs = uvs != nullptr, has_normals = !v.normals.empty();
    // Indices are read three at a time; one or two trailing indices that make no full triangle are
    // not written.
    for (size_t i = 0; i + 3 <= mesh.indices.size(); i += 3) {
        out += 'f';
        for (size_t c = 0; c < 3; ++c) {
            out += ' ';
            write_corner(out, lines, mesh.indices[i + c], has_uvs, has_normals);
        }
        out += '\n';
    }
    // Each list this mesh wrote is exactly P lines long after padding and cutting, so its count
    // advances by P.
    lines.positions += uint32_t(P);
    if (has_uvs) lines.uvs += uint32_t(P);
    if (has_normals) lines.normals += uint32_t(P);
}

}  // namespace

void write_float(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Inf" : "+Inf";
        return;
    }
    // The smallest denormal needs 45 decimals after the point, the largest float 39
    // digits before it.
    char digits[64];
    auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr;
    // to_chars already puts a minus on negative values, including -0, so only the other values
    // need the explicit plus.
    if (!std::signbit(value)) out += '+';
    out.append(digits, end);
}

bool obj_write(Context*, vfsys::Stream stream, void* data, uint64_t) {
    // data must be an Arena_Scene. The whole text is built in memory before any byte reaches the
    // stream.
    const std::string text = obj_write_text(static_cast<Arena_Scene*>(data)->scene);
    return stream_write_here(stream, text.data(), text.size());
}

// With bit 0 set, the caller's pointer is used as it is; otherwise nullptr is returned, since no
// copy is made.
void* obj_clone(Context*, void* data, uint64_t flags) { return (flags & 1) ? data : nullptr; }

// Deleting the Arena_Scene also destroys its arena, which owns the scene's allocations.
void arena_scene_free(Context*, void* data) { delete static_cast<Arena_Scene*>(data); }

std::string obj_write_text(const FBX_Scene& scene) {
    std::string out;
    out.reserve(FIRST_BLOCK);
    Line_Counts lines;
    for (const FBX_Model& model : scene.models)
        for (const FBX_Mesh& mesh : model.meshes) obj_write_mesh(out, mesh, lines);
    return out;
}

}  // namespace assetry
