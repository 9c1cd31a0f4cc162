/*
 * Tests model_upload, which on each frame starts reads of the import nodes' files, puts finished
 * models into the simulator's model slots and vertex arena, and releases what removed nodes held.
 * The fixture writes a cube OBJ into the test directory. frame_after_reads waits for each queued
 * read and then runs one more upload, so results are settled before they are checked. The cases
 * cover node settings reaching the model, a deleted node's arena region being reused, and a failed
 * read that stays failed until asset_reimport.
 */
#include "fumorant2/setup/model_upload.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/simulator/tests/asset_reads.h"

namespace fumorant2 {
namespace {

using namespace fumorant_simulator;

class ModelUpload : public Asset_Reads_Test {
protected:
    void SetUp() override {
        Asset_Reads_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(testsupport::write_file(dir.file("cube.obj"), cube_obj));
    }
    void TearDown() override {
        // Releases node assets only once the simulator's asset context exists; otherwise there is
        // nothing to release.
        if (sim.assetry_ctx) release_node_assets(sim, node_assets);
        Asset_Reads_Test::TearDown();
    }

    nodes::Node_Import* add_import(const std::string& file) {
        auto* node = project.add<nodes::Node_Import>();
        node->filename = dir.file(file);
        return node;
    }
    // One frame, after every queued read has finished.
    void frame_after_reads() {
        // Empty slots and assets without a resource have no read pending, so only real reads are
        // waited on.
        for (Asset* asset : sim.assets) {
            if (asset && asset->resource) assetry::wait(asset->resource);
        }
        model_upload(sim, node_assets, *project.ctx, 0, false);
    }

    test_nodes::Project project;
    Node_Assets node_assets;
};

TEST_F(ModelUpload, SettingsReachTheModel) {
    nodes::Node_Import* node = add_import("cube.obj");
    node->thickness_emission = 2;
    node->thickness_collision = 1;
    // Mask 1 gets id 7 (on) and then id 3 (off); the model is expected to hold them ordered by id,
    // with 3 first.
    node->mask_meshes[1] = {{7, true}, {3, false}};
    model_upload(sim, node_assets, *project.ctx, 0, false);
    frame_after_reads();
    ASSERT_NE(node->asset, nullptr);
    ASSERT_EQ(node->asset->model_index, 0);
    const Model& model = *sim.models[0];
    EXPECT_TRUE(model.uploaded);
    EXPECT_EQ(model.thickness_collision, 2);
    ASSERT_EQ(model.masks[1].meshes.size(), 2u);
    EXPECT_EQ(model.masks[1].meshes[0].id, 3u);
    EXPECT_TRUE(model.masks[1].meshes[1].on);
}

TEST_F(ModelUpload, RemovedNodeFreesItsRegionForTheNextImport) {
    nodes::Node_Import* first = add_import("cube.obj");
    add_import("cube.obj");
    model_upload(sim, node_assets, *project.ctx, 0, false);
    frame_after_reads();
    ASSERT_TRUE(sim.models[0] && sim.models[1]);
    // The first model's vertex offset, kept to check that a later import reuses the same arena
    // region.
    const int64_t offset = sim.models[0]->vertices_offset;

    // The node is taken out of the graph before it is freed, so the next upload finds it gone.
    project.ctx->nodes.erase(std::find(project.ctx->nodes.begin(), project.ctx->nodes.end(), first));
    graph::delete_node(first);
    model_upload(sim, node_assets, *project.ctx, 0, false);
    EXPECT_EQ(sim.models[0], nullptr);
    EXPECT_TRUE(sim.model_arena.regions[0].free);
    // Only the second import's entry remains.
    EXPECT_EQ(node_assets.size(), 1u);

    add_import("cube.obj");
    model_upload(sim, node_assets, *project.ctx, 0, false);
    frame_after_reads();
    ASSERT_NE(sim.models[0], nullptr);
    // The new import takes the freed slot 0 and its region, so it starts at the same offset.
    EXPECT_EQ(sim.models[0]->vertices_offset, offset);
}

TEST_F(ModelUpload, FailedReadIsNotRetriedUntilReimported) {
    nodes::Node_Import* node = add_import("missing.obj");
    model_upload(sim, node_assets, *project.ctx, 0, false);
    frame_after_reads();
    EXPECT_TRUE(node->failed);
    EXPECT_EQ(node->asset, nullptr);
    EXPECT_EQ(sim.models[0], nullptr);
    // A second upload after the failure must not queue the file again, so every asset slot stays
    // empty.
    model_upload(sim, node_assets, *project.ctx, 0, false);
    EXPECT_TRUE(std::all_of(sim.assets.begin(), sim.assets.end(), [](Asset* a) { return a == nullptr; }));

    ASSERT_TRUE(testsupport::write_file(dir.file("missing.obj"), cube_obj));
    // Reimport clears the failure flag, so the next upload reads the file that now exists.
    asset_reimport(sim, node_assets, node);
    EXPECT_FALSE(node->failed);
    frame_after_reads();
    ASSERT_NE(node->asset, nullptr);
    EXPECT_TRUE(node->asset->uploaded);
}

}  // namespace
}  // namespace fumorant2
