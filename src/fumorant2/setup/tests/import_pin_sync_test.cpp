/*
 * Tests that syncing an import node's output pins with a loaded asset and an optional model keeps
 * the pins in step with what the files hold. Camera pins are renamed by position, so each pin
 * object and its links survive; pins are added for new cameras and surplus ones are dropped. Bone
 * and mesh pins are matched by name, and each kept pin records the model's index for its name. A
 * pin whose name leaves the model is removed along with its links, and without a model every bone
 * and mesh pin goes.
 */
#include "fumorant2/setup/import_pin_sync.h"

#include <gtest/gtest.h>

#include "fumorant2/nodes/tests/node_project.h"

namespace fumorant2 {
namespace {

using namespace fumorant_simulator;

// Collects each pin's label in order, so a whole pin list can be checked in one expectation.
std::vector<std::string_view> labels(const std::vector<graph::Output_Pin*>& pins) {
    std::vector<std::string_view> out;
    for (const graph::Output_Pin* pin : pins) out.push_back(pin->info->label);
    return out;
}

TEST(ImportPinSync, CamerasAreRenamedInPlaceAndSurplusPinsGo) {
    test_nodes::Project project;
    auto* import = project.add<nodes::Node_Import>();
    auto* camera = project.add<nodes::Node_Camera>();
    for (std::string_view name : {"Front", "Side", "Top"}) nodes::node_import_add_camera_pin(import, name);
    // The second camera pin is kept so the test can check that it survives the sync as the same
    // object, with its link.
    graph::Output_Pin* side = import->camera_pins[1];
    graph::link_pin(side, camera->inputs[0]);

    Asset asset;
    asset.cameras.resize(2);
    asset.cameras[0].name = "Front";
    asset.cameras[1].name = "Profile";
    // Two cameras meet three pins, so "Side" at index 1 becomes "Profile" and "Top" goes.
    sync_import_pins(import, asset, nullptr);
    EXPECT_EQ(labels(import->camera_pins), (std::vector<std::string_view>{"Front", "Profile"}));
    EXPECT_EQ(import->camera_pins[1], side);
    ASSERT_EQ(side->raw_links.size(), 1u);
    EXPECT_EQ(side->raw_links[0], camera->inputs[0]);

    asset.cameras.resize(3);
    asset.cameras[2].name = "Back";
    sync_import_pins(import, asset, nullptr);
    EXPECT_EQ(labels(import->camera_pins), (std::vector<std::string_view>{"Front", "Profile", "Back"}));
}

TEST(ImportPinSync, BoneAndMeshPinsFollowNamesAndVanishWithThem) {
    test_nodes::Project project;
    auto* import = project.add<nodes::Node_Import>();
    auto* target = project.add<nodes::Node_Camera>();
    for (std::string_view name : {"hip", "tail", "knee"}) nodes::node_import_add_bone_pin(import, 0, name);
    nodes::node_import_add_mesh_pin(import, 0, "hull");
    // "tail" is the linked pin, and the model below has no bone by that name, so its link must
    // vanish with it.
    graph::link_pin(import->bone_pins[1], target->inputs[0]);

    Model model;
    model.bones.resize(2);
    model.bones[0].name = "knee";
    model.bones[1].name = "hip";
    model.meshes.resize(2);
    model.meshes[1].name = "hull";
    sync_import_pins(import, Asset{}, &model);
    EXPECT_EQ(labels(import->bone_pins), (std::vector<std::string_view>{"hip", "knee"}));
    // Kept pins keep their old order (hip, knee), and each records its bone's index in the model:
    // hip is bone 1 and knee is bone 0.
    EXPECT_EQ(import->bone_indices, (std::vector<int64_t>{1, 0}));
    EXPECT_TRUE(target->inputs[0]->raw_links.empty());
    // "hull" is the model's mesh 1, so the one mesh pin records index 1.
    EXPECT_EQ(import->mesh_indices, (std::vector<int64_t>{1}));

    // Without a model every bone and mesh pin goes.
    sync_import_pins(import, Asset{}, nullptr);
    EXPECT_TRUE(import->bone_pins.empty());
    EXPECT_TRUE(import->mesh_pins.empty());
}

}  // namespace
}  // namespace fumorant2
