#include <gtest/gtest.h>

#include "tessel/atlas/atlas.h"

namespace tessel_atlas {
namespace {

TEST(Atlas, NodeDestroyReleasesTheSubtreeButKeepsTheNode) {
    Atlas atlas;
    atlas.root = {nullptr, nullptr, 0, 0, 64, 64};
    atlas.root.l = new Node{new Node{}, nullptr, 0, 32, 32, 32};
    atlas.root.r = new Node{nullptr, new Node{}, 32, 0, 32, 64};
    node_destroy(&atlas, &atlas.root);
    EXPECT_EQ(atlas.root.l, nullptr);
    EXPECT_EQ(atlas.root.r, nullptr);
    EXPECT_EQ(atlas.root.w, 64);
    node_destroy(&atlas, nullptr);
    node_destroy(&atlas, &atlas.root);  // nothing left: nothing happens
}

}  // namespace
}  // namespace tessel_atlas
