// The "ABC" entry in a running asset registry, registered as the program's start-up
// does: probing by the "Ogawa" signature, its place in the probe order and a scene read
// end to end through a file.

#include <gtest/gtest.h>

#include "assetry/abc/scene_import.h"
#include "assetry/tests/registry_fixture.h"
#include "scene_builder.h"

namespace {

using namespace alembic;
using namespace alembic_test;
using POD = Plain_Old_Data_Type;

class Abc_Registry_Test : public assetry::Registry_Test {
protected:
    void SetUp() override {
        Registry_Test::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(register_abc_reader(&assets));
    }

    // A file holding an archive of one triangle named "tri", its corners at these indices
    // of its three points.
    std::string triangle_file(std::initializer_list<int32_t> corners = {0, 1, 2});
};

std::string Abc_Registry_Test::triangle_file(std::initializer_list<int32_t> corners) {
    Test_Property geom{.name = ".geom"};
    auto constant_array = [](std::string name, POD pod, uint8_t extent, std::vector<uint8_t> data) {
        return Test_Property{.name = std::move(name),
                             .type = Property_Type::Array,
                             .data_type = {pod, extent},
                             .constant = true,
                             .samples = {std::move(data)}};
    };
    geom.properties = {constant_array(".faceCounts", POD::Int32, 1, values<int32_t>({3})),
                       constant_array(".faceIndices", POD::Int32, 1, values<int32_t>(corners)),
                       constant_array("P", POD::Float32, 3, values<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}))};
    Test_Object mesh{.name = "tri", .metadata = "schema=AbcGeom_PolyMesh_v1", .properties = {geom}};
    std::vector<uint8_t> archive = Scene_Builder().build({.children = {mesh}}, {{1, 1.0, {1.0 / 24}}});
    const std::string path = dir.file("scene.abc");
    EXPECT_TRUE(testsupport::write_file(path, std::string(archive.begin(), archive.end())));
    return path;
}

TEST_F(Abc_Registry_Test, ProbedArchiveReadsAsAScene) {
    // Probing comes first, so a request naming "OBJ" (registered after "ABC") still
    // gets the archive read as one.
    for (std::string_view handler : {"", "OBJ"}) {
        assetry::Resource* r = read(triangle_file(), 0, handler);
        auto* scene = static_cast<assetry::FBX_Scene*>(assetry::wait(r));
        ASSERT_EQ(assetry::poll(r), assetry::Status::COMPLETED) << handler;
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->models[0].meshes.size(), 1u);
        EXPECT_EQ(scene->models[0].meshes[0].name.view(), "tri");
        EXPECT_EQ(scene->models[0].meshes[0].vertices->positions.size(), 3u);
        assetry::dispose(r);
    }
}

// The Import node learns of a failed read only from the request's status: an archive
// whose one mesh is damaged must not complete as an empty scene.
TEST_F(Abc_Registry_Test, AnArchiveWhoseMeshesAreAllDamagedFailsTheRead) {
    testing::internal::CaptureStderr();
    assetry::Resource* r = read(triangle_file({0, 1, 7}));
    assetry::wait(r);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(assetry::poll(r), assetry::Status::MALFORMED);
    assetry::dispose(r);
}

TEST_F(Abc_Registry_Test, ReaderTakesItsPlaceInTheProbeOrderOnce) {
    std::vector<std::string_view> names;
    for (const assetry::Reader& reader : assets.readers) names.push_back(reader.name);
    auto abc = std::find(names.begin(), names.end(), "ABC");
    ASSERT_NE(abc, names.end());
    ASSERT_NE(abc, names.begin());
    EXPECT_EQ(abc[-1], "VDB");
    EXPECT_LT(abc, std::find(names.begin(), names.end(), "OBJ"));
    EXPECT_FALSE(register_abc_reader(&assets));
    EXPECT_EQ(assets.readers.size(), names.size());
}

TEST_F(Abc_Registry_Test, OtherBytesAreNotTakenForAnArchive) {
    const std::string path = dir.file("not.abc");
    ASSERT_TRUE(testsupport::write_file(path, "Ogaw? and more bytes than the signature"));
    assetry::Resource* r = read(path);
    assetry::wait(r);
    EXPECT_EQ(assetry::poll(r), assetry::Status::UNSUPPORTED);
    assetry::dispose(r);

    // Named but not an archive: the reader runs and fails.
    testing::internal::CaptureStderr();
    r = read(path, 0, "ABC");
    assetry::wait(r);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(assetry::poll(r), assetry::Status::MALFORMED);
    assetry::dispose(r);
}

}  // namespace
