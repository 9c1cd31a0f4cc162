#pragma once
// Shared by the parts of the scene import: the takes of the archive, the owned copies
// that become record slices, and the release of what they own.

#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assetry/abc/reader.h"
#include "assetry/scene_records.h"

namespace alembic {

struct Import_State {
    const Archive* archive = nullptr;
    // Each time sampling from index 1 on is one animation take.
    std::unordered_map<const Time_Sampling*, uint64_t> takes;
    uint64_t take_count = 0;

    // 0 for a sampling that is not a take (time sampling 0).
    uint64_t take_of(const Time_Sampling* sampling) const {
        auto it = takes.find(sampling);
        return it == takes.end() ? 0 : it->second;
    }
};

// An owned copy as a record slice; empty when there is nothing to copy or no memory.
template <typename T>
assetry::FBX_Slice<T> make_slice(const std::vector<T>& values) {
    if (values.empty()) return {};
    T* copy = new (std::nothrow) T[values.size()];
    if (copy == nullptr) return {};
    std::copy(values.begin(), values.end(), copy);
    return {copy, int64_t(values.size())};
}

inline assetry::FBX_String make_string(std::string_view text) {
    assetry::FBX_String s;
    if (text.empty()) return s;
    s.data = new (std::nothrow) char[text.size()];
    if (s.data == nullptr) return s;
    std::memcpy(s.data, text.data(), text.size());
    s.count = int64_t(text.size());
    return s;
}

// Reads the mesh of a "AbcGeom_PolyMesh_v1" object. False (after an error-level log
// line) when the mesh is skipped; nothing of it survives then.
bool read_mesh(const Import_State& state, const Object_Header& header, assetry::FBX_Mesh* out);

assetry::FBX_Camera read_camera(const Import_State& state, const Object_Header& header);

void delete_vertices(assetry::FBX_Vertices* vertices);
void delete_mesh(assetry::FBX_Mesh* mesh);

}  // namespace alembic
