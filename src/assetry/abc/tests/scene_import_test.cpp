/*
 * Checks abc_import_scene on archives built with Scene_Builder and on one made by the library's
 * Writer. Cases cover de-indexing by attribute scope, Y-up to Z-up conversion, transform stacks
 * and inheritance, takes from cyclic and acyclic time samplings, and camera lenses. They also
 * cover the errors and warnings logged for meshes, attributes and transforms the import leaves
 * out. Helpers default to constant properties on time sampling 0, so a test opts into change per
 * frame with its own sampling table. Log_Capture records each case's log for the message checks.
 */
#include "assetry/abc/scene_import.h"

#include <gtest/gtest.h>

#include <cmath>

#include "assetry/abc/reader.h"
#include "assetry/abc/writer.h"
#include "memory_file.h"
#include "scene_builder.h"
#include "testsupport/log_capture.h"

namespace {

using namespace alembic;
using namespace alembic_test;
using assetry::FBX_Mesh;
using assetry::FBX_Scene;
using assetry::FBX_Vector;
using runtime::Log_Level;
using testsupport::Log_Capture;
using POD = Plain_Old_Data_Type;

// Imported scenes are freed through abc_free_scene when a Scene_Ptr goes out of scope or is
// reassigned, as the indexed-attribute test does.
struct Scene_Deleter {
    void operator()(FBX_Scene* s) const { abc_free_scene(s); }
};
using Scene_Ptr = std::unique_ptr<FBX_Scene, Scene_Deleter>;

// frame_rate 0 is the default; the acyclic test shows that 0 lets the rate come from the stored
// times, while 30 is used as given.
Scene_Ptr import(const std::vector<uint8_t>& file, double frame_rate = 0) {
    return Scene_Ptr(abc_import_scene(file, frame_rate));
}

const std::vector<Test_Time_Sampling> only_sampling_0 = {{1, 1.0, {1.0 / 24}}};
// three_frames adds sampling 1: three samples starting at 1/24 and 1/24 apart, which the animation
// test reads as frames at 1/24, 2/24 and 3/24.
const std::vector<Test_Time_Sampling> three_frames = {{1, 1.0, {1.0 / 24}}, {3, 1.0 / 24, {1.0 / 24}}};

// By default the property is constant on sampling 0, so one stored sample stands for every sample
// its header counts.
Test_Property array(std::string name, POD pod, uint8_t extent, std::vector<std::vector<uint8_t>> samples,
                    std::string metadata = "", bool constant = true, uint32_t time_sampling = 0) {
    return {.name = std::move(name),
            .type = Property_Type::Array,
            .data_type = {pod, extent},
            .metadata = std::move(metadata),
            .time_sampling = time_sampling,
            .constant = constant,
            .samples = std::move(samples)};
}

Test_Property scalar(std::string name, POD pod, uint8_t extent, std::vector<std::vector<uint8_t>> samples,
                     bool constant = true, uint32_t time_sampling = 0) {
    return {.name = std::move(name),
            .type = Property_Type::Scalar,
            .data_type = {pod, extent},
            .time_sampling = time_sampling,
            .constant = constant,
            .samples = std::move(samples)};
}

// A compound keeps Test_Property's default type, Compound.
Test_Property compound(std::string name, std::vector<Test_Property> children) {
    return {.name = std::move(name), .properties = std::move(children)};
}

// A Y-up quad lying flat and facing up, wound clockwise as Alembic stores front faces.
const std::vector<uint8_t> quad_points = values<float>({0, 0, 0, 1, 0, 0, 1, 0, -1, 0, 0, -1});

// The importer looks for the geometry under .geom; without it the mesh fails with the '.geom'
// error tested below.
Test_Object poly_mesh(std::string name, std::vector<Test_Property> geom) {
    return {.name = std::move(name),
            .metadata = "schema=AbcGeom_PolyMesh_v1;schemaObjTitle=AbcGeom_PolyMesh_v1:.geom",
            .properties = {compound(".geom", std::move(geom))}};
}

// Extra properties go after P, so tests can add normals and colours, or overwrite one of the three
// by name.
std::vector<Test_Property> quad_geom(std::vector<Test_Property> extra = {}) {
    std::vector<Test_Property> geom = {
        array(".faceCounts", POD::Int32, 1, {values<int32_t>({4})}),
        array(".faceIndices", POD::Int32, 1, {values<int32_t>({0, 3, 2, 1})}),
        array("P", POD::Float32, 3, {quad_points}),
    };
    geom.insert(geom.end(), extra.begin(), extra.end());
    return geom;
}

Test_Object xform(std::string name, std::vector<uint8_t> ops, std::vector<std::vector<uint8_t>> vals,
                  uint8_t extent, std::vector<Test_Object> children, bool constant = true, uint32_t ts = 0) {
    return {.name = std::move(name),
            .metadata = "schema=AbcGeom_Xform_v3",
            .properties = {compound(".xform", {scalar(".ops", POD::Uint8, uint8_t(ops.size()), {ops}),
                                               scalar(".vals", POD::Float64, extent, std::move(vals), constant, ts)})},
            .children = std::move(children)};
}

// The objects go under an unnamed top object.
std::vector<uint8_t> archive_of(std::vector<Test_Object> children,
                                const std::vector<Test_Time_Sampling>& samplings = only_sampling_0) {
    return Scene_Builder().build({.children = std::move(children)}, samplings);
}

// Checks all four components within 1e-5 and names the vector and component on failure.
void expect_vector(const FBX_Vector& v, std::array<float, 4> expected, const std::string& what) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(v.v[k], expected[k], 1e-5) << what << " component " << k;
}

// Without normals or colours, the quad gets flat normals and white and loses its index list: each
// of its 6 triangle corners becomes its own vertex.
TEST(AlembicSceneImport, StaticQuadWithoutAttributesIsDeindexedWithFlatNormals) {
    Scene_Ptr scene = import(archive_of(
        {xform("place", {0x10}, {values<double>({1, 2, 3})}, 3, {poly_mesh("quad", quad_geom())})}));
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->animations.empty());
    EXPECT_TRUE(scene->cameras.empty());
    EXPECT_TRUE(scene->lights.empty());
    ASSERT_EQ(scene->models.size(), 1u);
    EXPECT_EQ(scene->models[0].skeleton, nullptr);
    ASSERT_EQ(scene->models[0].meshes.size(), 1u);
    const FBX_Mesh& mesh = scene->models[0].meshes[0];
    EXPECT_EQ(mesh.name.view(), "quad");
    EXPECT_TRUE(mesh.indices.empty());
    EXPECT_TRUE(mesh.keyframe_animations.empty());
    EXPECT_TRUE(mesh.vertex_animations.empty());
    ASSERT_NE(mesh.vertices, nullptr);
    // Triangles (c, b, a) and (d, c, a) of the face (a, b, c, d) = (0, 3, 2, 1), in Z-up.
    const std::array<float, 4> expected[6] = {{1, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1},
                                              {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 0, 0, 1}};
    // Y-up points map to Z-up as (x, -z, y). Quad point 2 at (1, 0, -1) becomes (1, 1, 0), the
    // first corner expected.
    ASSERT_EQ(mesh.vertices->positions.size(), 6u);
    ASSERT_EQ(mesh.vertices->normals.size(), 6u);
    ASSERT_EQ(mesh.vertices->colors.size(), 6u);
    for (int c = 0; c < 6; ++c) {
        expect_vector(mesh.vertices->positions[c], expected[c], "position");
        expect_vector(mesh.vertices->normals[c], {0, 0, 1, 0}, "normal");
        expect_vector(mesh.vertices->colors[c], {1, 1, 1, 1}, "colour");
    }
    // The parent's (1, 2, 3) maps by the same rule to (1, -3, 2).
    expect_vector(mesh.transform.translation, {1, -3, 2, 1}, "translation");
    expect_vector(mesh.transform.rotation, {0, 0, 0, 1}, "rotation");
    // The scale's fourth component is 0 here, while a mesh with no parent transform reports 1
    // (next test).
    expect_vector(mesh.transform.scale, {1, 1, 1, 0}, "scale");
}

TEST(AlembicSceneImport, PerVertexNormalsAndColoursKeepTheMeshIndexed) {
    std::vector<uint8_t> normals = values<float>({0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0});
    std::vector<uint8_t> colours = values<uint8_t>({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    // Per-vertex normals (geoScope=var is accepted like vtx) and colours nested two compounds deep
    // under .arbGeomParams keep one value per vertex. The mesh therefore keeps 4 vertices and an
    // index list.
    Scene_Ptr scene = import(archive_of({poly_mesh(
        "quad", quad_geom({array("N", POD::Float32, 3, {normals}, "geoScope=var"),
                           compound(".arbGeomParams",
                                    {compound("nested", {array("Cd", POD::Uint8, 3, {colours},
                                                               "interpretation=rgb;geoScope=vtx")})})}))}));
    ASSERT_TRUE(scene);
    const FBX_Mesh& mesh = scene->models[0].meshes[0];
    ASSERT_EQ(mesh.indices.size(), 6u);
    // The same triangles (c, b, a) and (d, c, a) as the static test, now as vertex indices.
    const uint32_t indices[6] = {2, 3, 0, 1, 2, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mesh.indices[i], indices[i]);
    ASSERT_EQ(mesh.vertices->positions.size(), 4u);
    expect_vector(mesh.vertices->positions[2], {1, 1, 0, 1}, "position");
    // Normal (0, 1, 0) in Y-up is (0, 0, 1) in Z-up. An 8-bit 255 reads as 1, and rgb colours get
    // alpha 1.
    expect_vector(mesh.vertices->normals[3], {0, 0, 1, 0}, "normal");
    expect_vector(mesh.vertices->colors[0], {1, 0, 0, 1}, "colour");
    expect_vector(mesh.vertices->colors[3], {1, 1, 1, 1}, "colour");
    // No parent transform: identity.
    expect_vector(mesh.transform.translation, {0, 0, 0, 1}, "translation");
    expect_vector(mesh.transform.scale, {1, 1, 1, 1}, "scale");
}

TEST(AlembicSceneImport, PerCornerAttributesFollowTheFaceCorners) {
    // Normal and colour of face corner q carry q in their first component.
    std::vector<uint8_t> normals = values<float>({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0});
    // As asserted below, the half-precision colour of corner q reads as (q * 0.25, 1, 0, 1).
    std::vector<uint8_t> colours = values<uint16_t>({0x0000, 0x3C00, 0, 0x3C00, 0x3400, 0x3C00, 0, 0x3C00,
                                                     0x3800, 0x3C00, 0, 0x3C00, 0x3A00, 0x3C00, 0, 0x3C00});
    Scene_Ptr scene = import(archive_of({poly_mesh(
        "quad", quad_geom({array("N", POD::Float32, 3, {normals}, "geoScope=fvr"),
                           compound(".arbGeomParams", {array("rgba", POD::Float16, 4, {colours},
                                                             "geoScope=fvr;interpretation=rgba")})}))}));
    ASSERT_TRUE(scene);
    const FBX_Mesh& mesh = scene->models[0].meshes[0];
    // Per-corner values can differ for the same vertex, so the mesh is de-indexed.
    EXPECT_TRUE(mesh.indices.empty());
    // Face corners a to d are 0 to 3, so triangles (c, b, a) and (d, c, a) visit corners 2, 1, 0,
    // 3, 2, 0.
    const int corner[6] = {2, 1, 0, 3, 2, 0};
    for (int c = 0; c < 6; ++c) {
        expect_vector(mesh.vertices->normals[c], {float(corner[c]), 0, 0, 0}, "normal");
        expect_vector(mesh.vertices->colors[c], {corner[c] * 0.25f, 1, 0, 1}, "colour");
    }
}

// An indexed attribute as exporters store it: a compound of the values and, per entry
// of its scope, the index of the value it takes.
Test_Property indexed(std::string name, std::string metadata, Test_Property values, std::vector<uint32_t> indices) {
    // The values child is always renamed .vals. The indices are stored as raw Uint32 bytes, one
    // per entry of the scope.
    values.name = ".vals";
    std::vector<uint8_t> index_bytes(indices.size() * 4);
    std::memcpy(index_bytes.data(), indices.data(), index_bytes.size());
    return {.name = std::move(name),
            .metadata = std::move(metadata),
            .properties = {std::move(values), array(".indices", POD::Uint32, 1, {index_bytes})}};
}

TEST(AlembicSceneImport, IndexedNormalsAndColoursAreExpandedThroughTheirIndices) {
    // Normals per face corner (scope given on the values only): up for odd corners,
    // down for even ones. Colours per vertex (interpretation on the values only): red
    // for vertices 0 and 3, blue for 1 and 2.
    Test_Property normals = indexed("N", "isGeomParam=true",
                                    array("", POD::Float32, 3, {values<float>({0, 1, 0, 0, -1, 0})},
                                          "geoScope=fvr;interpretation=normal"),
                                    {1, 0, 1, 0});
    Test_Property colours = indexed("Cd", "geoScope=vtx;isGeomParam=true",
                                    array("", POD::Float32, 3, {values<float>({1, 0, 0, 0, 0, 1})},
                                          "interpretation=rgb"),
                                    {0, 1, 1, 0});
    Scene_Ptr scene = import(
        archive_of({poly_mesh("quad", quad_geom({normals, compound(".arbGeomParams", {colours})}))}));
    ASSERT_TRUE(scene);
    const FBX_Mesh& mesh = scene->models[0].meshes[0];
    ASSERT_EQ(mesh.vertices->normals.size(), 6u);
    const int corner[6] = {2, 1, 0, 3, 2, 0};
    // The vertex each triangle corner uses, from face (0, 3, 2, 1).
    const int vertex[6] = {2, 3, 0, 1, 2, 0};
    for (int c = 0; c < 6; ++c) {
        expect_vector(mesh.vertices->normals[c], {0, 0, corner[c] % 2 == 1 ? 1.0f : -1.0f, 0}, "normal");
        const bool red = vertex[c] == 0 || vertex[c] == 3;
        expect_vector(mesh.vertices->colors[c], {red ? 1.0f : 0, 0, red ? 0 : 1.0f, 1}, "colour");
    }

    // Normals per vertex too: the mesh stays indexed, one expanded value per vertex.
    normals.properties[0].metadata = "geoScope=vtx";
    // The same four indices now pick per vertex: vertex 0 down, vertex 1 up, and so on.
    scene = import(archive_of({poly_mesh("quad", quad_geom({normals, compound(".arbGeomParams", {colours})}))}));
    ASSERT_TRUE(scene);
    const FBX_Mesh& indexed_mesh = scene->models[0].meshes[0];
    ASSERT_EQ(indexed_mesh.indices.size(), 6u);
    ASSERT_EQ(indexed_mesh.vertices->normals.size(), 4u);
    for (int v = 0; v < 4; ++v) {
        expect_vector(indexed_mesh.vertices->normals[v], {0, 0, v % 2 == 1 ? 1.0f : -1.0f, 0}, "vertex normal");
        const bool red = v == 0 || v == 3;
        expect_vector(indexed_mesh.vertices->colors[v], {red ? 1.0f : 0, 0, red ? 0 : 1.0f, 1}, "vertex colour");
    }
}

// Sampling 1 gives samples at 1/24, 2/24 and 3/24. The take ends at 4/24, the last sample plus one
// frame, and runs at 24 fps from the 1/24 step.
TEST(AlembicSceneImport, AnimatedMeshAndTransformsBecomeTakes) {
    std::vector<std::vector<uint8_t>> frames, moves;
    for (float f = 0; f < 3; ++f) {
        frames.push_back(values<float>({f, 0, 0, f + 1, 0, 0, f + 1, 0, -1, f, 0, -1}));
        moves.push_back(values<double>({0, double(f), 0}));
    }
    std::vector<Test_Property> geom = {
        array(".faceCounts", POD::Int32, 1, {values<int32_t>({4}), {}, {}}),
        array(".faceIndices", POD::Int32, 1, {values<int32_t>({0, 3, 2, 1}), {}, {}}),
        array("P", POD::Float32, 3, frames, "", false, 1),
    };
    Scene_Ptr scene = import(
        archive_of({xform("move", {0x10}, moves, 3, {poly_mesh("wave", geom)}, false, 1)}, three_frames));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->animations.size(), 1u);
    const assetry::FBX_Animation& take = scene->animations[0];
    EXPECT_EQ(take.name.view(), "animation1");
    EXPECT_FLOAT_EQ(take.frame_rate, 24);
    EXPECT_EQ(take.frame_count, 3u);
    EXPECT_FLOAT_EQ(take.time_range.beg, 1.0f / 24);
    EXPECT_FLOAT_EQ(take.time_range.end, 4.0f / 24);
    EXPECT_FLOAT_EQ(take.duration, 3.0f / 24);

    const FBX_Mesh& mesh = scene->models[0].meshes[0];
    ASSERT_EQ(mesh.vertex_animations.size(), 1u);
    EXPECT_EQ(mesh.vertex_animations[0].id, 0u);
    ASSERT_EQ(mesh.vertex_animations[0].frames.size(), 3u);
    // The mesh's vertices point at frame 0 of its vertex animation rather than at a separate set.
    EXPECT_EQ(mesh.vertices, &mesh.vertex_animations[0].frames[0]);
    // De-indexed corner 2 is vertex 0, which sits at (f, 0, 0) in frame f.
    for (int f = 0; f < 3; ++f)
        expect_vector(mesh.vertex_animations[0].frames[f].positions[2], {float(f), 0, 0, 1}, "moved corner");
    // Several placements: identity transform and one keyframe per matrix.
    expect_vector(mesh.transform.translation, {0, 0, 0, 1}, "translation");
    ASSERT_EQ(mesh.keyframe_animations.size(), 1u);
    ASSERT_EQ(mesh.keyframe_animations[0].frames.size(), 3u);
    for (int f = 0; f < 3; ++f)
        expect_vector(mesh.keyframe_animations[0].frames[f].translation, {0, 0, float(f), 1}, "keyframe");
}

// With acyclic sampling the range runs from the first stored time 0 to the last, 0.35, without the
// extra frame a cyclic take adds.
TEST(AlembicSceneImport, AcyclicSamplingTakesItsRangeFromTheStoredTimes) {
    const std::vector<Test_Time_Sampling> acyclic = {{1, 1.0, {1.0 / 24}},
                                                     {3, acyclic_time_per_cycle, {0, 0.1, 0.35}}};
    struct Case {
        double asked_rate;
        float frame_rate;
    };
    // Steps 0.1 and 0.25: the median step is 0.175.
    for (const Case& c : {Case{0, float(1 / 0.175)}, Case{30, 30}}) {
        Scene_Ptr scene = import(archive_of({poly_mesh("m", quad_geom())}, acyclic), c.asked_rate);
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->animations.size(), 1u);
        const assetry::FBX_Animation& take = scene->animations[0];
        EXPECT_FLOAT_EQ(take.frame_rate, c.frame_rate) << c.asked_rate;
        EXPECT_EQ(take.frame_count, 3u);
        EXPECT_FLOAT_EQ(take.time_range.beg, 0);
        EXPECT_FLOAT_EQ(take.time_range.end, 0.35f);
        EXPECT_FLOAT_EQ(take.duration, 0.35f);
    }
}

// Apertures in cm become film sizes in mm (3.6 becomes 36, 2.4 becomes 24). Near 0.1 and far 1e5
// come back as 0.001 and 1000.
TEST(AlembicSceneImport, CameraLensAndPlacement) {
    std::vector<double> core(16, 0);
    core[0] = 35;      // focal length, mm
    core[1] = 3.6;     // horizontal aperture, cm
    core[3] = 2.4;     // vertical aperture, cm
    core[14] = 0.1;    // near, cm
    core[15] = 1e5;    // far, cm
    std::vector<uint8_t> core_bytes(128);
    std::memcpy(core_bytes.data(), core.data(), 128);
    Test_Object camera{.name = "cam",
                       .metadata = "schema=AbcGeom_Camera_v1",
                       .properties = {compound(".geom", {scalar(".core", POD::Float64, 16, {core_bytes})})}};
    Scene_Ptr scene =
        import(archive_of({xform("rig", {0x10}, {values<double>({1, 2, 3})}, 3, {camera})}, three_frames));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->cameras.size(), 1u);
    const assetry::FBX_Camera& c = scene->cameras[0];
    EXPECT_EQ(c.name.view(), "cam");
    EXPECT_FLOAT_EQ(c.film_width, 36);
    EXPECT_FLOAT_EQ(c.film_height, 24);
    // Horizontal field of view in degrees: 2 * atan(36 / (2 * 35)).
    EXPECT_NEAR(c.field_of_view, 2 * std::atan2(36.0, 70.0) * 180 / M_PI, 1e-4);
    EXPECT_FLOAT_EQ(c.near_plane, 0.001f);
    EXPECT_FLOAT_EQ(c.far_plane, 1000);
    expect_vector(c.transform.translation, {1, -3, 2, 1}, "translation");
    expect_vector(c.transform.rotation, {0.5f, 0.5f, 0.5f, 0.5f}, "rotation");
    // One take: one frame of placement and field of view.
    ASSERT_EQ(c.animations.size(), 1u);
    // Each camera frame is a pair: the placement, then the field of view in the first component.
    ASSERT_EQ(c.animations[0].frames.size(), 2u);
    expect_vector(c.animations[0].frames[0].translation, {1, -3, 2, 1}, "frame placement");
    expect_vector(c.animations[0].frames[1].translation, {c.field_of_view, 0, 0, 0}, "frame field of view");
}

TEST(AlembicSceneImport, TransformStacksCombineAlongTheParentChain) {
    // Parent: rotate 90 degrees about Y; child: translate (1, 0, 0) then scale 2.
    Test_Object mesh = poly_mesh("m", quad_geom());
    // Extent 6 gives the child's two ops their six values, three each.
    Test_Object child = xform("child", {0x10, 0x00}, {values<double>({1, 0, 0, 2, 2, 2})}, 6, {mesh});
    Scene_Ptr scene = import(archive_of({xform("parent", {0x50}, {values<double>({90})}, 1, {child})}));
    ASSERT_TRUE(scene);
    const FBX_Mesh& m = scene->models[0].meshes[0];
    // The child's translation (1, 0, 0) turned by the parent about Y lands on (0, 0, -1):
    // in Z-up (0, 1, 0).
    expect_vector(m.transform.translation, {0, 1, 0, 1}, "translation");
    expect_vector(m.transform.scale, {2, 2, 2, 0}, "scale");
    // Rotation about Alembic's Y is rotation about Z-up's Z: (0, 0, sin 45, cos 45).
    const float h = std::sqrt(0.5f);
    expect_vector(m.transform.rotation, {0, 0, h, h}, "rotation");
}

// Each broken mesh sits beside a good one. The import keeps the good mesh, logs the broken one's
// reason as an error, and warns with the count left out.
TEST(AlembicSceneImport, MeshesThatCannotBeReadAreSkippedWithTheirReason) {
    struct Case {
        const char* what;
        Test_Object mesh;
        const char* message;
    };
    // without drops one of the three quad properties; replaced swaps in a property of the same
    // name.
    auto without = [](std::string name) {
        std::vector<Test_Property> geom = quad_geom();
        std::erase_if(geom, [&](const Test_Property& p) { return p.name == name; });
        return geom;
    };
    auto replaced = [](Test_Property p) {
        std::vector<Test_Property> geom = quad_geom();
        for (Test_Property& q : geom)
            if (q.name == p.name) q = p;
        return geom;
    };
    const Case cases[] = {
        {"no .geom", {.name = "m", .metadata = "schema=AbcGeom_PolyMesh_v1"},
         "Mesh object missing '.geom' compound property"},
        {"no face counts", poly_mesh("m", without(".faceCounts")), "'.geom' missing '.faceCounts' array property"},
        {"no positions", poly_mesh("m", without("P")), "'.geom' missing 'P' array property"},
        {"Uint32 face indices",
         poly_mesh("m", replaced(array(".faceIndices", POD::Uint32, 1, {values<uint32_t>({0, 3, 2, 1})}))),
         "Unsupported mesh face indices data type: Uint32"},
        {"positions of extent 2", poly_mesh("m", replaced(array("P", POD::Float32, 2, {values<float>({0, 0})}))),
         "Unsupported mesh positions extent: 2"},
        {"positions of another sample count",
         poly_mesh("m", replaced(array("P", POD::Float32, 3, {quad_points, quad_points}))),
         "Mesh face counts and positions samples do not match in size: 1 != 2"},
        {"negative face count", poly_mesh("m", replaced(array(".faceCounts", POD::Int32, 1, {values<int32_t>({-4})}))),
         "Mesh face 0 has a negative corner count -4"},
        {"more corners than indices",
         poly_mesh("m", replaced(array(".faceCounts", POD::Int32, 1, {values<int32_t>({3, 3})}))),
         "Mesh faces need more than the 4 face indices stored"},
        {"index outside the positions",
         poly_mesh("m", replaced(array(".faceIndices", POD::Int32, 1, {values<int32_t>({0, 7, 2, 1})}))),
         "Mesh face index 7 is outside the 4 positions"},
        {"negative index",
         poly_mesh("m", replaced(array(".faceIndices", POD::Int32, 1, {values<int32_t>({0, 3, -2, 1})}))),
         "Mesh face index -2 is outside the 4 positions"},
    };
    for (const Case& c : cases) {
        Log_Capture log;
        Scene_Ptr scene = import(archive_of({c.mesh, poly_mesh("good", quad_geom())}));
        ASSERT_TRUE(scene) << c.what;
        ASSERT_EQ(scene->models[0].meshes.size(), 1u) << c.what;
        EXPECT_EQ(scene->models[0].meshes[0].name.view(), "good") << c.what;
        EXPECT_TRUE(log.has(Log_Level::Error, c.message)) << c.what;
        EXPECT_TRUE(log.has(Log_Level::Warning, "1 of the 2 meshes of the Alembic archive cannot be read and are left out"))
            << c.what;

        // Alone, the mesh that cannot be read fails the import: it is no empty scene.
        Log_Capture alone_log;
        // Alone, the broken mesh leaves nothing readable, so the import returns null.
        EXPECT_FALSE(import(archive_of({c.mesh}))) << c.what;
        EXPECT_TRUE(alone_log.has(Log_Level::Error, "None of the 1 meshes of the Alembic archive can be read")) << c.what;
    }
}

// Each case must still yield the plain quad: flat normals, white colours and an identity
// placement.
TEST(AlembicSceneImport, UnusableAttributesAndTransformsAreDroppedWithAWarning) {
    struct Case {
        const char* what;
        std::vector<Test_Object> objects;
        const char* message;
    };
    auto geom_with = [](Test_Property extra) { return quad_geom({std::move(extra)}); };
    std::vector<uint8_t> three_normals = values<float>({0, 1, 0, 0, 1, 0, 0, 1, 0});
    std::vector<uint8_t> four_normals = values<float>({0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0});
    const Case cases[] = {
        {"normals of unknown scope",
         {poly_mesh("m", geom_with(array("N", POD::Float32, 3, {four_normals}, "geoScope=uni")))},
         "Unsupported mesh normals geoScope 'uni'. Ignoring normals..."},
        {"normals without scope", {poly_mesh("m", geom_with(array("N", POD::Float32, 3, {four_normals})))},
         "Unsupported mesh normals geoScope ''. Ignoring normals..."},
        {"too few normals",
         {poly_mesh("m", geom_with(array("N", POD::Float32, 3, {three_normals}, "geoScope=vtx")))},
         "Mesh normals hold 3 values where 4 are needed. Ignoring normals..."},
        {"Float64 colours",
         {poly_mesh("m", geom_with(compound(".arbGeomParams",
                                            {array("c", POD::Float64, 3, {std::vector<uint8_t>(96)},
                                                   "interpretation=rgb;geoScope=vtx")})))},
         "Unsupported mesh colors data type: Float64. Ignoring colors..."},
        {"indexed normals pointing past their values",
         {poly_mesh("m", geom_with(indexed("N", "geoScope=vtx",
                                           array("", POD::Float32, 3, {values<float>({0, 1, 0, 0, 1, 0})}),
                                           {0, 1, 2, 0})))},
         "Mesh normals index 2 is outside the 2 values stored. Ignoring normals..."},
        {"indexed normals without indices",
         {poly_mesh("m", geom_with(Test_Property{
                             .name = "N",
                             .metadata = "geoScope=vtx",
                             .properties = {array(".vals", POD::Float32, 3, {four_normals})}}))},
         "Mesh normals have '.vals' but no '.indices' array. Ignoring normals..."},
        {"transform short of values",
         {xform("x", {0x10}, {values<double>({1, 2})}, 2, {poly_mesh("m", quad_geom())})},
         "Alembic transform sample 0 needs more values than its 16 bytes hold; ignoring the transform"},
    };
    for (const Case& c : cases) {
        Log_Capture log;
        Scene_Ptr scene = import(archive_of(c.objects));
        ASSERT_TRUE(scene) << c.what;
        ASSERT_EQ(scene->models[0].meshes.size(), 1u) << c.what;
        const FBX_Mesh& mesh = scene->models[0].meshes[0];
        EXPECT_TRUE(mesh.indices.empty()) << c.what;  // flat normals and white: de-indexed
        expect_vector(mesh.vertices->normals[0], {0, 0, 1, 0}, c.what);
        expect_vector(mesh.vertices->colors[0], {1, 1, 1, 1}, c.what);
        expect_vector(mesh.transform.translation, {0, 0, 0, 1}, c.what);
        EXPECT_TRUE(log.has(Log_Level::Warning, c.message)) << c.what;
    }
}

// The parent translates by (5, 0, 0) and the own transform by (1, 2, 3). Inheriting gives (6, 2,
// 3), or (6, -3, 2) in Z-up; not inheriting drops the parent's 5.
TEST(AlembicSceneImport, TransformThatDoesNotInheritIgnoresItsParent) {
    struct Case {
        const char* what;
        std::vector<Test_Property> xform;  // of the mesh's own transform object
        std::array<float, 4> translation;
    };
    auto inherits = [](uint8_t flag) { return scalar(".inherits", POD::Boolean, 1, {values<uint8_t>({flag})}); };
    const Test_Property ops = scalar(".ops", POD::Uint8, 1, {values<uint8_t>({0x10})});
    const Test_Property vals = scalar(".vals", POD::Float64, 3, {values<double>({1, 2, 3})});
    // With .inherits false and no .ops or .vals, the mesh lands at the origin despite the parent.
    const Case cases[] = {
        {"inherits", {ops, vals, inherits(1)}, {6, -3, 2, 1}},
        {"does not inherit", {ops, vals, inherits(0)}, {1, -3, 2, 1}},
        {"identity that does not inherit", {inherits(0)}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Test_Object own{.name = "own",
                        .metadata = "schema=AbcGeom_Xform_v3",
                        .properties = {compound(".xform", c.xform)},
                        .children = {poly_mesh("m", quad_geom())}};
        Scene_Ptr scene = import(archive_of({xform("parent", {0x10}, {values<double>({5, 0, 0})}, 3, {own})}));
        ASSERT_TRUE(scene) << c.what;
        expect_vector(scene->models[0].meshes[0].transform.translation, c.translation, c.what);
    }
}

// The parent has 2 samples and the child 3, so the lists cannot be paired: a warning is logged and
// the child's 3 keyframes are used alone.
TEST(AlembicSceneImport, NonCongruentTransformListsKeepTheChildsOwn) {
    std::vector<std::vector<uint8_t>> two = {values<double>({1, 0, 0}), values<double>({2, 0, 0})};
    std::vector<std::vector<uint8_t>> three = {values<double>({0, 1, 0}), values<double>({0, 2, 0}),
                                               values<double>({0, 3, 0})};
    Test_Object child = xform("child", {0x10}, three, 3, {poly_mesh("m", quad_geom())}, false, 1);
    Log_Capture log;
    Scene_Ptr scene = import(archive_of({xform("parent", {0x10}, two, 3, {child}, false, 1)}, three_frames));
    ASSERT_TRUE(scene);
    EXPECT_TRUE(log.has(Log_Level::Warning,
                        "Alembic Cameras Global Transform Read: parent and child transform lengths are "
                        "non-congruent: parent 2 != child 3"));
    const FBX_Mesh& mesh = scene->models[0].meshes[0];
    ASSERT_EQ(mesh.keyframe_animations.size(), 1u);
    ASSERT_EQ(mesh.keyframe_animations[0].frames.size(), 3u);
    // The child's third sample (0, 3, 0), in Z-up.
    expect_vector(mesh.keyframe_animations[0].frames[2].translation, {0, 0, 3, 1}, "child's own");
}

// 64 bytes of 'x' are not an Ogawa archive. stderr is captured and discarded so the loader's
// output stays out of the test log.
TEST(AlembicSceneImport, ArchiveThatDoesNotLoadFailsTheRead) {
    Log_Capture log;
    std::vector<uint8_t> not_an_archive(64, 'x');
    testing::internal::CaptureStderr();
    EXPECT_FALSE(import(not_an_archive));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.has(Log_Level::Error, "Failed to load Ogawa archive Unsupported_Format"));
}

// ---- an archive our own writer made ----

TEST(AlembicSceneImport, ReadsMeshCameraAndTransformsWrittenByOurWriter) {
    // Builds a similar scene through the Writer API. The object headers are written and set as top
    // before any sample, and the bytes are imported only after writer_destroy.
    Memory_File file;
    Writer w;
    ASSERT_TRUE(writer_init(&w, file.target(), 24, 2));
    auto prop = [&w](std::string_view name, Property_Type type, Data_Type dt, uint32_t ts, uint32_t count,
                     std::span<const std::span<const uint8_t>> samples = {},
                     std::span<const Writer_Metadata_Entry> md = {}) {
        return writer_add_prop(&w, {.name = name,
                                    .type = type,
                                    .data_type = dt,
                                    .metadata = md,
                                    .time_sampling_index = ts,
                                    .next_sample_index = count,
                                    .samples = samples});
    };
    const Writer_Metadata_Entry xform_md[] = {{"schema", "AbcGeom_Xform_v3"}};
    const Writer_Metadata_Entry mesh_md[] = {{"schema", "AbcGeom_PolyMesh_v1"}};
    const Writer_Metadata_Entry camera_md[] = {{"schema", "AbcGeom_Camera_v1"}};
    Writer_Object* top = writer_add_obj(&w, "", {});
    Writer_Object* rig = writer_add_obj(&w, "rig", xform_md);
    Writer_Object* tri = writer_add_obj(&w, "tri", mesh_md);
    Writer_Object* cam = writer_add_obj(&w, "cam", camera_md);
    writer_obj_add_child(top, rig);
    writer_obj_add_child(rig, tri);
    writer_obj_add_child(rig, cam);

    // The last four values hold translation (0, 5, 0), which the import places at (0, 0, 5) in
    // Z-up.
    const double lift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5, 0, 1};
    const uint8_t matrix_op = 0x30;
    const std::span<const uint8_t> vals[] = {{reinterpret_cast<const uint8_t*>(lift), sizeof(lift)}};
    const std::span<const uint8_t> ops[] = {{&matrix_op, 1}};
    Writer_Property* xf = prop(".xform", Property_Type::Compound, {}, 0, 0);
    writer_obj_add_prop(rig, xf);
    writer_prop_add_prop(xf, prop(".vals", Property_Type::Scalar, {POD::Float64, 16}, 0, 1, vals));
    writer_prop_add_prop(xf, prop(".ops", Property_Type::Scalar, {POD::Uint8, 1}, 0, 1, ops));

    Writer_Property* geom = prop(".geom", Property_Type::Compound, {}, 0, 0);
    writer_obj_add_prop(tri, geom);
    // Geometry uses sampling 1 with 2 samples, while the transform and camera core use sampling 0
    // with one sample.
    Writer_Property* counts = prop(".faceCounts", Property_Type::Array, {POD::Int32, 1}, 1, 2);
    Writer_Property* indices = prop(".faceIndices", Property_Type::Array, {POD::Int32, 1}, 1, 2);
    Writer_Property* points = prop("P", Property_Type::Array, {POD::Float32, 3}, 1, 2);
    for (Writer_Property* p : {counts, indices, points}) writer_prop_add_prop(geom, p);

    std::vector<double> core(16, 0);
    // Focal length 50; apertures 2.4 and 1.8 read back as a 24 by 18 film. Near and far, left at
    // 0, read back as 0.1 and 1000.
    core[0] = 50;
    core[1] = 2.4;
    core[3] = 1.8;
    const std::span<const uint8_t> core_samples[] = {{reinterpret_cast<const uint8_t*>(core.data()), 128}};
    Writer_Property* cam_geom = prop(".geom", Property_Type::Compound, {}, 0, 0);
    writer_obj_add_prop(cam, cam_geom);
    writer_prop_add_prop(cam_geom, prop(".core", Property_Type::Scalar, {POD::Float64, 16}, 0, 1, core_samples));

    uint64_t group = 0;
    ASSERT_TRUE(write_object_headers(&w, top, &group));
    ASSERT_TRUE(writer_set_top_object(&w, group));
    const int32_t face_counts[1] = {3};
    const int32_t face_indices[3] = {0, 1, 2};
    for (uint32_t f = 0; f < 2; ++f) {
        // Y-up points (0,0,0), (0,0,-1) and (1+f,0,0) become (0,0,0), (0,1,0) and (1+f,0,0) in
        // Z-up. The triangle's corners come out reversed, so corner 0 is point 2.
        const float p[9] = {0, 0, 0, 0, 0, -1, 1 + float(f), 0, 0};
        ASSERT_TRUE(writer_write_sample(&w, counts, {reinterpret_cast<const uint8_t*>(face_counts), 4}, f));
        ASSERT_TRUE(writer_write_sample(&w, indices, {reinterpret_cast<const uint8_t*>(face_indices), 12}, f));
        ASSERT_TRUE(writer_write_sample(&w, points, {reinterpret_cast<const uint8_t*>(p), 36}, f));
    }
    writer_destroy(&w);

    Scene_Ptr scene = import(file.bytes);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->animations.size(), 1u);
    EXPECT_EQ(scene->animations[0].frame_count, 2u);
    ASSERT_EQ(scene->models[0].meshes.size(), 1u);

    // Our writer stores every property as changing, so the mesh is a two-frame animation.
    const FBX_Mesh& mesh = scene->models[0].meshes[0];
    EXPECT_EQ(mesh.name.view(), "tri");
    ASSERT_EQ(mesh.vertex_animations.size(), 1u);
    ASSERT_EQ(mesh.vertex_animations[0].frames.size(), 2u);
    for (int f = 0; f < 2; ++f) {
        const assetry::FBX_Vertices& v = mesh.vertex_animations[0].frames[f];
        ASSERT_EQ(v.positions.size(), 3u);
        expect_vector(v.positions[0], {1.0f + f, 0, 0, 1}, "reversed first corner");
        expect_vector(v.positions[1], {0, 1, 0, 1}, "middle corner");
        expect_vector(v.normals[0], {0, 0, 1, 0}, "flat normal");
    }
    // The rig's matrix places both its mesh and its camera at (0, 0, 5).
    expect_vector(mesh.transform.translation, {0, 0, 5, 1}, "mesh placement");

    ASSERT_EQ(scene->cameras.size(), 1u);
    const assetry::FBX_Camera& c = scene->cameras[0];
    EXPECT_EQ(c.name.view(), "cam");
    EXPECT_FLOAT_EQ(c.film_width, 24);
    EXPECT_FLOAT_EQ(c.film_height, 18);
    EXPECT_FLOAT_EQ(c.near_plane, 0.1f);
    EXPECT_FLOAT_EQ(c.far_plane, 1000);
    expect_vector(c.transform.translation, {0, 0, 5, 1}, "camera placement");
}

}  // namespace
