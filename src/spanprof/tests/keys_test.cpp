// Zone keys and instance ids: pinned to values that tests/data/zone_keys.py computes from
// the written rule, and stable from frame to frame.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fold_fixture.h"

namespace {

using namespace spanprof_test;

// Each row fixes a zone's place, procedure and name, and a created count, with the key and
// instance id expected for them. The third row uses empty strings, zero line and column, and a
// count of 300.
TEST(Zone_Keys, MatchTheIndependentComputation) {
    const struct {
        const char* file;
        uint32_t line, column;
        const char* procedure;
        const char* name;
        int64_t created;
        uint64_t key, instance_id;
    } cases[] = {
        {"src/fumorant2/app/main_loop.cpp", 42, 9, "void fumorant2::run_main_loop()", "Main Loop", 1,
         0x56fb0f36e55bb4adull, 0x367104472dd249bdull},
        {"src/tessel/renderer/gl/gl_backend.cpp", 115, 31, "bool gl_end(void*, Draw_List*)", "Render UI", 2,
         0x32420146daed3631ull, 0x7cd00bfe3d0fcd06ull},
        {"", 0, 0, "", "", 300, 0x369aa0acf646cdc9ull, 0x694078d9f86326c7ull},
    };
    for (const auto& c : cases) {
        const uint64_t key = spanprof::zone_key(c.file, c.line, c.column, c.procedure, c.name);
        EXPECT_EQ(key, c.key) << c.name;
        // The instance id depends on both the key and the creation count, so the same key with
        // another count gives another id.
        EXPECT_EQ(spanprof::zone_instance_id(key, c.created), c.instance_id) << c.name;
    }
}

// Zones opened from fixed places, as code does.
void push_zone(spanprof::Profiler& p, const char* name) {
    spanprof::push_event(p, Event_Kind::Begin_Block, name);
    spanprof::push_event(p, Event_Kind::End_Block, name);
}
// Opens "outer" around two "inner" zones pushed from the same call site. Together with "after",
// each frame folds to four nodes in preorder: outer, inner, inner, after.
void push_outer(spanprof::Profiler& p) {
    spanprof::push_event(p, Event_Kind::Begin_Block, "outer");
    push_zone(p, "inner");
    push_zone(p, "inner");
    spanprof::push_event(p, Event_Kind::End_Block, "outer");
}

// Walks every thread's tree depth first, a parent before its children and siblings in order. The
// lambda takes itself as `self` because a lambda cannot name itself to recurse.
std::vector<const spanprof::Profile_Node*> preorder(const spanprof::Frame& f) {
    std::vector<const spanprof::Profile_Node*> out;
    auto visit = [&](auto& self, const spanprof::Profile_Node* n) -> void {
        for (; n != nullptr; n = n->next_sibling) {
            out.push_back(n);
            self(self, n->first_child);
        }
    };
    // Starts at the first child, so each root's top node is never listed.
    for (const spanprof::Root* r = f.roots; r != nullptr; r = r->next) visit(visit, r->top.first_child);
    return out;
}

TEST_F(Fold, TheSameZonesKeepTheirKeysAndInstanceIdsFromFrameToFrame) {
    std::vector<std::vector<const spanprof::Profile_Node*>> frames;
    for (int i = 0; i < 3; ++i) {
        push_outer(p);
        push_zone(p, "after");
        marker();
        frames.push_back(preorder(at(p.latest)));
    }
    // Four nodes per frame: outer, the two inners and after.
    ASSERT_EQ(frames[0].size(), 4u);
    for (size_t f = 1; f < frames.size(); ++f) {
        ASSERT_EQ(frames[f].size(), frames[0].size());
        for (size_t i = 0; i < frames[0].size(); ++i) {
            EXPECT_EQ(frames[f][i]->zone_key, frames[0][i]->zone_key) << i;
            EXPECT_EQ(frames[f][i]->instance_id, frames[0][i]->instance_id) << i;
        }
    }
    // The two inner zones share place and name, so their key; their instance ids differ.
    const auto& n = frames[0];
    EXPECT_EQ(n[1]->zone_key, n[2]->zone_key);
    // The key stored on the node equals one recomputed from its event, so the fold uses
    // zone_key(Event) unchanged.
    EXPECT_EQ(n[1]->zone_key, spanprof::zone_key(n[1]->event));
    std::set<uint64_t> ids;
    for (const spanprof::Profile_Node* node : n) ids.insert(node->instance_id);
    // The two inners have equal keys, so their distinct ids can only come from their different
    // creation counts (2 and 3).
    EXPECT_EQ(ids.size(), n.size());
    EXPECT_NE(n[0]->zone_key, n[3]->zone_key);
}

}  // namespace
