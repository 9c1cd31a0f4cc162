// Polygon meshes of an archive as scene records: validated, triangulated (reversing
// the archive's winding) and converted from Y-up to Z-up.

#include <algorithm>
#include <cmath>

#include "assetry/abc/scene_building.h"
#include "assetry/abc/scene_lookup.h"
#include "assetry/abc/scene_xform.h"
#include "assetry/half.h"
#include "runtime/log.h"

namespace alembic {

namespace {

using assetry::FBX_Vector;
using assetry::FBX_Vertices;
using POD = Plain_Old_Data_Type;

template <typename T>
T element(std::span<const uint8_t> data, size_t i) {
    // Copies through memcpy because sample bytes need not be aligned for T; `i` counts elements,
    // not bytes.
    T v;
    std::memcpy(&v, data.data() + i * sizeof(T), sizeof(T));
    return v;
}

// (x, y, z) of a Y-up archive becomes (x, -z, y).
FBX_Vector converted(std::span<const uint8_t> xyz, size_t i, float w) {
    float x = element<float>(xyz, 3 * i), y = element<float>(xyz, 3 * i + 1), z = element<float>(xyz, 3 * i + 2);
    // E.g. (1, 2, 3) becomes (1, -3, 2); `w` is 1 for positions and 0 for normals.
    return {{x, -z, y, w}};
}

// An optional per-vertex or per-corner attribute (normals, colours).
struct Attribute {
    const Array_Property_Data* data = nullptr;  // the values; null: not used
    const Array_Property_Data* indices = nullptr;  // of an indexed attribute: which value each one takes
    Geo_Scope scope = Geo_Scope::Unsupported;
    // The element type of the values, which usable_attribute has checked against the allowed types
    // and extents.
    Data_Type type;
};

// Which stored value attribute entry i of a sample takes.
size_t value_index(const Attribute& a, size_t sample, size_t i) {
    // Without indices, entry i is value i; with them it is the i-th 32-bit word of the index
    // sample, read as uint32 even when the indices are stored as Int32.
    return a.indices == nullptr ? i : element<uint32_t>(a.indices->samples[sample].data, i);
}

// The properties of one mesh's ".geom", filled by validate and read_mesh; normals and colours stay
// empty when they cannot be used.
struct Mesh_Properties {
    const Array_Property_Data* counts = nullptr;
    const Array_Property_Data* indices = nullptr;
    const Array_Property_Data* positions = nullptr;
    Attribute normals;
    Attribute colors;
};

Data_Type type_of(const Array_Property_Data* p) { return p->header->header.data_type; }

// Null properties and properties without samples both count as missing.
bool has_samples(const Array_Property_Data* p) { return p != nullptr && !p->samples.empty(); }

// The checks that decide whether a mesh can be read at all.
bool validate(const Compound_Property_Data* geom, Mesh_Properties* m) {
    // Checks run in a fixed order and stop at the first failure, each with its own error line:
    // presence, then element type, then extent, then equal sample counts.
    if (geom == nullptr) {
        runtime::log_error("Mesh object missing '.geom' compound property");
        return false;
    }
    m->counts = get_array_property(geom, ".faceCounts");
    m->indices = get_array_property(geom, ".faceIndices");
    m->positions = get_array_property(geom, "P");
    if (!has_samples(m->counts)) {
        runtime::log_error("'.geom' missing '.faceCounts' array property");
        return false;
    }
    if (!has_samples(m->indices)) {
        runtime::log_error("'.geom' missing '.faceIndices' array property");
        return false;
    }
    if (!has_samples(m->positions)) {
        runtime::log_error("'.geom' missing 'P' array property");
        return false;
    }
    const Data_Type counts = type_of(m->counts), indices = type_of(m->indices), positions = type_of(m->positions);
    if (counts.pod != POD::Int32) {
        runtime::log_error("Unsupported mesh face counts data type: {}", pod_name(counts.pod));
        return false;
    }
    if (indices.pod != POD::Int32) {
        runtime::log_error("Unsupported mesh face indices data type: {}", pod_name(indices.pod));
        return false;
    }
    if (positions.pod != POD::Float32) {
        runtime::log_error("Unsuported mesh positions data type: {}", pod_name(positions.pod));
        return false;
    }
    if (counts.extent != 1) {
        runtime::log_error("Unsupported mesh face counts extent: {}", counts.extent);
        return false;
    }
    if (indices.extent != 1) {
        runtime::log_error("Unsupported mesh face indices extent: {}", indices.extent);
        return false;
    }
    if (positions.extent != 3) {
        runtime::log_error("Unsupported mesh positions extent: {}", positions.extent);
        return false;
    }
    // Frames are read by sample index across all three properties, so they must have the same
    // number of samples.
    if (m->counts->samples.size() != m->indices->samples.size()) {
        runtime::log_error("Mesh face counts and indices samples do not match in size: {} != {}",
                           m->counts->samples.size(), m->indices->samples.size());
        return false;
    }
    if (m->counts->samples.size() != m->positions->samples.size()) {
        runtime::log_error("Mesh face counts and positions samples do not match in size: {} != {}",
                           m->counts->samples.size(), m->positions->samples.size());
        return false;
    }
    return true;
}

// The ".indices" of an indexed attribute when they can be used; a warning naming the
// attribute otherwise.
bool usable_indices(const Array_Property_Data* indices, std::string_view what, size_t position_samples) {
    // Failing here only drops the attribute; the mesh is still read.
    if (indices == nullptr) {
        runtime::log_warn("Mesh {} have '.vals' but no '.indices' array. Ignoring {}...", what, what);
        return false;
    }
    const Data_Type type = type_of(indices);
    // Both signed and unsigned 32-bit indices are accepted; value_index reads either kind as
    // uint32.
    if ((type.pod != POD::Uint32 && type.pod != POD::Int32) || type.extent != 1) {
        runtime::log_warn("Unsupported mesh {} indices data type: {} x {}. Ignoring {}...", what,
                          pod_name(type.pod), type.extent, what);
        return false;
    }
    if (indices->samples.size() != position_samples) {
        runtime::log_warn("Mesh {} indices and positions samples do not match in size: {} != {}. Ignoring {}...",
                          what, indices->samples.size(), position_samples, what);
        return false;
    }
    return true;
}

// Normals or colours, stored as an array or indexed (a compound of ".vals" and
// ".indices"), when their scope, type and sample count can be used; a warning naming
// the attribute otherwise.
Attribute usable_attribute(const Property* property, std::string_view what, std::span<const POD> pods,
                           std::span<const uint8_t> extents, size_t position_samples) {
    Attribute a;
    // No property means no attribute and no warning; the same holds for a compound without a
    // ".vals" array.
    if (property == nullptr) return a;
    const Property* values = property;
    const Array_Property_Data* indices = nullptr;
    // For an indexed attribute the values come from ".vals" and the indices from ".indices".
    if (const auto* indexed = std::get_if<Compound_Property_Data>(&property->data)) {
        values = indexed_values(indexed);
        if (values == nullptr) return a;
        indices = get_array_property(indexed, ".indices");
        if (!usable_indices(indices, what, position_samples)) return a;
    }
    const auto* data = std::get_if<Array_Property_Data>(&values->data);
    if (data == nullptr) return a;
    std::string_view scope_text;
    // The scope comes from the attribute's own metadata, or from its ".vals" when it is indexed
    // without a "geoScope" of its own; the type always comes from the values.
    Geo_Scope scope = get_geo_scope(attribute_metadata(*property), &scope_text);
    Data_Type type = values->header.data_type;
    if (scope == Geo_Scope::Unsupported) {
        runtime::log_warn("Unsupported mesh {} geoScope '{}'. Ignoring {}...", what, scope_text, what);
        return a;
    }
    if (std::find(pods.begin(), pods.end(), type.pod) == pods.end()) {
        runtime::log_warn("Unsupported mesh {} data type: {}. Ignoring {}...", what, pod_name(type.pod), what);
        return a;
    }
    if (std::find(extents.begin(), extents.end(), type.extent) == extents.end()) {
        runtime::log_warn("Unsupported mesh {} extent: {}. Ignoring {}...", what, type.extent, what);
        return a;
    }
    if (data->samples.size() != position_samples) {
        runtime::log_warn("Mesh {} and positions samples do not match in size: {} != {}. Ignoring {}...", what,
                          data->samples.size(), position_samples, what);
        return a;
    }
    return {data, indices, scope, type};
}

// The corners of one sample's triangles: the position index and the face-corner
// position (into the face indices) of each.
struct Topology {
    std::vector<uint32_t> positions;
    std::vector<uint32_t> corners;
};

// Triangulates one sample as a fan from each face's first corner, writing each triangle in
// reversed order; e.g. a quad at face indices s..s+3 gives (s+2, s+1, s) and (s+3, s+2, s). Faces
// with fewer than three corners still use up their indices but make no triangle.
bool triangulate(const Mesh_Properties& m, size_t sample, Topology* out) {
    std::span<const uint8_t> counts = m.counts->samples[sample].data;
    std::span<const uint8_t> indices = m.indices->samples[sample].data;
    // Four bytes per Int32 count or index and twelve per position (three floats); trailing bytes
    // that do not fill an element are ignored.
    const uint64_t count_total = counts.size() / 4, index_total = indices.size() / 4;
    const uint64_t position_total = m.positions->samples[sample].data.size() / 12;

    uint64_t start = 0;
    for (uint64_t face = 0; face < count_total; ++face) {
        int32_t n = element<int32_t>(counts, face);
        if (n < 0) {
            runtime::log_error("Mesh face {} has a negative corner count {}", face, n);
            return false;
        }
        // Written as a subtraction so that a large count cannot overflow start + n; this check
        // keeps start at or below index_total.
        if (uint64_t(n) > index_total - start) {
            runtime::log_error("Mesh faces need more than the {} face indices stored", index_total);
            return false;
        }
        for (int32_t j = 0; j + 2 < n; ++j)
            for (uint64_t corner : {start + j + 2, start + j + 1, start}) {
                int32_t p = element<int32_t>(indices, corner);
                // Every index used is range-checked here, so later position reads need no checks
                // of their own.
                if (p < 0 || uint64_t(p) >= position_total) {
                    runtime::log_error("Mesh face index {} is outside the {} positions", p, position_total);
                    return false;
                }
                out->positions.push_back(uint32_t(p));
                out->corners.push_back(uint32_t(corner));
            }
        start += uint64_t(n);
    }
    return true;
}

// Values an attribute must hold in a sample for its scope.
uint64_t needed_values(const Mesh_Properties& m, Geo_Scope scope, size_t sample) {
    // A per-vertex attribute needs one value per position; a per-corner one needs one per stored
    // face index, not per triangle corner.
    return scope == Geo_Scope::Per_Vertex ? m.positions->samples[sample].data.size() / 12
                                          : m.indices->samples[sample].data.size() / 4;
}

// Drops an attribute whose samples hold another number of values (or indices) than its
// scope needs, or whose indices point past its values.
void check_counts(const Mesh_Properties& m, Attribute* a, std::string_view what, size_t first, size_t end) {
    if (a->data == nullptr) return;
    const uint64_t element_bytes = element_size(a->type);
    for (size_t s = first; s < end; ++s) {
        const uint64_t stored = a->data->samples[s].data.size() / element_bytes;
        // For an indexed attribute, the count that must match is that of its indices, not that of
        // its stored values.
        const uint64_t held = a->indices == nullptr ? stored : a->indices->samples[s].data.size() / 4;
        const uint64_t needed = needed_values(m, a->scope, s);
        // E.g. a per-corner attribute on a single quad needs 4 entries; holding 3 drops it.
        if (held != needed) {
            runtime::log_warn("Mesh {} hold {} values where {} are needed. Ignoring {}...", what, held, needed, what);
            *a = {};
            return;
        }
        if (a->indices == nullptr) continue;
        // Every index is checked here, so deindexed and indexed can read values through
        // value_index without bounds checks.
        for (uint64_t i = 0; i < held; ++i) {
            const uint64_t index = value_index(*a, s, i);
            if (index >= stored) {
                runtime::log_warn("Mesh {} index {} is outside the {} values stored. Ignoring {}...", what, index,
                                  stored, what);
                *a = {};
                return;
            }
        }
    }
}

FBX_Vector color_at(const Attribute& a, std::span<const uint8_t> data, size_t i) {
    // With an extent of 3 the alpha stays at 1.
    FBX_Vector c{{0, 0, 0, 1}};
    const size_t extent = a.type.extent;
    for (size_t k = 0; k < extent; ++k) {
        size_t at = i * extent + k;
        switch (a.type.pod) {
        case POD::Float32: c.v[k] = element<float>(data, at); break;
        case POD::Float16: c.v[k] = assetry::half_to_float(element<uint16_t>(data, at)); break;
        // The only other accepted type is Uint8, which is scaled so that 255 gives 1.0 and 128
        // about 0.502.
        default: c.v[k] = element<uint8_t>(data, at) / 255.0f; break;
        }
    }
    return c;
}

// A unit normal from the cross product of the two edges leaving c0; a degenerate triangle gives
// the zero vector.
FBX_Vector flat_normal(const FBX_Vector& c0, const FBX_Vector& c1, const FBX_Vector& c2) {
    float e1[3], e2[3];
    for (int k = 0; k < 3; ++k) {
        e1[k] = c1.v[k] - c0.v[k];
        e2[k] = c2.v[k] - c0.v[k];
    }
    float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length == 0) return {{0, 0, 0, 0}};
    return {{n[0] / length, n[1] / length, n[2] / length, 0}};
}

// Each slice is an owned copy; one whose allocation fails comes back empty.
FBX_Vertices vertices_of(std::vector<FBX_Vector>& positions, std::vector<FBX_Vector>& normals,
                         std::vector<FBX_Vector>& colors) {
    FBX_Vertices v;
    v.positions = make_slice(positions);
    v.normals = make_slice(normals);
    v.colors = make_slice(colors);
    return v;
}

// One vertex per triangle corner.
FBX_Vertices deindexed(const Mesh_Properties& m, const Topology& t, size_t sample) {
    std::span<const uint8_t> points = m.positions->samples[sample].data;
    const size_t n = t.positions.size();
    // Colours default to opaque white when the mesh has none.
    std::vector<FBX_Vector> positions(n), normals(n), colors(n, FBX_Vector{{1, 1, 1, 1}});
    for (size_t c = 0; c < n; ++c) positions[c] = converted(points, t.positions[c], 1);
    // Per-vertex values follow the triangle corner's position index and per-corner values follow
    // its face-index position; either one then goes through value_index.
    auto source = [&t, sample](const Attribute& a, size_t c) {
        return value_index(a, sample, a.scope == Geo_Scope::Per_Vertex ? t.positions[c] : t.corners[c]);
    };
    if (m.normals.data != nullptr) {
        std::span<const uint8_t> data = m.normals.data->samples[sample].data;
        for (size_t c = 0; c < n; ++c) normals[c] = converted(data, source(m.normals, c), 0);
    } else {
        // Without usable normals, the three vertices of each triangle share its flat normal,
        // computed from the already converted Z-up positions.
        for (size_t c = 0; c + 2 < n; c += 3)
            normals[c] = normals[c + 1] = normals[c + 2] =
                flat_normal(positions[c], positions[c + 1], positions[c + 2]);
    }
    if (m.colors.data != nullptr) {
        std::span<const uint8_t> data = m.colors.data->samples[sample].data;
        for (size_t c = 0; c < n; ++c) colors[c] = color_at(m.colors, data, source(m.colors, c));
    }
    return vertices_of(positions, normals, colors);
}

// The stored elements as they are, for a mesh whose attributes are all per vertex.
FBX_Vertices indexed(const Mesh_Properties& m) {
    // Only sample 0 is read. Both the normal and colour data pointers are dereferenced, so this is
    // called only when both attributes exist and are per vertex.
    std::span<const uint8_t> points = m.positions->samples[0].data;
    std::span<const uint8_t> normal_data = m.normals.data->samples[0].data;
    std::span<const uint8_t> color_data = m.colors.data->samples[0].data;
    // One record vertex per stored position; the mesh's indices pick from them.
    const size_t n = points.size() / 12;
    std::vector<FBX_Vector> positions(n), normals(n), colors(n);
    for (size_t i = 0; i < n; ++i) {
        positions[i] = converted(points, i, 1);
        normals[i] = converted(normal_data, value_index(m.normals, 0, i), 0);
        colors[i] = color_at(m.colors, color_data, value_index(m.colors, 0, i));
    }
    return vertices_of(positions, normals, colors);
}

FBX_Vertices* new_vertices(const FBX_Vertices& v) {
    // Copies the record; when that allocation fails, the slices it would have owned are released
    // and null is returned.
    FBX_Vertices* record = new (std::nothrow) FBX_Vertices(v);
    if (record == nullptr) {
        FBX_Vertices copy = v;
        delete_vertices(&copy);
    }
    return record;
}

bool read_static(const Mesh_Properties& m, assetry::FBX_Mesh* mesh) {
    Topology t;
    if (!triangulate(m, 0, &t)) return false;
    // Vertices can be shared through indices only when both attributes are per vertex; otherwise
    // each triangle corner gets its own vertex and the indices stay empty.
    const bool per_vertex = m.normals.data != nullptr && m.normals.scope == Geo_Scope::Per_Vertex &&
                            m.colors.data != nullptr && m.colors.scope == Geo_Scope::Per_Vertex;
    if (per_vertex) mesh->indices = make_slice(t.positions);
    mesh->vertices = new_vertices(per_vertex ? indexed(m) : deindexed(m, t, 0));
    return true;
}

// Each sample becomes a full frame with its own topology, so the face layout may change between
// frames.
bool read_animated(const Mesh_Properties& m, uint64_t take, assetry::FBX_Mesh* mesh) {
    std::vector<FBX_Vertices> frames;
    for (size_t s = 0; s < m.counts->samples.size(); ++s) {
        Topology t;
        if (!triangulate(m, s, &t)) {
            // Frames made so far are released, so a failed sample leaves nothing behind.
            for (FBX_Vertices& v : frames) delete_vertices(&v);
            return false;
        }
        frames.push_back(deindexed(m, t, s));
    }
    assetry::FBX_Vertex_Animation animation;
    animation.id = take;
    animation.frames = make_slice(frames);
    // When the frame slice cannot be made, the mesh is kept without vertices.
    if (animation.frames.empty()) {
        for (FBX_Vertices& v : frames) delete_vertices(&v);
        return true;
    }
    mesh->vertex_animations = make_slice(std::vector{animation});
    if (mesh->vertex_animations.empty()) {
        // The slice holds the same buffers as `frames`, so releasing them through the slice frees
        // each one once.
        for (FBX_Vertices& v : animation.frames) delete_vertices(&v);
        delete[] animation.frames.data;
        return true;
    }
    // The still vertices are the first animation frame itself, not a copy; delete_mesh recognises
    // this.
    mesh->vertices = &mesh->vertex_animations[0].frames[0];
    return true;
}

// Places a mesh from its parent's global transform, using the same take as its vertex frames.
void read_transform(const Import_State& state, const Object* parent, uint64_t take, assetry::FBX_Mesh* mesh) {
    mesh->transform = identity_transform;
    std::vector<Matrix44> matrices = parent ? read_global_xform(parent) : std::vector<Matrix44>{};
    // A single matrix is a still placement.
    if (matrices.size() == 1) {
        mesh->transform = decompose_matrix(matrices[0], false);
        return;
    }
    // Several matrices are ignored when the archive has no takes; otherwise they become one frame
    // per matrix in the mesh's take slot.
    if (matrices.empty() || state.take_count == 0) return;
    std::vector<assetry::FBX_Transform> frames;
    for (const Matrix44& matrix : matrices) frames.push_back(decompose_matrix(matrix, false));
    std::vector<assetry::FBX_Keyframe_Animation> animations(state.take_count);
    animations[take].id = take;
    animations[take].frames = make_slice(frames);
    mesh->keyframe_animations = make_slice(animations);
    // When the outer copy cannot be made, the frame slice it would have owned is released here.
    if (mesh->keyframe_animations.empty()) delete[] animations[take].frames.data;
}

}  // namespace

bool read_mesh(const Import_State& state, const Object_Header& header, assetry::FBX_Mesh* mesh) {
    *mesh = assetry::FBX_Mesh{};
    // Validation fails with its own error line when ".geom" is missing or is not a compound.
    const Compound_Property_Data* geom = get_compound_property(&header.object->properties, ".geom");
    Mesh_Properties m;
    if (!validate(geom, &m)) return false;

    const size_t samples = m.positions->samples.size();
    const Property* normals = nullptr;
    // "N" is looked up whatever its kind; usable_attribute accepts either an array or an indexed
    // compound.
    if (auto it = geom->property_map.find("N"); it != geom->property_map.end())
        normals = &geom->properties[it->second];
    const POD normal_pods[] = {POD::Float32};
    const uint8_t normal_extents[] = {3};
    // Normals must be three Float32 values each.
    m.normals = usable_attribute(normals, "normals", normal_pods, normal_extents, samples);
    const POD color_pods[] = {POD::Uint8, POD::Float16, POD::Float32};
    const uint8_t color_extents[] = {3, 4};
    // Colours are searched under ".arbGeomParams" and may have 3 or 4 components of Uint8, Float16
    // or Float32.
    m.colors = usable_attribute(find_color_property(get_compound_property(geom, ".arbGeomParams")), "colors",
                                color_pods, color_extents, samples);

    // The mesh is animated when any of the three properties changes over time.
    const bool animated = !m.counts->is_constant || !m.indices->is_constant || !m.positions->is_constant;
    // All frames and placements go to the take of the face counts' time sampling.
    const uint64_t take = state.take_of(m.counts->header->header.time_sampling);
    // A still mesh reads only sample 0, so only that sample is checked.
    const size_t used = animated ? samples : 1;
    check_counts(m, &m.normals, "normals", 0, used);
    check_counts(m, &m.colors, "colors", 0, used);

    // The name and transform are set only after the geometry has been read, so a failure leaves
    // the record empty.
    if (!(animated ? read_animated(m, take, mesh) : read_static(m, mesh))) return false;
    mesh->name = make_string(header.name);
    read_transform(state, header.object->parent, take, mesh);
    return true;
}

void delete_vertices(FBX_Vertices* v) {
    // Frees every owned slice, including those this import never fills, and then resets the
    // record, so a second call frees nothing.
    delete[] v->positions.data;
    delete[] v->tangents.data;
    delete[] v->normals.data;
    delete[] v->colors.data;
    for (auto& channel : v->uvs) delete[] channel.data;
    delete[] v->bone_weights.data;
    delete[] v->bone_indices.data;
    *v = FBX_Vertices{};
}

void delete_mesh(assetry::FBX_Mesh* mesh) {
    delete[] mesh->name.data;
    delete[] mesh->node_name.data;
    delete[] mesh->indices.data;
    for (assetry::FBX_Keyframe_Animation& a : mesh->keyframe_animations) delete[] a.frames.data;
    delete[] mesh->keyframe_animations.data;
    // Vertices that point into the first vertex-animation frame are owned by that slice and are
    // freed with it further below.
    const FBX_Vertices* shared = nullptr;
    if (!mesh->vertex_animations.empty() && !mesh->vertex_animations[0].frames.empty())
        shared = &mesh->vertex_animations[0].frames[0];
    if (mesh->vertices != nullptr && mesh->vertices != shared) {
        delete_vertices(mesh->vertices);
        delete mesh->vertices;
    }
    for (assetry::FBX_Vertex_Animation& a : mesh->vertex_animations) {
        for (FBX_Vertices& v : a.frames) delete_vertices(&v);
        delete[] a.frames.data;
    }
    delete[] mesh->vertex_animations.data;
    *mesh = assetry::FBX_Mesh{};
}

}  // namespace alembic
