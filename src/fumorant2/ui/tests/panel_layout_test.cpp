/*
 * Tests the saved panel layout. It covers panel ids, the default tree and its text encoding, and
 * the round trip through base64 of a fixed-size blob. It also covers switching between stored
 * layout slots in the UI settings, the rejection of broken blobs in favour of the default layout,
 * and the allocator for free tree slots. A blob is one root byte followed by five bytes per slot.
 */
#include <gtest/gtest.h>

#include "fumorant2/ui/panel_layout.h"
#include "runtime/base64.h"

namespace fumorant2 {
namespace {

using tessel_panel_tree::Horizontal_Split;
using tessel_panel_tree::Leaf;
using tessel_panel_tree::Tree;
using tessel_panel_tree::Vertical_Split;

// This is the expected encoding of create_default_layout, and also the text a never-filled layout
// slot holds after a switch away from it.
constexpr std::string_view DEFAULT_TEXT = "AQAAAAAAAwIAOAEHBgA4AgUEADgCbJ1QjAPHafr8A03mDkYDfy09/AM=";

Panel_Blob default_blob() {
    Tree tree;
    create_default_layout(&tree);
    return panel_blob_of(tree);
}

TEST(PanelLayout, PanelIdsAreTheStoredOnes) {
    EXPECT_EQ(panel_id("viewport"), 0xfcfa69c7u);
    EXPECT_EQ(panel_id("graph"), 0xfc3d2d7fu);
    EXPECT_EQ(panel_id("timeline"), 0x8c509d6cu);
    EXPECT_EQ(panel_id("parameters"), 0x460ee64du);
}

TEST(PanelLayout, DefaultLayoutEncodesToTheKnownText) {
    Tree tree;
    create_default_layout(&tree);
    EXPECT_EQ(encode_panel_layout(tree), DEFAULT_TEXT);
    EXPECT_EQ(tree.root, 1);
    const auto* root = std::get_if<Horizontal_Split>(&tree.nodes[1]);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->left, 3);
    EXPECT_EQ(root->right, 2);
    EXPECT_EQ(std::get<Leaf>(tree.nodes[5]).id, panel_id("viewport"));
    EXPECT_EQ(std::get<Leaf>(tree.nodes[7]).id, panel_id("graph"));
    EXPECT_TRUE(panel_blob_valid(panel_blob_of(tree)));
}

TEST(PanelLayout, EncodingDropsTrailingZerosButNeverTheWholeBlob) {
    Tree empty;
    empty.root = 9;  // the root byte alone does not count as content
    const std::string all = encode_panel_layout(empty);
    // 321 bytes are 107 groups of three bytes, which gives 428 base64 characters, so nothing is
    // trimmed when no slot has content.
    EXPECT_EQ(all.size(), 428u);  // 321 bytes of base64
    Tree tree;
    create_default_layout(&tree);
    Tree back;
    // The round trip must give back the same blob even though the trailing zeros were dropped from
    // the text.
    decode_panel_layout(encode_panel_layout(tree), &back);
    EXPECT_EQ(panel_blob_of(back), panel_blob_of(tree));
}

TEST(PanelLayout, SwitchingSlotsKeepsEachArrangement) {
    UI_Settings ui;
    Tree tree;
    create_default_layout(&tree);
    // Slot 1 gets a changed arrangement: the root's ratio moved.
    std::get<Horizontal_Split>(tree.nodes[1]).split = _Float16(0.25);
    const Panel_Blob slot1 = panel_blob_of(tree);

    // Switching stores the current tree as text in the old slot and loads the new slot; a slot
    // with no text loads the default layout.
    ui_switch_layout(&ui, &tree, 1);
    EXPECT_EQ(ui.layout_index, 1);
    EXPECT_EQ(panel_blob_of(tree), default_blob()) << "a never-filled slot shows the default layout";
    ui_switch_layout(&ui, &tree, 0);
    EXPECT_EQ(panel_blob_of(tree), slot1);
    EXPECT_EQ(ui.layouts[1], DEFAULT_TEXT);

    ui_switch_layout(&ui, &tree, 0);
    EXPECT_EQ(panel_blob_of(tree), slot1) << "switching to the current slot reloads it unchanged";
    // An index out of range leaves the current index as it was.
    ui_switch_layout(&ui, &tree, 4);
    EXPECT_EQ(ui.layout_index, 0);
}

std::string text_of(const Panel_Blob& blob) { return runtime::base64_encode(blob); }

Panel_Blob with_byte(size_t offset, uint8_t value) {
    Panel_Blob blob = default_blob();
    blob[offset] = value;
    return blob;
}

TEST(PanelLayout, BrokenSavedLayoutsGiveTheDefault) {
    // Slot n starts at byte 1 + 5n; byte 4 of a slot is its kind.
    const struct {
        const char* what;
        Panel_Blob blob;
    } cases[] = {
        {"a child handle of 200", with_byte(1 + 5 * 1 + 0, 200)},
        {"a cycle: a split that holds the root", with_byte(1 + 5 * 2 + 0, 1)},
        {"a node reached twice", with_byte(1 + 5 * 3 + 0, 4)},
        {"kind 4", with_byte(1 + 5 * 9 + 4, 4)},
        {"root handle 0", with_byte(0, 0)},
        {"root handle 64", with_byte(0, 64)},
        {"a child in a free slot", with_byte(1 + 5 * 1 + 0, 20)},
        {"an unknown panel id", with_byte(1 + 5 * 4 + 0, 0x11)},
        {"a panel left out: the root is one leaf", with_byte(0, 5)},
        {"all zero", Panel_Blob{}},
    };
    // Each case except the all-zero one changes a single byte of a valid default blob, so the
    // rejection comes from that byte alone. Decoding any of them falls back to the default layout
    // rather than keeping a broken tree.
    for (const auto& c : cases) {
        EXPECT_FALSE(panel_blob_valid(c.blob)) << c.what;
        Tree tree;
        decode_panel_layout(text_of(c.blob), &tree);
        EXPECT_EQ(panel_blob_of(tree), default_blob()) << c.what;
    }
    Tree tree;
    // Text that is not base64 also falls back to the default layout.
    decode_panel_layout("not base64 at all!", &tree);
    EXPECT_EQ(panel_blob_of(tree), default_blob());
}

TEST(PanelLayout, LongSavedTextIsCutTo321Bytes) {
    Panel_Blob blob = default_blob();
    std::vector<uint8_t> longer(blob.begin(), blob.end());
    // Bytes past the 321 of a blob are dropped, whatever they hold.
    longer.resize(400, 0xAB);
    Tree tree;
    decode_panel_layout(runtime::base64_encode(longer), &tree);
    EXPECT_EQ(panel_blob_of(tree), blob);
}

TEST(PanelLayout, AllocationTakesTheLowestFreeSlotAndReportsFull) {
    Tree tree;
    create_default_layout(&tree);
    // The default layout fills slots 1 to 7, so the lowest free slot is 8. With slots 1 onward
    // filled, 0 is returned to report that none is free.
    EXPECT_EQ(alloc_panel_node(tree), 8);
    for (size_t i = 1; i < PANEL_SLOT_COUNT; ++i) tree.nodes[i] = Leaf{1};
    EXPECT_EQ(alloc_panel_node(tree), 0);
}

}  // namespace
}  // namespace fumorant2
