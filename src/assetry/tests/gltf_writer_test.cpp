/*
 * Checks gltf_document by loading its text with tinygltf and comparing each accessor's bytes with
 * the fixture mesh data. Expected bytes come from first_floats, after y_up has turned the scene's
 * Z-up points into glTF's Y-up ones; Loaded::elements strips strides from what was read so both
 * sides line up. Further tests cover the primitive mode, node layout, empty scenes and how
 * attribute counts are fitted to the positions. The Peer tests write files to a temporary
 * directory and run the external gltfpack and assimp tools on them. They also compare assimp's
 * bounds for an OBJ and a glTF of the same mesh.
 */
#include "assetry/gltf_writer.h"
#include "assetry/obj_writer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "scene_records_fixture.h"
#include "testsupport/command.h"
#include "testsupport/temp_dir.h"

// A glTF loader no one here wrote, used as it comes (header-only build, no images).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

namespace assetry {
namespace {

using test::Mesh_Fixture;
using test::Scene_Fixture;

struct Loaded {
    tinygltf::Model model;
    std::string error, warning;
    bool ok = false;
    // The empty base directory is fine because the writer embeds all buffers. No outside file is
    // opened and image loading is compiled out.
    explicit Loaded(const std::string& text) {
        tinygltf::TinyGLTF loader;
        ok = loader.LoadASCIIFromString(&model, &error, &warning, text.data(), unsigned(text.size()), "");
    }
    // The bytes an accessor covers, element after element (strides removed).
    std::vector<uint8_t> elements(int accessor_index) const {
        const tinygltf::Accessor& a = model.accessors[accessor_index];
        const tinygltf::BufferView& view = model.bufferViews[a.bufferView];
        const tinygltf::Buffer& buffer = model.buffers[view.buffer];
        // This is the element size, for example 4 bytes × 3 for a float VEC3, which gives 12.
        const size_t size = tinygltf::GetComponentSizeInBytes(a.componentType) *
                            tinygltf::GetNumComponentsInType(a.type);
        // A stride of 0 means the elements are packed tightly. Positions are written with stride
        // 16, so only the first 12 of every 16 bytes are copied.
        const size_t stride = view.byteStride ? view.byteStride : size;
        std::vector<uint8_t> out;
        for (size_t i = 0; i < a.count; ++i) {
            const uint8_t* p = buffer.data.data() + view.byteOffset + a.byteOffset + i * stride;
            out.insert(out.end(), p, p + size);
        }
        return out;
    }
};

// Copies the first `count` floats of each element in their in-memory layout. An FBX_Vector has
// four floats, so count 3 drops the fourth one to match a VEC3 accessor.
template <typename T>
std::vector<uint8_t> first_floats(const std::vector<T>& list, size_t count) {
    std::vector<uint8_t> out;
    for (const T& e : list) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&e);
        out.insert(out.end(), p, p + count * sizeof(float));
    }
    return out;
}

// The scene's Z-up points and directions as glTF's Y-up ones.
std::vector<FBX_Vector> y_up(const std::vector<FBX_Vector>& list) {
    std::vector<FBX_Vector> out;
    // Maps (x, y, z, w) to (x, z, −y, w). For example, (1, 2, 3) becomes (1, 3, −2), and w passes
    // through unchanged.
    for (const FBX_Vector& e : list) out.push_back({{e.v[0], e.v[2], -e.v[1], e.v[3]}});
    return out;
}

TEST(GltfWriter, EveryAttributeLoadsWithItsData) {
    Mesh_Fixture cube = test::cube();
    Scene_Fixture s({{cube}});
    Loaded gltf(gltf_document(s.scene));
    ASSERT_TRUE(gltf.ok) << gltf.error;
    EXPECT_TRUE(gltf.warning.empty()) << gltf.warning;
    const tinygltf::Model& m = gltf.model;
    EXPECT_EQ(m.asset.version, "2.0");
    EXPECT_EQ(m.asset.generator, "Orvanta");
    ASSERT_EQ(m.meshes.size(), 1u);
    ASSERT_EQ(m.meshes[0].primitives.size(), 1u);
    const tinygltf::Primitive& p = m.meshes[0].primitives[0];
    EXPECT_EQ(p.mode, TINYGLTF_MODE_TRIANGLES);
    EXPECT_EQ(p.material, -1);

    std::vector<std::string> names;
    // tinygltf keeps attributes in a std::map, so the names come out in sorted order, not in write
    // order.
    for (const auto& [name, accessor] : p.attributes) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"COLOR_0", "NORMAL", "POSITION", "TANGENT",
                                                "TEXCOORD_0", "TEXCOORD_1"}));

    struct Expected {
        const char* name;
        int type;
        std::vector<uint8_t> bytes;
    } expected[] = {
        {"POSITION", TINYGLTF_TYPE_VEC3, first_floats(y_up(cube.positions), 3)},
        {"NORMAL", TINYGLTF_TYPE_VEC3, first_floats(y_up(cube.normals), 3)},
        {"TEXCOORD_0", TINYGLTF_TYPE_VEC2, first_floats(cube.uvs[0], 2)},
        {"TEXCOORD_1", TINYGLTF_TYPE_VEC2, first_floats(cube.uvs[1], 2)},
        {"TANGENT", TINYGLTF_TYPE_VEC4, first_floats(y_up(cube.tangents), 4)},
        {"COLOR_0", TINYGLTF_TYPE_VEC4, first_floats(cube.colors, 4)},
    };
    for (const Expected& e : expected) {
        const tinygltf::Accessor& a = m.accessors[p.attributes.at(e.name)];
        EXPECT_EQ(a.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT) << e.name;
        EXPECT_EQ(a.type, e.type) << e.name;
        // The cube fixture has 24 vertices, so every attribute accessor must count 24.
        EXPECT_EQ(a.count, 24u) << e.name;
        EXPECT_EQ(m.bufferViews[a.bufferView].target, TINYGLTF_TARGET_ARRAY_BUFFER) << e.name;
        EXPECT_EQ(gltf.elements(p.attributes.at(e.name)), e.bytes) << e.name;
    }
    const tinygltf::Accessor& position = m.accessors[p.attributes.at("POSITION")];
    // The cube's y range 0..1 becomes z −1..0 after the axis swap. x and the old z keep their 0..1
    // span.
    EXPECT_EQ(position.minValues, (std::vector<double>{0, 0, -1}));
    EXPECT_EQ(position.maxValues, (std::vector<double>{1, 1, 0}));
    EXPECT_EQ(m.bufferViews[position.bufferView].byteStride, 16u);

    const tinygltf::Accessor& indices = m.accessors[p.indices];
    EXPECT_EQ(indices.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
    EXPECT_EQ(indices.type, TINYGLTF_TYPE_SCALAR);
    EXPECT_EQ(m.bufferViews[indices.bufferView].target, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    EXPECT_EQ(m.bufferViews[indices.bufferView].byteStride, 0u);
    std::vector<uint8_t> index_bytes(cube.indices.size() * 4);
    std::memcpy(index_bytes.data(), cube.indices.data(), index_bytes.size());
    EXPECT_EQ(gltf.elements(p.indices), index_bytes);
    // Index list first, then the attributes, each on its own buffer.
    EXPECT_EQ(p.indices, 0);
    EXPECT_EQ(m.buffers.size(), 7u);
}

// With indices, the writer leaves out "mode" and relies on glTF's default of triangles. Without
// indices, it writes points mode and no index accessor.
TEST(GltfWriter, PrimitiveModeFollowsTheIndices) {
    Mesh_Fixture indexed = test::triangle({{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}});
    Mesh_Fixture points = indexed;
    points.indices.clear();
    {
        Scene_Fixture s({{indexed}});
        const std::string text = gltf_document(s.scene);
        EXPECT_EQ(text.find("\"mode\""), std::string::npos) << text;
        Loaded gltf(text);
        ASSERT_TRUE(gltf.ok) << gltf.error;
        const tinygltf::Primitive& p = gltf.model.meshes[0].primitives[0];
        EXPECT_EQ(p.attributes.size(), 1u);
        EXPECT_EQ(p.indices, 0);
    }
    {
        Scene_Fixture s({{points}});
        Loaded gltf(gltf_document(s.scene));
        ASSERT_TRUE(gltf.ok) << gltf.error;
        const tinygltf::Primitive& p = gltf.model.meshes[0].primitives[0];
        EXPECT_EQ(p.mode, TINYGLTF_MODE_POINTS);
        EXPECT_EQ(p.indices, -1);
    }
}

// The mesh without positions is skipped, so only a and b get nodes. Node i points at mesh i, and
// a's translation is not written. b's points become (−1,−3,2), (1,0,0) and (0,0,−4) in Y-up,
// giving min (−1,−3,−4) and max (1,0,2).
TEST(GltfWriter, OneNodePerMeshAllInTheDefaultScene) {
    Mesh_Fixture a = test::triangle({{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}});
    a.transform.translation = {{5, 5, 5, 0}};  // not written
    Mesh_Fixture b = test::triangle({{-1, -2, -3}}, {{1, 0, 0}}, {{0, 4, 0}});
    Mesh_Fixture nothing;  // no positions: nothing to draw
    nothing.indices = {0, 1, 2};
    Scene_Fixture s({{a}, {nothing, b}});
    Loaded gltf(gltf_document(s.scene));
    ASSERT_TRUE(gltf.ok) << gltf.error;
    const tinygltf::Model& m = gltf.model;
    EXPECT_EQ(m.defaultScene, 0);
    ASSERT_EQ(m.scenes.size(), 1u);
    EXPECT_EQ(m.scenes[0].nodes, (std::vector<int>{0, 1}));
    ASSERT_EQ(m.nodes.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m.nodes[i].mesh, i);
        EXPECT_TRUE(m.nodes[i].name.empty());
        EXPECT_TRUE(m.nodes[i].translation.empty());
        EXPECT_TRUE(m.nodes[i].children.empty());
    }
    const tinygltf::Accessor& second = m.accessors[m.meshes[1].primitives[0].attributes.at("POSITION")];
    EXPECT_EQ(second.minValues, (std::vector<double>{-1, -3, -4}));  // Y-up
    EXPECT_EQ(second.maxValues, (std::vector<double>{1, 0, 2}));
}

// Even with no meshes, the document still has one scene, which is valid but has no nodes.
TEST(GltfWriter, EmptySceneIsStillADocument) {
    Scene_Fixture s({});
    Loaded gltf(gltf_document(s.scene));
    ASSERT_TRUE(gltf.ok) << gltf.error;
    EXPECT_EQ(gltf.model.scenes.size(), 1u);
    EXPECT_TRUE(gltf.model.nodes.empty());
}

// glTF wants one count for all attributes of a primitive and tangent signs of exactly
// 1 or -1.
TEST(GltfWriter, AttributesAreFittedToThePositions) {
    // The single normal (0,0,1) becomes (0,1,0), and the two missing normals are zero-filled. The
    // fourth color is dropped. The tangent signs 0, −0.5 and 7 become 1, −1 and 1. Tangents match
    // the position count, so they produce no log line.
    Mesh_Fixture m = test::triangle({{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}});
    m.normals = {{{0, 0, 1}}};
    m.colors = {{{1, 0, 0, 1}}, {{1, 0, 0, 1}}, {{1, 0, 0, 1}}, {{9, 9, 9, 9}}};
    m.tangents = {{{1, 0, 0, 0}}, {{1, 0, 0, -0.5f}}, {{1, 0, 0, 7}}};
    Scene_Fixture s({{m}});
    test::Log_Capture log;
    Loaded gltf(gltf_document(s.scene));
    ASSERT_TRUE(gltf.ok) << gltf.error;
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Mesh has 3 positions but 1 normals",
                                                    "Mesh has 3 positions but 4 colors"}));
    const tinygltf::Primitive& p = gltf.model.meshes[0].primitives[0];
    for (const auto& [name, accessor] : p.attributes) EXPECT_EQ(gltf.model.accessors[accessor].count, 3u) << name;

    // Reinterprets an accessor's stride-free bytes as a flat float list.
    auto floats = [&](const char* name) {
        std::vector<uint8_t> bytes = gltf.elements(p.attributes.at(name));
        std::vector<float> out(bytes.size() / 4);
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return out;
    };
    EXPECT_EQ(floats("NORMAL"), (std::vector<float>{0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(floats("COLOR_0"), (std::vector<float>{1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}));
    EXPECT_EQ(floats("TANGENT"), (std::vector<float>{1, 0, 0, 1, 1, 0, 0, -1, 1, 0, 0, 1}));
}

// ---------------------------------------------------------------------------------------

TEST(GltfWriterPeer, GltfpackAndAssimpAcceptTheFile) {
    // The scene holds three meshes: the cube, an index-free triangle written as points, and a
    // raised triangle. That is the mesh count assimp must report.
    Mesh_Fixture points = test::triangle({{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}});
    points.indices.clear();
    Scene_Fixture s({{test::cube()}, {points, test::triangle({{0, 0, 2}}, {{1, 0, 2}}, {{0, 1, 2}})}});
    testsupport::Temp_Dir dir;
    const std::string path = dir.file("out.gltf");
    ASSERT_TRUE(testsupport::write_file(path, gltf_document(s.scene)));

    const auto packed = testsupport::run_command("gltfpack -i '" + path + "' -o '" + dir.file("out.glb") + "' 2>&1");
    EXPECT_EQ(packed.status, 0) << packed.output << "\ngltfpack (Debian package meshoptimizer) must be installed";
    // The fragments "rror" and "arning" match both capitalised and lowercase forms of each word.
    for (const char* bad : {"rror", "arning"}) EXPECT_EQ(packed.output.find(bad), std::string::npos) << packed.output;
    EXPECT_FALSE(testsupport::read_file(dir.file("out.glb")).empty());

    const auto info = testsupport::run_command("assimp info '" + path + "' 2>&1");
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Meshes:             3"), std::string::npos) << info.output;
}

// assimp's "Minimum point" and "Maximum point" lines for a file.
std::string assimp_bounds(const std::string& path) {
    const auto info = testsupport::run_command("assimp info '" + path + "' 2>&1");
    EXPECT_EQ(info.status, 0) << info.output;
    std::string bounds;
    for (const char* key : {"Minimum point", "Maximum point"}) {
        const size_t at = info.output.find(key);
        if (at == std::string::npos) return info.output;
        bounds += info.output.substr(at, info.output.find('\n', at) - at) + "\n";
    }
    return bounds;
}

TEST(GltfWriterPeer, ObjAndGltfOfOneMeshStandTheSameWayUp) {
    // In Y-up the points are (1,3,−2), (4,6,5) and (−7,9,−8), giving min (−7,3,−8) and max
    // (4,9,5). The OBJ file must produce the same bounds as the glTF.
    Scene_Fixture s({{test::triangle({{1, 2, 3}}, {{4, -5, 6}}, {{-7, 8, 9}})}});
    testsupport::Temp_Dir dir;
    ASSERT_TRUE(testsupport::write_file(dir.file("mesh.gltf"), gltf_document(s.scene)));
    ASSERT_TRUE(testsupport::write_file(dir.file("mesh.obj"), obj_write_text(s.scene)));
    const std::string obj = assimp_bounds(dir.file("mesh.obj"));
    EXPECT_EQ(obj,
              "Minimum point      (-7.000000 3.000000 -8.000000)\n"
              "Maximum point      (4.000000 9.000000 5.000000)\n");
    EXPECT_EQ(assimp_bounds(dir.file("mesh.gltf")), obj);
}

}  // namespace
}  // namespace assetry
