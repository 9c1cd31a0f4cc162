/*
 * Checks the OBJ text writer at two levels: the float formatter, and whole files built from
 * fixture scenes by obj_write_text. The file tests cover face forms that follow the attributes
 * present, 1-based indices that run on across meshes and models, transforms, and the axis change.
 * They also cover short attribute lists padded with zeros, with warnings captured in the log. The
 * output is read back with obj_parse and by the external "assimp info" tool, and both readers must
 * agree with the scene that was written.
 */
#include "assetry/obj_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "assetry/obj_reader.h"
#include "scene_records_fixture.h"
#include "testsupport/command.h"
#include "testsupport/temp_dir.h"

namespace assetry {
namespace {

using test::Mesh_Fixture;
using test::Scene_Fixture;

// Wraps write_float, which appends to a string, so that cases can compare whole texts.
std::string float_text(float value) {
    std::string out;
    write_float(out, value);
    return out;
}

// Every number carries a sign and is written as plain decimal, even at 1e10 or 1.5e-5. Negative
// zero keeps its "-", and NaN has no sign.
TEST(ObjWriter, FloatsAreSignedPlainDecimals) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {1, "+1"},         {0.5f, "+0.5"},    {0, "+0"},          {-0.0f, "-0"},
        {-2.25f, "-2.25"}, {0.1f, "+0.1"},    {1e10f, "+10000000000"},
        {1.5e-5f, "+0.000015"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "+Inf"},
        {-std::numeric_limits<float>::infinity(), "-Inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(float_text(c.value), c.text);
}

TEST(ObjWriter, FloatsReadBackAsTheSameValue) {
    // The fixed seed makes the 20000 random bit patterns the same on every run. Non-finite
    // patterns are skipped, and the four extremes are added by hand.
    std::mt19937 random(7);
    std::vector<float> values = {std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::max()};
    for (int i = 0; i < 20000; ++i) {
        uint32_t bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float f : values) {
        const std::string text = float_text(f);
        ASSERT_TRUE(text[0] == '+' || text[0] == '-') << text;
        ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        float back = 0;
        // std::from_chars rejects a leading '+', so that sign is skipped, while '-' is parsed.
        const char* first = text.data() + (text[0] == '+' ? 1 : 0);
        std::from_chars(first, text.data() + text.size(), back);
        // The comparison is exact: the decimal text must round-trip to the same float.
        ASSERT_EQ(back, f) << text;
    }
}

TEST(ObjWriter, PositionsOnlyGiveVertexAndPlainFaceLines) {
    // The corners (-1, 0.5, 0) become "-1 +0 -0.5" under the change (x, y, z) → (x, z, -y). Face
    // indices start at 1.
    Scene_Fixture s({{test::triangle({{1, 2, 3}}, {{0, 0, 0}}, {{-1, 0.5f, 0}})}});
    EXPECT_EQ(obj_write_text(s.scene),
              "v +1 +3 -2\n"
              "v +0 +0 -0\n"
              "v -1 +0 -0.5\n"
              "f 1 2 3\n");
}

// The face forms are v, v/vt, v//vn and v/vt/vn. Each texture or normal list is written only when
// the mesh has it.
TEST(ObjWriter, FaceFormsFollowTheAttributesPresent) {
    struct Case {
        bool uvs, normals;
        const char* face;
    } cases[] = {
        {false, false, "f 1 2 3\n"},
        {true, false, "f 1/1 2/2 3/3\n"},
        {false, true, "f 1//1 2//2 3//3\n"},
        {true, true, "f 1/1/1 2/2/2 3/3/3\n"},
    };
    for (const Case& c : cases) {
        Mesh_Fixture m = test::triangle({{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}});
        if (c.uvs) m.uvs[0] = {{{0, 0}}, {{1, 0}}, {{0, 1}}};
        if (c.normals) m.normals = {{{0, 0, 1}}, {{0, 0, 1}}, {{0, 0, 1}}};
        Scene_Fixture s({{m}});
        const std::string text = obj_write_text(s.scene);
        EXPECT_NE(text.find(c.face), std::string::npos) << text;
        EXPECT_EQ(text.find("vt ") != std::string::npos, c.uvs) << text;
        EXPECT_EQ(text.find("vn ") != std::string::npos, c.normals) << text;
    }
}

TEST(ObjWriter, LaterMeshesCountOnFromEarlierVertices) {
    Mesh_Fixture a = test::triangle({{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}});
    // The second model's mesh b continues numbering from the 6 vertices written before it, so its
    // face is 7 8 9.
    Mesh_Fixture b = a;
    Mesh_Fixture unindexed = a;  // vertices listed per corner: vertex lines, no face line
    unindexed.indices.clear();
    Scene_Fixture s({{a, unindexed}, {b}});
    const std::string text = obj_write_text(s.scene);
    // "f 1 2 3\nv" shows that mesh a's face line comes straight after its own vertices and before
    // the next mesh's vertex lines.
    EXPECT_NE(text.find("f 1 2 3\nv"), std::string::npos) << text;
    EXPECT_NE(text.find("f 7 8 9\n"), std::string::npos) << text;
    // No formatted number contains 'f' or 'v', so these counts equal the number of face and vertex
    // lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), 'f'), 2);
    EXPECT_EQ(std::count(text.begin(), text.end(), 'v'), 9);
}

// Texture and normal lines are written only for meshes that have them, so a corner
// refers to each list by that list's own count.
TEST(ObjWriter, MeshesWithDifferentAttributesReferToTheirOwnLines) {
    Mesh_Fixture bare = test::triangle({{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}});
    Mesh_Fixture normals_only = bare;
    normals_only.normals = {{{0, 0, 1}}, {{0, 0, 1}}, {{0, 0, 1}}};
    Mesh_Fixture full = bare;
    full.uvs[0] = {{{0, 0}}, {{1, 0}}, {{0, 1}}};
    full.normals = {{{0, 0, 1}}, {{0, 0, 1}}, {{0, 0, 1}}};
    Scene_Fixture s({{bare, normals_only, full}});
    const std::string text = obj_write_text(s.scene);
    EXPECT_NE(text.find("f 1 2 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("f 4//1 5//2 6//3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("f 7/1/4 8/2/5 9/3/6\n"), std::string::npos) << text;
}

TEST(ObjWriter, TransformPlacesPositionsAndTurnsNormals) {
    // A quarter turn about z, scale 2, then a shift by (10, 0, 0): x becomes y.
    Mesh_Fixture m = test::triangle({{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}});
    m.normals = {{{1, 0, 0}}, {{0, 3, 0}}, {{0, 0, 1}}};
    const float h = std::sqrt(0.5f);
    // Corner (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and shifted to (10, 2, 0). Read
    // back Y-up, that is (10, 0, -2).
    m.transform.rotation = {{0, 0, h, h}};
    m.transform.scale = {{2, 2, 2, 1}};
    m.transform.translation = {{10, 0, 0, 0}};
    Scene_Fixture s({{m}});
    std::string error;
    // obj_parse returns null and fills error when the text cannot be read.
    FBX_Scene* back = obj_parse(obj_write_text(s.scene), error);
    ASSERT_NE(back, nullptr) << error;
    const FBX_Vertices& v = *back->models[0].meshes[0].vertices;
    // The file is Y-up: scene (x, y, z) is read back as (x, z, -y).
    const float expected_positions[3][3] = {{10, 0, -2}, {8, 0, 0}, {10, 2, 0}};
    // Normals are turned but not shifted, and they come back at unit length. (0, 3, 0) turns to
    // (-3, 0, 0), which reads back as (-1, 0, 0).
    const float expected_normals[3][3] = {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(v.positions[k].v[i], expected_positions[k][i], 1e-5f) << k << " " << i;
            EXPECT_NEAR(v.normals[k].v[i], expected_normals[k][i], 1e-5f) << k << " " << i;
        }
    obj_free(back);
}

TEST(ObjWriter, ShortAttributeListsArePaddedWithZerosAndWarned) {
    Mesh_Fixture m;
    // Five positions but only three colours, one normal, six UVs in channel 1 and one in channel
    // 3.
    for (int i = 0; i < 5; ++i) m.positions.push_back({{float(i), 0, 0}});
    m.colors = {{{1, 1, 1, 1}}, {{1, 1, 1, 1}}, {{1, 1, 1, 1}}};
    m.normals = {{{0, 0, 1}}};
    m.uvs[1] = {{{1, 1}}, {{1, 1}}, {{1, 1}}, {{1, 1}}, {{1, 1}}, {{1, 1}}};  // one too many
    m.uvs[3] = {{{0.5f, 0.5f}}};
    // Seven indices make two triangles, and the leftover 0 is dropped without a warning.
    m.indices = {0, 1, 2, 2, 3, 4, 0};  // the trailing index is not a triangle
    Scene_Fixture s({{m}});
    test::Log_Capture log;
    const std::string text = obj_write_text(s.scene);
    // Missing colours and normals are written as zeros. Channel 1 is cut to five texture lines,
    // channel 3 is ignored, and the normal (0, 0, 1) becomes "+0 +1 -0".
    EXPECT_EQ(text,
              "v +0 +0 -0 +1 +1 +1\n"
              "v +1 +0 -0 +1 +1 +1\n"
              "v +2 +0 -0 +1 +1 +1\n"
              "v +3 +0 -0 +0 +0 +0\n"
              "v +4 +0 -0 +0 +0 +0\n"
              "vt +1 +1\nvt +1 +1\nvt +1 +1\nvt +1 +1\nvt +1 +1\n"
              "vn +0 +1 -0\nvn +0 +0 +0\nvn +0 +0 +0\nvn +0 +0 +0\nvn +0 +0 +0\n"
              "f 1/1/1 2/2/2 3/3/3\n"
              "f 3/3/3 4/4/4 5/5/5\n");
    // The warnings come in this order: normals, colours, the channel count, then the UV count.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Mesh has 5 positions but 1 normals",
                             "Mesh has 5 positions but 3 colors",
                             "Mesh has 2 UV channels. Only the first channel will be exported.",
                             "Mesh has 5 positions but 6 UVs",
                         }));
}

TEST(ObjWriter, OnlyTextureChannelIsUsedWhereverItIs) {
    Mesh_Fixture m = test::triangle({{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}});
    // A single texture channel in slot 2 is exported as the only one, with no channel warning.
    m.uvs[2] = {{{0.25f, 0}}, {{1, 0}}, {{0, 1}}};
    Scene_Fixture s({{m}});
    test::Log_Capture log;
    const std::string text = obj_write_text(s.scene);
    EXPECT_NE(text.find("vt +0.25 +0\n"), std::string::npos) << text;
    EXPECT_TRUE(log.lines.empty());
}

// ---------------------------------------------------------------------------------------
// Read back by another tool and by our reader

struct Counts {
    size_t vertices = 0, faces = 0;
};

// The totals that "assimp info" reports.
Counts assimp_counts(const std::string& path) {
    Counts counts;
    // Runs the tool with stderr discarded and the path in single quotes. A failed sscanf leaves
    // its count untouched, so the last matching line wins, and both counts stay 0 when the tool
    // gives no output.
    std::istringstream info(testsupport::run_command("assimp info '" + path + "' 2>/dev/null").output);
    for (std::string line; std::getline(info, line);) {
        std::sscanf(line.c_str(), "Vertices: %zu", &counts.vertices);
        std::sscanf(line.c_str(), "Faces: %zu", &counts.faces);
    }
    return counts;
}

TEST(ObjWriterPeer, AssimpAndOurReaderSeeTheSameMeshes) {
    Mesh_Fixture plain = test::triangle({{0, 0, 2}}, {{1, 0, 2}}, {{0, 1, 2}});
    Mesh_Fixture moved = test::cube();
    moved.transform.translation = {{3, 0, 0, 0}};
    Scene_Fixture s({{test::cube(), plain}, {moved}});
    const std::string text = obj_write_text(s.scene);

    testsupport::Temp_Dir dir;
    const std::string path = dir.file("scene.obj");
    ASSERT_TRUE(testsupport::write_file(path, text));
    const Counts counts = assimp_counts(path);
    // Going by these sums, each cube has 24 vertices and 12 triangles, and the plain triangle adds
    // 3 and 1.
    EXPECT_EQ(counts.vertices, 24u + 3u + 24u) << "assimp (Debian package assimp-utils) must be installed";
    EXPECT_EQ(counts.faces, 12u + 1u + 12u);

    // Our reader makes one mesh of the whole file.
    std::string error;
    FBX_Scene* back = obj_parse(text, error);
    ASSERT_NE(back, nullptr) << error;
    const FBX_Mesh& mesh = back->models[0].meshes[0];
    // Merged into one mesh: 24 + 3 + 24 = 51 positions and 25 triangles.
    EXPECT_EQ(mesh.vertices->positions.size(), 51u);
    EXPECT_EQ(mesh.indices.size(), 3u * 25u);
    const FBX_Vertices& cube = *s.scene.models[0].meshes[0].vertices;
    for (size_t k = 0; k < 24; ++k) {
        const float* p = cube.positions[k].v;
        const float* q = mesh.vertices->positions[k].v;
        // The reader gives back (x, z, -y) of each scene position.
        EXPECT_EQ(q[0], p[0]);
        EXPECT_EQ(q[1], p[2]);
        EXPECT_EQ(q[2], -p[1]);
        EXPECT_EQ(mesh.vertices->uvs[0][k].v[1], cube.uvs[0][k].v[1]);
        EXPECT_EQ(mesh.vertices->colors[k].v[0], cube.colors[k].v[0]);
    }
    // Index 27 = 24 + 3 is the first vertex of the moved cube. Its x is shifted by 3 and untouched
    // by the axis change.
    EXPECT_EQ(mesh.vertices->positions[27].v[0], 3 + cube.positions[0].v[0]);
    obj_free(back);
}

}  // namespace
}  // namespace assetry
