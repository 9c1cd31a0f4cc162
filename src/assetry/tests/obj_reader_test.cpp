#include "assetry/obj_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"

namespace assetry {
namespace {

// Owns a parsed scene; fails the test with the parser's message when there is none.
struct Parsed {
    FBX_Scene* scene = nullptr;
    std::string error;
    explicit Parsed(std::string_view text) { scene = obj_parse(text, error); }
    ~Parsed() { obj_free(scene); }
    const FBX_Mesh& mesh(size_t i = 0) const { return scene->models[0].meshes[i]; }
    size_t mesh_count() const { return scene->models[0].meshes.size(); }
};

std::vector<uint32_t> indices_of(const FBX_Mesh& mesh) {
    return {mesh.indices.begin(), mesh.indices.end()};
}

std::vector<float> xyz(const FBX_Vector& v) { return {v.v[0], v.v[1], v.v[2]}; }

constexpr std::string_view TRIANGLE = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

TEST(ObjReader, ObjectsAndGroupsNameTheMeshes) {
    {
        Parsed p("o Cube\n" + std::string(TRIANGLE) + "f 1 2 3\n");
        ASSERT_NE(p.scene, nullptr) << p.error;
        ASSERT_EQ(p.mesh_count(), 1u);
        EXPECT_EQ(p.mesh().name.view(), "Cube");
        EXPECT_EQ(p.mesh().node_name.view(), "Unnamed");
    }
    {
        // Faces before any group, then two groups without a name, then a named one whose
        // surrounding blanks are trimmed. A group without faces makes no mesh.
        Parsed p(std::string(TRIANGLE) + "f 1 2 3\ng\nf 1 2 3\ng\t\nf 3 2 1\ng empty\ng  my part \r\nf 1 3 2\n");
        ASSERT_NE(p.scene, nullptr) << p.error;
        ASSERT_EQ(p.mesh_count(), 4u);
        EXPECT_EQ(p.mesh(0).name.view(), "Unnamed");
        EXPECT_EQ(p.mesh(1).name.view(), "Unnamed.1");
        EXPECT_EQ(p.mesh(2).name.view(), "Unnamed.2");
        EXPECT_EQ(p.mesh(3).name.view(), "my part");
    }
    {
        Parsed p("g\n" + std::string(TRIANGLE) + "f 1 2 3\ng\nf 1 2 3\n");
        ASSERT_NE(p.scene, nullptr) << p.error;
        EXPECT_EQ(p.mesh(0).name.view(), "Unnamed.0");
        EXPECT_EQ(p.mesh(1).name.view(), "Unnamed.1");
    }
}

TEST(ObjReader, SceneHoldsOneModelAndNothingElse) {
    Parsed p(std::string(TRIANGLE) + "f 1 2 3\n");
    ASSERT_NE(p.scene, nullptr) << p.error;
    EXPECT_EQ(p.scene->models.size(), 1u);
    EXPECT_TRUE(p.scene->lights.empty());
    EXPECT_TRUE(p.scene->cameras.empty());
    EXPECT_TRUE(p.scene->animations.empty());
    EXPECT_EQ(p.scene->models[0].skeleton, nullptr);
    EXPECT_EQ(p.scene->unit, FBX_Unit::METRE);
}

// Consumers build matrices from the transform: the rotation must be a unit quaternion
// and the scale must not collapse anything.
TEST(ObjReader, MeshTransformIsTheIdentity) {
    Parsed p(std::string(TRIANGLE) + "f 1 2 3\n");
    ASSERT_NE(p.scene, nullptr) << p.error;
    const FBX_Transform& t = p.mesh().transform;
    EXPECT_EQ(std::vector<float>(t.rotation.v, t.rotation.v + 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(t.scale.v, t.scale.v + 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(xyz(t.translation), (std::vector<float>{0, 0, 0}));
}

TEST(ObjReader, FacesBecomeTriangleFans) {
    struct Case {
        const char* faces;
        std::vector<uint32_t> indices;
    } cases[] = {
        {"f 1 2 3 4\n", {0, 1, 2, 0, 2, 3}},
        {"f -4 -3 -2\n", {0, 1, 2}},
        {"f 1 2 3 4 5\n", {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {"f 1 2\nf 1 2 3\n", {0, 1, 2}},      // a face of two corners adds no triangle
        {"f 1 2 3\nf 3 4 1\n", {0, 1, 2, 2, 3, 0}},  // corners are shared
        {"f\t1/1\t2/2  3/3 \n", {0, 1, 2}},
        {"f +1 2 1_0\n", {0, 1, 2}},  // "_" separates digits: the last corner is 10
    };
    for (const Case& c : cases) {
        Parsed p("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 2 2\nv 0 0 0\nv 0 0 0\nv 0 0 0\n"
                 "v 0 0 0\nv 9 9 9\nvt 0 0\nvt 1 0\nvt 1 1\n" +
                 std::string(c.faces));
        ASSERT_NE(p.scene, nullptr) << c.faces << p.error;
        EXPECT_EQ(indices_of(p.mesh()), c.indices) << c.faces;
    }
    Parsed ten("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 2 2\nv 0 0 0\nv 0 0 0\nv 0 0 0\n"
               "v 0 0 0\nv 9 9 9\nf +1 2 1_0\n");
    ASSERT_NE(ten.scene, nullptr) << ten.error;
    EXPECT_EQ(xyz(ten.mesh().vertices->positions[2]), (std::vector<float>{9, 9, 9}));
}

TEST(ObjReader, CornersCarryTheirAttributes) {
    Parsed p("v 1 2 3 0.5 0.25 1\nv 4 5 6\nv 7 8 9\n"
             "vt 0.5 0.75\nvt 1 1 7\n"
             "vn 0 0 1\nvn 0 1 0\n"
             "f 1/1/1 2//2 3/2/1\n");
    ASSERT_NE(p.scene, nullptr) << p.error;
    const FBX_Vertices& v = *p.mesh().vertices;
    ASSERT_EQ(v.positions.size(), 3u);
    EXPECT_EQ(std::vector<float>(v.positions[0].v, v.positions[0].v + 4), (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(std::vector<float>(v.colors[0].v, v.colors[0].v + 4), (std::vector<float>{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(std::vector<float>(v.colors[1].v, v.colors[1].v + 4), (std::vector<float>{0, 0, 0, 1}));
    ASSERT_EQ(v.uvs[0].size(), 3u);
    EXPECT_EQ(v.uvs[0][0].v[0], 0.5f);
    EXPECT_EQ(v.uvs[0][0].v[1], 0.75f);
    EXPECT_EQ(v.uvs[0][1].v[0], 0.0f);  // v//vn has no texture coordinate
    EXPECT_EQ(v.uvs[0][1].v[1], 0.0f);
    EXPECT_EQ(v.uvs[0][2].v[0], 1.0f);
    // Every corner had a normal: the file's normals are kept as they are.
    EXPECT_EQ(std::vector<float>(v.normals[0].v, v.normals[0].v + 4), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(xyz(v.normals[1]), (std::vector<float>{0, 1, 0}));
    EXPECT_TRUE(v.tangents.empty());
    for (int c = 1; c < 4; ++c) EXPECT_TRUE(v.uvs[c].empty());
}

TEST(ObjReader, OneCornerWithoutNormalRecomputesTheMeshNormals) {
    // Two triangles in the z = 0 plane, wound towards +z. The file's normal (1, 0, 0) on
    // the first corner is added to the face normals before normalising.
    Parsed p("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 1 0 0\n"
             "f 1//1 2//1 3//1\nf 1 3 4\n"
             "v 5 5 5\nf 1 2 5\nf 5 5 5\n");  // a zero-area triangle adds nothing
    ASSERT_NE(p.scene, nullptr) << p.error;
    const FBX_Vertices& v = *p.mesh().vertices;
    auto near = [](const FBX_Vector& n, float x, float y, float z) {
        return std::fabs(n.v[0] - x) < 1e-5f && std::fabs(n.v[1] - y) < 1e-5f &&
               std::fabs(n.v[2] - z) < 1e-5f;
    };
    // Vertex 1 (from "3//1", position 3) lies only on triangle 1, with the file normal.
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(near(v.normals[2], h, 0, h));
    // Vertex 4 (position 3 without normal) lies on triangle 2 only.
    EXPECT_TRUE(near(v.normals[4], 0, 0, 1)) << v.normals[4].v[0] << " " << v.normals[4].v[2];
    for (const FBX_Vector& n : v.normals) {
        float length = std::sqrt(n.v[0] * n.v[0] + n.v[1] * n.v[1] + n.v[2] * n.v[2]);
        EXPECT_NEAR(length, 1.0f, 1e-5f);
    }
}

TEST(ObjReader, NumbersInEveryStandardForm) {
    Parsed p("v 0x1.8p1 -inf NaN\nv +1e-50 INFINITY -0x10\nv 1e3 .5 -2.\nf 1 2 3\n");
    ASSERT_NE(p.scene, nullptr) << p.error;
    const FBX_Vertices& v = *p.mesh().vertices;
    EXPECT_EQ(v.positions[0].v[0], 3.0f);
    EXPECT_TRUE(std::isinf(v.positions[0].v[1]) && v.positions[0].v[1] < 0);
    EXPECT_TRUE(std::isnan(v.positions[0].v[2]));
    EXPECT_EQ(v.positions[1].v[0], 0.0f);
    EXPECT_TRUE(std::isinf(v.positions[1].v[1]));
    EXPECT_EQ(v.positions[1].v[2], -16.0f);
    EXPECT_EQ(xyz(v.positions[2]), (std::vector<float>{1000, 0.5f, -2}));
}

TEST(ObjReader, OtherStatementsAreSkipped) {
    Parsed p("# comment\nmtllib a.mtl\nusemtl m\ns off\nvp 1 2\nl 1 2\np 1\n"
             "  \t\r\n\n" + std::string(TRIANGLE) + "vertex 1\nfoo 1 2 3\ngroupie\nf 1 2 3\n");
    ASSERT_NE(p.scene, nullptr) << p.error;
    ASSERT_EQ(p.mesh_count(), 1u);
    EXPECT_EQ(p.mesh().name.view(), "Unnamed");
    EXPECT_EQ(p.mesh().vertices->positions.size(), 3u);
}

// Tab-separated statements are as valid as space-separated ones.
TEST(ObjReader, TabsSeparateStatementsToo) {
    Parsed p("v\t0 0 0\nv\t1 0 0\nv\t0 1 0\nvn\t0 0 1\nf\t1//1 2//1 3//1\n");
    ASSERT_NE(p.scene, nullptr) << p.error;
    EXPECT_EQ(p.mesh().vertices->positions.size(), 3u);
    EXPECT_EQ(xyz(p.mesh().vertices->normals[0]), (std::vector<float>{0, 0, 1}));
}

// An index that names no element (0, or past either end of its list) leaves that
// attribute missing for its corner; the rest of the file is kept and the line is logged.
TEST(ObjReader, BadIndicesLeaveTheirAttributeMissing) {
    testsupport::Log_Capture log;
    Parsed p(std::string(TRIANGLE) + "vt 0.5 0.5\nvn 0 0 1\n"
             "f 1/1/1 2/1/1 3/1/1\n"
             "f 0/1/1 2/2/1 3/1/-2\n"
             "f 1/1/1 -4/1/1 99999999999999999999/1/1\n");
    ASSERT_NE(p.scene, nullptr) << p.error;
    const FBX_Vertices& v = *p.mesh().vertices;
    EXPECT_EQ(p.mesh().indices.size(), 9u);
    ASSERT_EQ(v.positions.size(), 6u);  // three whole corners, then three with a hole each
    const std::vector<float> none = {0, 0, 0, 0};
    EXPECT_EQ(std::vector<float>(v.positions[3].v, v.positions[3].v + 4), none);  // index 0
    EXPECT_EQ(std::vector<float>(v.colors[3].v, v.colors[3].v + 4), none);
    EXPECT_EQ(v.uvs[0][4].v[0], 0.0f);                                        // vt 2 of 1
    EXPECT_EQ(xyz(v.positions[4]), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(xyz(v.positions[5]), (std::vector<float>{0, 1, 0}));            // vn -2 of 1
    EXPECT_TRUE(log.contains("OBJ line 7: index 0 of positions (indices start at 1)")) << log.all();
    EXPECT_TRUE(log.contains("OBJ line 7: index 2 is outside the 1 texture coordinates read so far")) << log.all();
    EXPECT_TRUE(log.contains("OBJ line 7: index -2 is outside the 1 normals read so far")) << log.all();
    EXPECT_TRUE(log.contains("OBJ line 8: index -4 is outside the 3 positions read so far")) << log.all();
    EXPECT_TRUE(log.contains("OBJ line 8: index 1099511627776 is outside the 3 positions")) << log.all();
}

// Files come from outside: every malformed number, index or statement fails the read
// and says on which line and why.
TEST(ObjReader, MalformedFilesFailWithTheLineAndReason) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "no face"},
        {std::string(TRIANGLE), "no face"},
        {"# only a comment\n", "no face"},
        {"v 1 2 3\nv\nf 1 1 1\n", "line 2: \"v\" statement without values"},
        {"v    \n", "line 1: \"v\" statement without values"},
        {"vt\n", "line 1: \"vt\" statement without values"},
        {"v 1 2 3 4 5 6 7\n", "line 1: \"v\" statement with more than 6 values"},
        {"v 1 2 3\nvn 1 x 3\n", "line 2: malformed number \"x\""},
        {"v 1.0abc 2 3\n", "malformed number \"1.0abc\""},
        {"v 1,2,3\n", "malformed number \"1,2,3\""},
        {"v 1-2 3\n", "malformed number \"1-2\""},
        {"v +-1 2 3\n", "malformed number \"+-1\""},
        {"v 1e39 0 0\n", "malformed number \"1e39\""},
        {std::string(TRIANGLE) + "f 1 2 x\n", "unexpected 'x' in a face"},
        {std::string(TRIANGLE) + "f 1 2 3x\n", "unexpected 'x' in a face"},
        {std::string(TRIANGLE) + "vt 0 0\nvn 0 0 1\nf 1/1/1/1 2 3\n", "unexpected '/' in a face"},
        {std::string(TRIANGLE) + "f /1 2 3\n", "face corner without a position index"},
        {std::string(TRIANGLE) + "f 1 2 -\n", "malformed index of positions"},
    };
    for (const Case& c : cases) {
        std::string error;
        FBX_Scene* scene = obj_parse(c.text, error);
        EXPECT_EQ(scene, nullptr) << c.text;
        obj_free(scene);
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "text: " << c.text << "\nerror: " << error << "\nexpected: " << c.message;
    }
}

TEST(ObjReader, FailureAfterSomeMeshesReleasesThem) {
    // Leak checkers see this one: two meshes are made before line 8 fails.
    std::string error;
    FBX_Scene* scene = obj_parse(std::string(TRIANGLE) + "f 1 2 3\ng b\nf 1 2 3\ng c\nf 1 2 9x\n", error);
    EXPECT_EQ(scene, nullptr);
    EXPECT_NE(error.find("line 8"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------
// Files written by another tool

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Exports `source` (a file in a format assimp reads) to OBJ with assimp and parses it.
struct Exported {
    testsupport::Temp_Dir dir;
    std::string text;
    explicit Exported(const std::string& name, const std::string& source, const std::string& options = "") {
        EXPECT_TRUE(testsupport::write_file(dir.file(name), source));
        const std::string out = dir.file("out.obj");
        EXPECT_TRUE(run("assimp export '" + dir.file(name) + "' '" + out + "' " + options))
            << "assimp (Debian package assimp-utils) must be installed";
        text = testsupport::read_file(out);
    }
};

// The unit cube as six quads, in a format that carries no normals.
constexpr const char* CUBE_OFF =
    "OFF\n8 6 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
    "4 0 3 2 1\n4 4 5 6 7\n4 0 1 5 4\n4 1 2 6 5\n4 2 3 7 6\n4 3 0 4 7\n";

TEST(ObjReaderPeer, AssimpQuadsWithNormalIndices) {
    Exported e("cube.off", CUBE_OFF);
    ASSERT_NE(e.text.find("//"), std::string::npos) << e.text;  // the v//vn form
    Parsed p(e.text);
    ASSERT_NE(p.scene, nullptr) << p.error << "\n" << e.text;
    size_t triangles = 0;
    std::set<std::vector<float>> corners;
    for (const FBX_Mesh& mesh : p.scene->models[0].meshes) {
        triangles += mesh.indices.size() / 3;
        for (uint32_t i : mesh.indices) {
            corners.insert(xyz(mesh.vertices->positions[i]));
            EXPECT_EQ(mesh.vertices->uvs[0][i].v[0], 0.0f);
        }
    }
    EXPECT_EQ(triangles, 12u);  // six quads, each a fan of two
    EXPECT_EQ(corners.size(), 8u);
    for (const std::vector<float>& c : corners)
        for (float x : c) EXPECT_TRUE(x == 0 || x == 1);
}

TEST(ObjReaderPeer, AssimpTrianglesWithTextureCoordinates) {
    // Our own text with negative indices and no normals goes in; assimp writes it out
    // with its own index forms.
    Exported e("in.obj",
               "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
               "f -4/-4 -3/-3 -2/-2 -1/-1\n",
               "-tri -gn");
    ASSERT_NE(e.text.find("vt "), std::string::npos) << e.text;
    Parsed p(e.text);
    ASSERT_NE(p.scene, nullptr) << p.error << "\n" << e.text;
    ASSERT_EQ(p.mesh_count(), 1u);
    const FBX_Mesh& mesh = p.mesh();
    ASSERT_EQ(mesh.indices.size(), 6u);
    for (uint32_t i : mesh.indices) {
        const FBX_Vector& pos = mesh.vertices->positions[i];
        const FBX_Float2& uv = mesh.vertices->uvs[0][i];
        EXPECT_EQ(uv.v[0] * 2, pos.v[0]);  // the texture follows the position
        EXPECT_EQ(uv.v[1] * 2, pos.v[1]);
        EXPECT_NEAR(std::fabs(mesh.vertices->normals[i].v[2]), 1.0f, 1e-5f);
    }
}

TEST(ObjReaderPeer, HandWrittenFixtureWithNegativeIndicesAndNoNormals) {
    const std::string text = testsupport::read_file(std::string(FUMO_TEST_DATA_DIR) + "/obj_negative_quads.obj");
    ASSERT_FALSE(text.empty());
    Parsed p(text);
    ASSERT_NE(p.scene, nullptr) << p.error;
    ASSERT_EQ(p.mesh_count(), 2u);
    EXPECT_EQ(p.mesh(0).name.view(), "floor");
    EXPECT_EQ(p.mesh(1).name.view(), "wall");
    EXPECT_EQ(indices_of(p.mesh(0)), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(indices_of(p.mesh(1)), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    // No normals in the file: generated from the faces (floor up, wall towards -y).
    for (const FBX_Vector& n : p.mesh(0).vertices->normals.span()) EXPECT_EQ(xyz(n), (std::vector<float>{0, 0, 1}));
    for (const FBX_Vector& n : p.mesh(1).vertices->normals.span()) EXPECT_EQ(xyz(n), (std::vector<float>{0, -1, 0}));
    EXPECT_EQ(xyz(p.mesh(1).vertices->positions[2]), (std::vector<float>{1, 0, 1}));
}

}  // namespace
}  // namespace assetry
