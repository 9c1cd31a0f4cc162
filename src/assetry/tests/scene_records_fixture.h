/*
 * Builds FBX_Scene records for the mesh writer tests out of plain vectors: a test describes meshes
 * as Mesh_Fixture values and hands a nested list of them to Scene_Fixture. The constructor takes
 * ownership of the sources, fills one vertex block and one mesh record per source with slices
 * pointing into that source's vectors and name, then adds one model per inner list and the scene's
 * model slice. Every pointer in scene refers to storage the fixture owns, so the scene is valid
 * only while its fixture lives. triangle and cube give ready-made sources.
 */
#pragma once
// Scenes for the mesh writer tests: the records point into vectors the fixture owns.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "assetry/scene_records.h"
#include "testsupport/log_capture.h"

namespace assetry::test {

// An empty vector gives a null pointer with size 0 rather than whatever data() returns for it.
template <typename T>
FBX_Slice<T> slice_of(std::vector<T>& v) {
    return {v.empty() ? nullptr : v.data(), int64_t(v.size())};
}

struct Mesh_Fixture {
    std::vector<FBX_Vector> positions, tangents, normals, colors;
    std::vector<FBX_Float2> uvs[4];
    std::vector<uint32_t> indices;
    FBX_Transform transform = FBX_IDENTITY_TRANSFORM;
    std::string name;
};

// One model per inner list of meshes.
class Scene_Fixture {
public:
    FBX_Scene scene;

    explicit Scene_Fixture(std::vector<std::vector<Mesh_Fixture>> models) : sources_(std::move(models)) {
        for (std::vector<Mesh_Fixture>& model : sources_) {
            std::vector<FBX_Mesh>& meshes = meshes_.emplace_back();
            for (Mesh_Fixture& source : model) {
                // A deque, because emplace_back on it keeps earlier elements in place, so each
                // mesh's vertices pointer stays valid as more blocks are added.
                FBX_Vertices& v = vertices_.emplace_back();
                v.positions = slice_of(source.positions);
                v.tangents = slice_of(source.tangents);
                v.normals = slice_of(source.normals);
                v.colors = slice_of(source.colors);
                for (int c = 0; c < 4; ++c) v.uvs[c] = slice_of(source.uvs[c]);
                FBX_Mesh& mesh = meshes.emplace_back();
                mesh.transform = source.transform;
                // Points into the string held in sources_, which was filled before this loop and
                // is not resized afterwards.
                mesh.name = {{source.name.data(), int64_t(source.name.size())}};
                mesh.indices = slice_of(source.indices);
                mesh.vertices = &v;
            }
        }
        // Slices of the inner mesh vectors are taken only after every mesh is added, so no later
        // emplace_back can move the storage they point into.
        for (std::vector<FBX_Mesh>& meshes : meshes_) models_.push_back({.meshes = slice_of(meshes)});
        scene.models = slice_of(models_);
    }
    // Copying is refused because a copy's scene would still point into the original's vectors.
    Scene_Fixture(const Scene_Fixture&) = delete;
    Scene_Fixture& operator=(const Scene_Fixture&) = delete;

private:
    std::vector<std::vector<Mesh_Fixture>> sources_;
    std::deque<FBX_Vertices> vertices_;
    std::vector<std::vector<FBX_Mesh>> meshes_;
    std::vector<FBX_Model> models_;
};

// A triangle of the given positions, with indices 0 1 2.
inline Mesh_Fixture triangle(FBX_Vector a, FBX_Vector b, FBX_Vector c) {
    Mesh_Fixture m;
    m.positions = {a, b, c};
    m.indices = {0, 1, 2};
    return m;
}

// The cube from (0, 0, 0) to (1, 1, 1) with four vertices per face: face normals,
// texture coordinates on two channels, tangents and a colour per face, wound outwards.
inline Mesh_Fixture cube() {
    Mesh_Fixture m;
    struct Face {
        float n[3], u[3], v[3];
    } faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (uint32_t f = 0; f < 6; ++f) {
        const Face& face = faces[f];
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            float p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = 0.5f + 0.5f * face.n[i] + (c[0] - 0.5f) * face.u[i] + (c[1] - 0.5f) * face.v[i];
            m.positions.push_back({{p[0], p[1], p[2], 1}});
            m.normals.push_back({{face.n[0], face.n[1], face.n[2], 0}});
            m.tangents.push_back({{face.u[0], face.u[1], face.u[2], 1}});
            // Red runs from 0 on face 0 to 1 on face 5, green the other way, so each face has its
            // own colour.
            m.colors.push_back({{f / 5.0f, 1 - f / 5.0f, 0.5f, 1}});
            m.uvs[0].push_back({{c[0], c[1]}});
            m.uvs[1].push_back({{c[0] * 0.5f, c[1] * 0.5f}});
        }
        // Four vertices per face; the two triangles are corners 0 1 2 and 0 2 3.
        const uint32_t b = 4 * f;
        m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    m.name = "cube";
    return m;
}

using testsupport::Log_Capture;

}  // namespace assetry::test
