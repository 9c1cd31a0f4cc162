// The Import node's pins as they come and go, and the entries its switches show.

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/tests/node_fixture.h"
#include "graph/metadata.h"

namespace {

using namespace nodes;
using L = std::vector<std::string>;

// The node type lists are initialised before the Import type is registered, and each fixture
// starts with one Import node.
struct Import : node_test::Graph {
    Node_Import* node;
    Import() {
        init_node_type_lists();
        add_type<Node_Import>(init_import_node_info, import_node_info);
        node = add<Node_Import>();
    }
};

TEST(ImportNode, DynamicPinsFollowTheFixedOnes) {
    Import g;
    // A new Import node has six fixed outputs, the last labelled "Transform"; the dynamic pins are
    // appended after them.
    ASSERT_EQ(g.node->outputs.size(), 6u);
    EXPECT_EQ(g.node->outputs[5]->info->label, "Transform");

    // Empty names fall back to a label: a camera gets "Unnamed camera", a bone "(unnamed)". One
    // camera, two bones and one mesh bring the outputs from 6 to 10.
    EXPECT_EQ(node_import_add_camera_pin(g.node, "")->info->label, "Unnamed camera");
    node_import_add_bone_pin(g.node, 7, "");
    node_import_add_bone_pin(g.node, 3, "spine");
    node_import_add_mesh_pin(g.node, 0, "body");
    EXPECT_EQ(g.node->outputs.size(), 10u);
    EXPECT_EQ(g.node->bone_pins[0]->info->label, "(unnamed)");
    // bone_indices keep the order of adding, not sorted: {7, 3}.
    EXPECT_EQ(g.node->bone_indices, (std::vector<int64_t>{7, 3}));
    EXPECT_EQ(g.node->mesh_indices, (std::vector<int64_t>{0}));

    graph::Output_Pin* spine = g.node->bone_pins[1];
    // Removal is by position in bone_pins, not by model index: position 0 drops index 7 and its
    // pin. The "spine" pin object stays the same and moves to position 0.
    node_import_remove_bone_pin(g.node, 0);
    EXPECT_EQ(g.node->bone_indices, (std::vector<int64_t>{3}));
    EXPECT_EQ(g.node->bone_pins, (std::vector<graph::Output_Pin*>{spine}));
    EXPECT_EQ(g.node->outputs.size(), 9u);
    // Position 5 is past the single mesh pin, so the call changes nothing.
    node_import_remove_mesh_pin(g.node, 5);  // no such pin
    EXPECT_EQ(g.node->mesh_pins.size(), 1u);
}

// Switches add entries in place: fps appears at index 2 of Playback only with override_fps, and
// lighting_bias at index 2 of Rendering only with volumetric_shading.
TEST(ImportNode, SwitchesShowTheirEntries) {
    Import g;
    g.node->override_fps = false;
    EXPECT_EQ(node_test::entries(g.node, "Playback"),
              (L{"loop_animation", "override_fps", "frame_offset", "duration_offset", "#playback_info"}));
    g.node->override_fps = true;
    EXPECT_EQ(node_test::entries(g.node, "Playback")[2], "fps");
    g.node->volumetric_shading = false;
    const L rendering = node_test::entries(g.node, "Rendering");
    EXPECT_EQ(std::count(rendering.begin(), rendering.end(), "lighting_bias"), 0);
    g.node->volumetric_shading = true;
    EXPECT_EQ(node_test::entries(g.node, "Rendering")[2], "lighting_bias");
    // Tab "Mask 2" uses zero-based index 1 in its keys: the mode, a #mask1 marker, then four
    // colour and reference pairs. "Mask 5" is past the four masks and has no entries.
    EXPECT_EQ(node_test::entries(g.node, "Mask 2"),
              (L{"mask_modes.1", "#mask1", "mask_colors.1.0", "mask_refs.1.0", "mask_colors.1.1", "mask_refs.1.1",
                 "mask_colors.1.2", "mask_refs.1.2", "mask_colors.1.3", "mask_refs.1.3"}));
    EXPECT_TRUE(node_test::entries(g.node, "Mask 5").empty());
}

std::vector<std::string> labels(const std::vector<graph::Output_Pin*>& pins) {
    std::vector<std::string> res;
    for (const auto* pin : pins) res.emplace_back(pin->info->label);
    return res;
}

// The entries are taken by value, so the handler points at this local copy for the length of the
// read.
void read(Node_Import* node, std::vector<graph::Metadata_Entry> entries) {
    graph::Metadata_Handler handler{.entries = &entries};
    node->vtable->read_metadata(node, &handler);
}

// Metadata written by one node is read into a fresh node of the same graph; the mask maps,
// animation index, pin labels and index lists must all come back unchanged.
TEST(ImportNode, MetadataRoundTrip) {
    Import g;
    g.node->animation_index = 2;
    g.node->mask_meshes[1][42] = true;
    g.node->mask_bones[3][7] = false;
    node_import_add_camera_pin(g.node, "cam");
    node_import_add_bone_pin(g.node, 7, "hip");
    node_import_add_bone_pin(g.node, 3, "");
    node_import_add_mesh_pin(g.node, 0, "body");
    std::vector<graph::Metadata_Entry> entries;
    graph::Metadata_Handler handler{.entries = &entries};
    g.node->vtable->write_metadata(g.node, &handler);

    auto* back = g.add<Node_Import>();
    read(back, entries);
    EXPECT_EQ(back->animation_index, 2);
    EXPECT_EQ(back->mask_meshes, g.node->mask_meshes);
    EXPECT_EQ(back->mask_bones, g.node->mask_bones);
    EXPECT_EQ(labels(back->camera_pins), (L{"cam"}));
    // The bone saved with an empty name comes back with the "(unnamed)" label, in its saved place.
    EXPECT_EQ(labels(back->bone_pins), (L{"hip", "(unnamed)"}));
    EXPECT_EQ(back->bone_indices, (std::vector<int64_t>{7, 3}));
    EXPECT_EQ(back->mesh_indices, (std::vector<int64_t>{0}));
    // Cameras, then bones, then meshes, after the six fixed outputs.
    EXPECT_EQ(back->outputs[6], back->camera_pins[0]);
    EXPECT_EQ(back->outputs[7], back->bone_pins[0]);
    EXPECT_EQ(back->outputs.back(), back->mesh_pins[0]);
}

// Malformed or out-of-range entries are skipped without affecting others; each case runs on its
// own fresh node.
TEST(ImportNode, MetadataThatChangesNothing) {
    const std::vector<std::vector<graph::Metadata_Entry>> cases = {
        {{"bone_pins.0.name", std::string("hip")}},                          // a name without an index
        {{"masks.4.meshes.1", true}},                                        // no mask 4
        {{"masks.0.meshes.1", int64_t(1)}},                                  // not a bool
        {{"mesh_pins.1000000000000.index", int64_t(1)}},                     // slot far beyond any model
        {{"mesh_pins.2.index", int64_t(5)}, {"mesh_pins.2.bogus", int64_t(1)}},  // gap slots 0 and 1 add nothing
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        Import g;
        read(g.node, cases[i]);
        EXPECT_TRUE(g.node->bone_pins.empty());
        // Only the last case makes a pin: slot 2 with an index gives exactly one mesh pin, the
        // empty slots before it give none, and the unknown key is ignored.
        EXPECT_EQ(g.node->mesh_pins.size(), i == 4 ? 1u : 0u);
        for (const auto& mask : g.node->mask_meshes) EXPECT_TRUE(mask.empty());
    }
}

}  // namespace
