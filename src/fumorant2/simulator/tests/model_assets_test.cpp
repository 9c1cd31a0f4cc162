/*
 * Tests how model files become simulator assets. A reader registered as "TESTSCENE" accepts any
 * stream, hands back whatever scene `test_scene` points to, records the flags it was called with,
 * and frees nothing on release, so each test owns its scene. SetUp writes a cube OBJ and a scene
 * file into the test directory. `import` creates an asset in a free slot, waits for its read to
 * finish and takes the result, expecting the state given. The tests cover upload results, running
 * out of model slots, reuse of a released arena region, index validation and the triangle limit.
 */
#include "fumorant2/simulator/model_assets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "assetry/assetry.h"
#include "assetry/scene_records.h"
#include "asset_reads.h"
#include "fumorant2/simulator/model_arena.h"
#include "testsupport/log_capture.h"

namespace fumorant_simulator {
namespace {

using assetry::FBX_Mesh;
using assetry::FBX_Model;
using assetry::FBX_Scene;
using assetry::FBX_Vector;
using assetry::FBX_Vertices;

// The scene a file read by the "TESTSCENE" reader gives, and the flags of its last read.
FBX_Scene* test_scene = nullptr;
// Atomic because the reader callback writes it and the test reads it after assetry::wait.
std::atomic<uint64_t> last_flags = 0;

bool accept_any(assetry::Context*, vfsys::Stream) { return true; }
bool read_test_scene(assetry::Context*, vfsys::Stream, uint64_t flags, void** data) {
    last_flags = flags;
    *data = test_scene;
    return true;
}
void keep_scene(assetry::Context*, void*) {}

class ModelAssets : public Asset_Reads_Test {
protected:
    void SetUp() override {
        Asset_Reads_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(assetry::register_reader(&assets, {"TESTSCENE", accept_any, read_test_scene, keep_scene}));
        ASSERT_TRUE(testsupport::write_file(dir.file("MODEL.OBJ"), cube_obj));
        ASSERT_TRUE(testsupport::write_file(dir.file("scene.bin"), "scene"));
    }

    // Imports `name` and takes its read up once it has finished.
    Asset* import(const std::string& name, Read_State want = Read_State::Converted) {
        // The asset must be waited on before asset_take_read, since the take expects a finished
        // read.
        Asset* asset = asset_create(sim, dir.file(name), free_asset_index(sim));
        assetry::wait(asset->resource);
        EXPECT_EQ(asset_take_read(sim, *asset, name), want) << name;
        return asset;
    }
};

// An upper-case extension is still recognised. The cube has 12 triangles, so 36 vertices, and the
// transformed buffer holds 36 * 64 bytes.
TEST_F(ModelAssets, UpperCaseObjIsReadAndUploaded) {
    Asset* asset = import("MODEL.OBJ");
    ASSERT_EQ(asset->model_index, 0);
    const Model& model = *sim.models[0];
    EXPECT_TRUE(asset->uploaded);
    EXPECT_TRUE(model.uploaded);
    EXPECT_EQ(model.vertices, 36);
    EXPECT_EQ(model.vertices_transformed, 36);
    EXPECT_EQ(model.bounds.min_extent, (std::array<float, 3>{-0.5f, -0.5f, -0.5f}));
    EXPECT_EQ(sim.ssbo_transformed_vertices_size, 36 * 64);

    std::vector<Model_Vertex> uploaded(36);
    ASSERT_TRUE(get_ssbo_data(sim.ssbo_model, uint64_t(model.vertices_offset),
                              std::as_writable_bytes(std::span(uploaded))));
    EXPECT_EQ(uploaded[0].position, (std::array<float, 4>{-0.5f, -0.5f, -0.5f, 1}));
    EXPECT_EQ(uploaded[35].position, (std::array<float, 4>{0.5f, -0.5f, 0.5f, 1}));
}

TEST_F(ModelAssets, FifthImportHasNoModelAndTheReducedFlags) {
    FBX_Scene empty{};
    test_scene = &empty;
    for (int i = 0; i < 5; ++i) {
        Asset* asset = import("scene.bin");
        // Each empty scene gives back its slot and the test then fills it, so the fifth read comes
        // with every slot taken and is expected to get 0x600 instead of 0x627.
        EXPECT_EQ(last_flags, i < 4 ? 0x627u : 0x600u);
        // An empty scene gives up its slot: take it again to fill all four.
        if (i < 4) sim.models[size_t(i)] = new Model{};
        EXPECT_EQ(asset->model_index, -1);
    }
    // All five assets are kept even though none got a model.
    EXPECT_EQ(sim.assets.size(), 5u);
    for (Model*& model : sim.models) {
        delete model;
        model = nullptr;
    }
}

TEST_F(ModelAssets, ReleasedRegionIsReusedBySameSizeImport) {
    Asset* first = import("MODEL.OBJ");
    import("MODEL.OBJ");
    const int64_t first_offset = sim.models[0]->vertices_offset;
    const int64_t second_offset = sim.models[1]->vertices_offset;
    // Releasing the first model frees its arena region, and the second model's transformed
    // vertices move down to offset 0.
    EXPECT_EQ(asset_release(sim, first), 0u);
    EXPECT_EQ(sim.models[0], nullptr);
    EXPECT_TRUE(sim.model_arena.regions[0].free);
    EXPECT_EQ(sim.models[1]->transformed_vertices_offset, 0);

    // A same-size import reuses both the freed slot and the freed region exactly, and the second
    // model's transformed vertices shift back after the first's 36.
    Asset* again = import("MODEL.OBJ");
    EXPECT_EQ(again->model_index, 0);
    EXPECT_EQ(sim.models[0]->vertices_offset, first_offset);
    EXPECT_EQ(sim.models[1]->vertices_offset, second_offset);
    EXPECT_EQ(sim.models[1]->transformed_vertices_offset, 36);
}

TEST_F(ModelAssets, BadIndexFileIsRefusedAndNothingUploaded) {
    std::vector<FBX_Vector> positions(3);
    // Index 3 is one past the last of three vertices, so the read must fail before anything is
    // reserved or uploaded.
    std::vector<uint32_t> indices = {0, 1, 3};
    FBX_Vertices vertices{};
    vertices.positions = {positions.data(), 3};
    FBX_Mesh mesh{};
    mesh.indices = {indices.data(), 3};
    mesh.vertices = &vertices;
    FBX_Model model{};
    model.meshes = {&mesh, 1};
    FBX_Scene scene{};
    scene.models = {&model, 1};
    test_scene = &scene;

    testsupport::Log_Capture log;
    Asset* asset = import("scene.bin", Read_State::Failed);
    EXPECT_TRUE(log.contains("scene.bin")) << log.all();
    EXPECT_TRUE(log.contains("vertex index 3 past its 3 vertices")) << log.all();
    EXPECT_EQ(asset->model_index, -1);
    EXPECT_FALSE(asset->uploaded);
    EXPECT_EQ(sim.models[0], nullptr);
    EXPECT_TRUE(sim.model_arena.regions.empty());
}

// Exactly max_model_triangles triangles (logged as 16777216) is refused without touching the
// arena; one triangle fewer is accepted, even with an empty vertex block.
TEST_F(ModelAssets, ModelOfTwoToTheTwentyFourTrianglesIsRefused) {
    Model model;
    model.vertices_transformed = 3 * max_model_triangles;
    testsupport::Log_Capture log;
    EXPECT_FALSE(upload_model(sim, model, {}, "huge.fbx"));
    EXPECT_TRUE(log.contains("Model \"huge.fbx\" has 16777216 triangles")) << log.all();
    EXPECT_FALSE(model.uploaded);
    EXPECT_TRUE(sim.model_arena.regions.empty());
    model.vertices_transformed -= 3;
    EXPECT_TRUE(upload_model(sim, model, {}, "large.fbx"));
}

}  // namespace
}  // namespace fumorant_simulator
