// A new project's state, the time steps of playback and looping, short names and tag
// removal.

#include <gtest/gtest.h>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/lifecycle.h"
#include "vfsys/startup.h"

namespace {

using fumorant2::Project;

// A project over a fresh graph of the fixture's registry.
struct Lifecycle {
    // Supplies the registry for the project's graph and for add. The destructor body deletes the
    // project before the members are destroyed, so this registry outlives the graph.
    test_nodes::Project nodes_project;
    // Passed into new_project_with_graph. The first test checks that play_on_load becomes playing,
    // and that max_undo_history becomes the undo limit and the reserved capacity.
    fumorant2::General_Settings general;
    Project* project = nullptr;

    Lifecycle() {
        general.play_on_load = true;
        general.max_undo_history = 200;
        project = fumorant2::new_project_with_graph(graph::new_context(&nodes_project.registry), general);
    }
    ~Lifecycle() { fumorant2::delete_project(project); }

    template <typename T>
    T* add() {
        // The registry creates a node of T's type id, and the cast relies on that id matching T.
        auto* node = static_cast<T*>(graph::new_node(&nodes_project.registry, graph::type_id_of<T>));
        graph::add_node_without_selecting(project->graph, node);
        return node;
    }
};

// A cursor of -1 with no commits means an empty history. current_camera_id 0 makes
// get_current_camera return the project's own default camera.
TEST(Lifecycle, NewProjectIsEmptyWithADefaultCameraAndFreshHistory) {
    Lifecycle l;
    Project* p = l.project;
    EXPECT_TRUE(p->graph->nodes.empty());
    ASSERT_NE(p->camera, nullptr);
    EXPECT_EQ(p->current_camera_id, 0u);
    EXPECT_EQ(fumorant2::get_current_camera(p), p->camera);
    EXPECT_EQ(p->undo.cursor, -1);
    EXPECT_EQ(p->undo.commit_counter, 0);
    EXPECT_EQ(p->undo.limit, 200);
    EXPECT_GE(p->undo.entries.capacity(), 200u);
    EXPECT_TRUE(p->playing);
    EXPECT_EQ(p->settings, fumorant2::Project_Settings{});
}

// With the last argument true, the time follows the clock wrapped into the loop region. For 0..2,
// a clock of 2.05 gives 0.05. A region shorter than a second repeats over one second from its
// start: for 1..1.5, clock 1.6 stays 1.6, 2.0 gives 1.0 and 2.25 gives 1.25.
TEST(Lifecycle, SetTimeWrapsIntoTheLoopRegion) {
    const struct {
        double start, end, clock, expected;
    } cases[] = {
        {0.0, 2.0, 2.05, 0.05},
        {0.0, 2.0, 1.99, 1.99},
        {1.0, 1.5, 1.6, 1.6},  // shorter than a second: repeats over one second
        {1.0, 1.5, 1.99, 1.99},
        {1.0, 1.5, 2.0, 1.0},
        {1.0, 1.5, 2.25, 1.25},
    };
    for (const auto& c : cases) {
        // A fresh project per case, so no earlier time carries over.
        Lifecycle l;
        l.project->settings.loop = true;
        l.project->settings.loop_region = {c.start, c.end};
        fumorant2::step_project(l.project, c.clock, true);
        EXPECT_NEAR(l.project->time, c.expected, 1e-12) << c.start << " " << c.end << " " << c.clock;
    }
}

TEST(Lifecycle, PlaybackAdvancesOncePerDistinctClock) {
    Lifecycle l;
    auto* simulation = l.add<nodes::Node_Simulation>();
    simulation->timestep = 30;
    fumorant2::step_project(l.project, 1.0, false);
    fumorant2::step_project(l.project, 1.0, false);
    EXPECT_DOUBLE_EQ(l.project->time, 1.0 / 30);
    fumorant2::step_project(l.project, 2.0, false);
    EXPECT_DOUBLE_EQ(l.project->time, 2.0 / 30);
}

TEST(Lifecycle, WithoutASimulationNodeTimeStepsAtSixtyPerSecond) {
    Lifecycle l;
    fumorant2::step_project(l.project, 1.0, false);
    EXPECT_DOUBLE_EQ(l.project->time, 1.0 / 60);
}

// When not playing, a step clears recording and leaves the time at 0.5, even with a clock of 3.0.
TEST(Lifecycle, StoppedPlaybackEndsRecordingAndKeepsTheTime) {
    Lifecycle l;
    l.project->playing = false;
    l.project->recording = true;
    l.project->time = 0.5;
    fumorant2::step_project(l.project, 3.0, true);
    EXPECT_FALSE(l.project->recording);
    EXPECT_EQ(l.project->time, 0.5);
}

TEST(Lifecycle, ShortNames) {
    vfsys::Context vfs;
    ASSERT_TRUE(vfsys::init(&vfs, {"", vfsys::Init_Flags{vfsys::Init_Flag::MEM}, nullptr}));
    Lifecycle l;
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"mem:///projects/fire.big.fumo", "fire"},
        {"mem:///projects/smoke", "smoke"},
        {"", "Untitled"},
    };
    for (const auto& c : cases) {
        l.project->path = c.path;
        EXPECT_EQ(fumorant2::get_project_short_name(l.project, &vfs), c.expected) << c.path;
    }
    vfsys::fini(&vfs);
}

// The tag to remove is normalised first, so " big fire#" removes the stored "big-fire". An absent
// tag leaves the list alone, and of two equal tags only the first is removed.
TEST(Lifecycle, RemovingATagTakesItsStoredForm) {
    using Tags = std::vector<std::string>;
    const struct {
        Tags tags;
        const char* remove;
        Tags expected;
    } cases[] = {
        {{"smoke", "big-fire", "dust"}, " big fire#", {"smoke", "dust"}},
        {{"smoke"}, "fire", {"smoke"}},
        {{"fire", "smoke", "fire"}, "fire", {"smoke", "fire"}},
    };
    for (const auto& c : cases) {
        Lifecycle l;
        l.project->tags = c.tags;
        fumorant2::project_remove_tag(l.project, c.remove);
        EXPECT_EQ(l.project->tags, c.expected) << c.remove;
    }
}

// Normalising trims, turns inner blanks into "-" and drops "#", so " my tag #1 " becomes
// "my-tag-1". An existing tag is moved to the end rather than repeated. Input that normalises to
// nothing, such as "#" or blanks, adds no tag.
TEST(Lifecycle, AddingATagStoresItsNormalFormLastAndOnce) {
    using Tags = std::vector<std::string>;
    const struct {
        Tags tags;
        const char* add;
        Tags expected;
    } cases[] = {
        {{}, " my tag #1 ", {"my-tag-1"}},
        {{"my-tag-1", "smoke"}, "my tag 1", {"smoke", "my-tag-1"}},
        {{"smoke"}, "#", {"smoke"}},
        {{"smoke"}, "  ", {"smoke"}},
    };
    for (const auto& c : cases) {
        Lifecycle l;
        l.project->tags = c.tags;
        fumorant2::project_add_tag(l.project, c.add);
        EXPECT_EQ(l.project->tags, c.expected) << c.add;
    }
}

}  // namespace
