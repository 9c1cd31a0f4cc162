/*
 * Tests the import node's placement math and its inspector rows. The placement tests fit a model's
 * bounding box into a voxel domain and recentre the pivot. They check the node's transform against
 * placed(), which recomputes where a model-space point lands. The row tests supply the node's
 * asset and model through the program's hooks, aimed at two globals that are reset before each
 * test. They then draw and click the animation list, the bone control list, the mesh and bone
 * masks, and the file row.
 */
#include "fumorant2/ui/param_tag_import.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_model.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/transform.h"
#include "fumorant2/ui/import_placement.h"
#include "fumorant2/ui/tests/tag_row_fixture.h"

namespace fumorant2 {
namespace {

using fumorant_simulator::AABB;
using fumorant_simulator::Master_Scale;

// Where the node places a model-space point: position + R · (k · (v + pivot)).
std::array<double, 3> placed(const nodes::Node_Import& node, std::array<double, 3> v) {
    // The scale k is 10 raised to the master scale's integer value minus 4, times scale / 100. For
    // example, a master scale of value 4 with scale 100 gives k = 1.
    const nodes::Node_Import_Transform& xf = node.curr_xform;
    const double k = std::pow(10.0, double(xf.master_scale) - 4) * xf.scale / 100;
    const double to_radians = 3.14159265358979323846 / 180;
    // Rotation is given in degrees and turned into radians and a quaternion in float, so placed()
    // agrees with the node only to float precision.
    const nodes::Quat q = nodes::quaternion_from_euler(
        {float(xf.rotation[0] * to_radians), float(xf.rotation[1] * to_radians), float(xf.rotation[2] * to_radians)});
    const nodes::Vec3f r =
        nodes::rotate(q, {float(k * (v[0] + xf.pivot[0])), float(k * (v[1] + xf.pivot[1])), float(k * (v[2] + xf.pivot[2]))});
    // Position is added after rotation, so pivot, scale and rotation do not affect it.
    return {xf.position[0] + r[0], xf.position[1] + r[1], xf.position[2] + r[2]};
}

struct Import_Placement : ::testing::Test {
    test_nodes::Project graph;
    // Each test gets a fresh project and import node, both created when the fixture is built.
    nodes::Node_Import* node = graph.add<nodes::Node_Import>();
    // 64 voxels of 0.125 m a side (8 m), the world origin at the bottom centre.
    Import_Domain domain{0.125f, {64, 64, 64}, {4, 0, 4}};
};

// The tightest axis has the smallest ratio of domain size to extent. In the third case the extents
// 0.5, 0.25 and 0.125 against 8 m give ratios 16, 32 and 64, so x's 16 wins. The box centre 1.25,
// 1.125, 1.0625 scaled by 16 is 20, 18, 17, negated for x and z. For y, −18 would put the bottom
// (1 × 16) at −2, so y is raised to −16.
TEST_F(Import_Placement, FitScalesTheTightestAxisIntoTheDomain) {
    struct Case {
        const char* name;
        AABB bounds;
        Master_Scale master;
        double scale;
        std::array<double, 3> position;
    };
    const Case cases[] = {
        // 32 m along x, four times the domain: factor 0.25, standing on the origin.
        {"four times larger", {{-16, 0, -1}, {16, 2, 1}}, Master_Scale::X_0_1, 250, {0, 0, 0}},
        // y's ratio is infinite; x and z give 8, and the plane sits at the origin's height.
        {"flat along y", {{-0.5f, 5, -0.5f}, {0.5f, 5, 0.5f}}, Master_Scale::X_1, 800, {0, -40, 0}},
        // x gives 16; y would reach below the floor at the origin, so it is pushed up into the domain.
        {"off-centre and small", {{1, 1, 1}, {1.5f, 1.25f, 1.125f}}, Master_Scale::X_10, 160, {-20, -16, -17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a default transform so the previous fit cannot carry over.
        node->curr_xform = {};
        ASSERT_TRUE(import_scale_and_center_to_fit(node, c.bounds, domain));
        EXPECT_EQ(node->curr_xform.master_scale, c.master);
        EXPECT_NEAR(node->curr_xform.scale, c.scale, 1e-3);
        for (size_t a = 0; a < 3; ++a) EXPECT_NEAR(node->curr_xform.position[a], c.position[a], 1e-3) << a;
    }
}

// A zero-size box, a NaN box and a default domain each make the fit return false and leave
// position, scale and master scale unchanged.
TEST_F(Import_Placement, AModelWithoutSizeChangesNothing) {
    node->curr_xform.position = {1, 2, 3};
    node->curr_xform.scale = 42;
    const nodes::Node_Import_Transform before = node->curr_xform;
    const float nan = std::nanf("");
    for (const AABB& bounds : {AABB{{1, 1, 1}, {1, 1, 1}}, AABB{{nan, nan, nan}, {nan, nan, nan}}}) {
        EXPECT_FALSE(import_scale_and_center_to_fit(node, bounds, domain));
        EXPECT_EQ(node->curr_xform.position, before.position);
        EXPECT_EQ(node->curr_xform.scale, before.scale);
        EXPECT_EQ(node->curr_xform.master_scale, before.master_scale);
    }
    EXPECT_FALSE(import_scale_and_center_to_fit(node, {{0, 0, 0}, {1, 1, 1}}, Import_Domain{}));
}

// The new pivot is minus the box centre: the box 1..3, 2..6, 3..5 has centre 2, 4, 4, so the pivot
// becomes −2, −4, −4. The position must shift so the corner (1, 2, 3) stays put within float
// tolerance, and a second call with the same box changes nothing.
TEST_F(Import_Placement, AutoPivotCentresThePivotAndKeepsTheModelInPlace) {
    node->curr_xform = {.pivot = {0.5, 0, 0}, .position = {1, 2, 3}, .rotation = {30, 45, 60},
                        .master_scale = Master_Scale::X_10, .scale = 50};
    const AABB bounds{{1, 2, 3}, {3, 6, 5}};
    const std::array<double, 3> corner = placed(*node, {1, 2, 3});
    import_auto_pivot(node, bounds);
    EXPECT_EQ(node->curr_xform.pivot, (std::array<double, 3>{-2, -4, -4}));
    const std::array<double, 3> moved = placed(*node, {1, 2, 3});
    for (size_t a = 0; a < 3; ++a) EXPECT_NEAR(moved[a], corner[a], 1e-4) << a;
    const nodes::Node_Import_Transform once = node->curr_xform;
    import_auto_pivot(node, bounds);
    EXPECT_EQ(node->curr_xform.pivot, once.pivot);
    EXPECT_EQ(node->curr_xform.position, once.position);
}

// The rows over an asset and model the test holds, reached through the program's hooks.
fumorant_simulator::Asset test_asset;
// The hooks are captureless lambdas, so they reach the test's asset and model through these
// globals, which Import_Rows::SetUp resets.
fumorant_simulator::Model test_model;

// Every node gets test_asset, which names model 0, and every model index finds test_model, which
// is marked uploaded.
struct Import_Rows : Tag_Row_Fixture {
    void SetUp() override {
        Tag_Row_Fixture::SetUp();
        test_asset = {};
        test_model = {};
        test_asset.model_index = 0;
        test_model.uploaded = true;
        ui.hooks.node_asset = [](Main_Ui*, const graph::Node*) { return &test_asset; };
        nodes::set_import_model_hooks({.find_model = [](int64_t) { return &test_model; }});
        node = graph.add<nodes::Node_Import>();
    }
    void TearDown() override {
        // Clearing the import model hooks keeps later tests from finding this fixture's model.
        nodes::set_import_model_hooks({});
        Tag_Row_Fixture::TearDown();
    }
    nodes::Node_Import* node = nullptr;
};

// With index 7 and three animations, the last one, "jump", is shown while the stored index stays
// 7. Only the closed selection is drawn, so "walk" is absent. Clicking the shown name opens the
// list, and clicking "run" stores 1.
TEST_F(Import_Rows, TheAnimationIndexIsClampedToTheListAndAPickIsStored) {
    for (const char* name : {"walk", "run", "jump"}) test_asset.animations.push_back({.name = name});
    node->animation_index = 7;
    frame(node, "#animations");
    EXPECT_TRUE(drew("jump"));
    EXPECT_FALSE(drew("walk"));
    EXPECT_EQ(node->animation_index, 7) << "shown clamped, kept until picked";
    click_text(node, "#animations", "jump");
    click_text(node, "#animations", "run");
    EXPECT_EQ(node->animation_index, 1);
}

// Bone 0 has a pin linked to an emitter, so unticking "hip" must drop the pin, its index and the
// emitter's link. Bone 1 has an empty name and is listed as "(unnamed)"; ticking it adds index 1
// and one pin.
TEST_F(Import_Rows, UntickingALinkedBoneRemovesItsPinAndLinks) {
    test_model.bones.resize(2);
    test_model.bones[0].name = "hip";
    test_model.bones[1].name = "";
    graph::Output_Pin* pin = nodes::node_import_add_bone_pin(node, 0, "hip");
    auto* emitter = graph.add<nodes::Node_Emitter>();
    graph::link_pin(pin, emitter->inputs[0]);
    frame(node, "#control");
    EXPECT_TRUE(drew("(unnamed)"));
    click_text(node, "#control", "hip");
    EXPECT_TRUE(node->bone_pins.empty());
    EXPECT_TRUE(node->bone_indices.empty());
    EXPECT_TRUE(emitter->inputs[0]->raw_links.empty());
    click_text(node, "#control", "(unnamed)");
    EXPECT_EQ(node->bone_indices, (std::vector<int64_t>{1}));
    EXPECT_EQ(node->bone_pins.size(), 1u);
}

// Drawing the mask list adds each current mesh id as false and keeps entries for ids the model
// lacks, such as 99. A click then sets mesh 11 to true. The bone mask is filled the same way.
TEST_F(Import_Rows, EveryMaskItemIsWrittenBack) {
    test_model.meshes.resize(3);
    test_model.meshes[0] = {};
    test_model.meshes[0].id = 11, test_model.meshes[0].name = "body", test_model.meshes[0].skinned = true;
    test_model.meshes[1].id = 12, test_model.meshes[1].name = "";
    test_model.meshes[2].id = 13, test_model.meshes[2].name = "hat";
    node->mask_modes[2] = fumorant_simulator::Model_Mask_Mode::Meshes;
    node->mask_meshes[2] = {{13, true}, {99, true}};  // 99: a mesh the model no longer has
    frame(node, "#mask2");
    EXPECT_TRUE(drew("body (skinned)"));
    EXPECT_TRUE(drew("(unnamed)"));
    EXPECT_EQ(node->mask_meshes[2], (std::unordered_map<uint64_t, bool>{{11, false}, {12, false}, {13, true}, {99, true}}));
    click_text(node, "#mask2", "body (skinned)");
    EXPECT_TRUE(node->mask_meshes[2].at(11));

    test_model.bones.resize(1);
    test_model.bones[0].id = 5, test_model.bones[0].name = "spine";
    node->mask_modes[3] = fumorant_simulator::Model_Mask_Mode::Bones;
    frame(node, "#mask3");
    EXPECT_EQ(node->mask_bones[3], (std::unordered_map<uint64_t, bool>{{5, false}}));
}

// The file row shows Reimport for a settled asset and Processing ... while the asset holds a
// resource. With no asset and the node marked failed, it shows Unsupported file.
TEST_F(Import_Rows, AnAssetStillProcessingShowsTheLoadingDots) {
    frame(node, "#import_file");
    EXPECT_TRUE(drew("Reimport"));
    assetry::Resource* pending = reinterpret_cast<assetry::Resource*>(uintptr_t(1));
    test_asset.resource = pending;
    frame(node, "#import_file");
    EXPECT_FALSE(drew("Reimport"));
    EXPECT_TRUE(drew("Processing ..."));
    test_asset.resource = nullptr;
    ui.hooks.node_asset = [](Main_Ui*, const graph::Node*) -> fumorant_simulator::Asset* { return nullptr; };
    node->failed = true;
    frame(node, "#import_file");
    EXPECT_TRUE(drew("Unsupported file"));
}

}  // namespace
}  // namespace fumorant2
