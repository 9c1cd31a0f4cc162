// Variation runs with the program's slots played by the test: a small graph whose Gate
// nodes are export nodes and whose Paint nodes have a randomization range on "amount",
// one of them inside a Group's nested graph. An export runs from its start until the next
// frame; a restore reads the snapshot back into a new graph.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fumorant2/serialize/graph_reader.h"
#include "fumorant2/serialize/reader.h"
#include "graph/automation.h"
#include "graph/tests/wired_nodes.h"
#include "variation_exporter/variation_exporter.h"

namespace variation_exporter {
namespace {

using wired::Node_Gate;
using wired::Node_Group;
using wired::Node_Paint;

// Records what one start_export call saw: the ids passed, and the first Paint amount in the root
// and nested graphs at that moment.
struct Export_Call {
    std::vector<uint64_t> ids;
    double root_amount = 0;
    double nested_amount = 0;
};

// The slots are plain function pointers with no context of their own. They reach the live instance
// through the static fake, which the constructor sets and the destructor clears, so only one
// Fake_Program may exist at a time.
struct Fake_Program : wired::Wired_Graph {
    std::vector<Export_Call> exports;
    std::vector<std::string> copies;  // path and index at the save
    int finished = 0;
    int restores = 0;
    bool exporting = false;
    // Compared with the number of exports already recorded: 0 fails the first start and 1 fails
    // the second.
    int fail_at_export = -1;  // the start that returns false
    Config config;

    Fake_Program() {
        config.start_export = start_export;
        // is_idle is false from a started export until the test clears exporting. Clearing it
        // stands in for the export finishing at the next frame.
        config.is_idle = [](Config&) { return !fake->exporting; };
        config.get_graph = [](Config&) { return fake->ctx; };
        config.get_node_path_template = [](Config&, graph::Node*) { return std::string(); };
        config.restore_project = restore;
        config.save_project_copy = [](Config& c, std::string_view path) {
            fake->copies.push_back(std::string(path) + " @" + std::to_string(c.variation_index));
        };
        config.finished = [](Config&) { fake->finished += 1; };
        fake = this;
    }
    ~Fake_Program() { fake = nullptr; }

    static Fake_Program* fake;

    // Returns the amount of the first Paint node in ctx's own list, or -1 when there is none.
    // Nested graphs are not searched.
    static double amount(graph::Context* ctx) {
        for (graph::Node* node : ctx->nodes)
            if (node->info->type == graph::type_id_of<Node_Paint>) return static_cast<Node_Paint*>(node)->amount;
        return -1;
    }
    // Returns the nested graph of the first Group in the root graph, or null when there is no
    // Group.
    graph::Context* nested() {
        for (graph::Node* node : ctx->nodes)
            if (node->info->type == graph::type_id_of<Node_Group>)
                return static_cast<Node_Group*>(node)->subgraph.nested_graph;
        return nullptr;
    }

    static bool start_export(Config&, std::span<graph::Node* const> nodes) {
        Fake_Program& f = *fake;
        // Fails before recording anything, so a failed start adds no Export_Call and leaves
        // exporting as it was.
        if (int(f.exports.size()) == f.fail_at_export) return false;
        Export_Call call{{}, amount(f.ctx), amount(f.nested())};
        for (graph::Node* node : nodes) call.ids.push_back(node->id);
        f.exports.push_back(call);
        f.exporting = true;
        return true;
    }
    static void restore(Config&, std::span<const uint8_t> bytes) {
        Fake_Program& f = *fake;
        serialize::Reader reader;
        ASSERT_EQ(serialize::reader_init_from_bytes(reader, bytes), serialize::Reader_Error::None);
        const serialize::Graph_Read read = serialize::reader_to_graph_context(reader, f.registry, {0, 0}, nullptr);
        ASSERT_NE(read.ctx, nullptr);
        // The old graph is deleted only after the snapshot has been read into a new one. A failed
        // ASSERT above returns early from this void function and leaves ctx untouched.
        graph::delete_context(f.ctx, true);
        f.ctx = read.ctx;
        f.restores += 1;
    }

    template <typename T>
    T* add_with_id(uint64_t id, graph::Context* where = nullptr) {
        // The id is overwritten so the tests can name the nodes 1 to 6, whatever id add assigned.
        T* node = add<T>(where);
        node->id = id;
        return node;
    }
    // Root: Gate 1 and Gate 2 (export nodes), Paint 3, Group 4 holding Gate 5 and Paint 6.
    void build() {
        add_with_id<Node_Gate>(1)->info->exporter = true;  // every Gate, as all share the type
        add_with_id<Node_Gate>(2);
        Node_Paint* paint = add_with_id<Node_Paint>(3);
        auto* group = add_with_id<Node_Group>(4);
        add_with_id<Node_Gate>(5, group->subgraph.nested_graph);
        Node_Paint* inner = add_with_id<Node_Paint>(6, group->subgraph.nested_graph);
        // The range 0 to 4 reaches both Paint nodes. Starting both at 0.25 lets the tests compare
        // with 0.25 to see whether a value was drawn.
        paint->info->parameters[wired::P_Amount].bounds = {0, 4};  // the Paint type's
        for (Node_Paint* p : {paint, inner}) {
            p->amount = 0.25;
            // randomize_graph draws only the parameters listed in parameter_randomization, so
            // without this call the amounts would stay at 0.25.
            ASSERT_TRUE(graph::add_parameter_randomization(p, wired::P_Amount));
        }
    }

    // Frames until the run ends: each finishes the running export, then steps.
    void run_to_end() {
        // The 20-frame cap keeps a run that never ends from looping forever. Clearing exporting
        // first lets each next_variation act.
        for (int frame = 0; frame < 20 && config.variation_running; ++frame) {
            exporting = false;
            next_variation(config);
        }
    }
};
Fake_Program* Fake_Program::fake = nullptr;

TEST(Variation_Run, ExportsAndDrawsAsConfiguredThenRestoresTheGraph) {
    // Each row gives the configured count, the first-draw switch and the failing start. It then
    // gives the expected number of exports, whether the first export saw the graph unchanged, and
    // what start returns.
    struct Case {
        int64_t total;
        bool randomize_first;
        int fail_at_export;
        size_t exports;
        bool first_unchanged;
        bool started;  // what start returns
    } cases[] = {
        {3, false, -1, 3, true, true},
        {1, true, -1, 1, false, true},
        {0, true, -1, 0, false, true},
        {-2, false, -1, 0, false, true},  // a negative count from a file counts as 0
        {3, false, 1, 1, true, true},     // the second start fails: the run ends there
        {3, true, 0, 0, false, false},
    };
    // Example row {3, false, 1, ...}: start exports variation 0 unchanged, the next frame's
    // start_export fails at index 1, and end_run restores the graph. One export is recorded, and
    // start itself still returned true.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "total " << c.total << ", randomize_first " << c.randomize_first
                                        << ", failing start " << c.fail_at_export);
        Fake_Program f;
        f.build();
        f.config.total_variations = c.total;
        f.config.randomize_first = c.randomize_first;
        f.fail_at_export = c.fail_at_export;
        EXPECT_EQ(start(f.config), c.started);
        f.run_to_end();

        ASSERT_EQ(f.exports.size(), c.exports);
        for (size_t i = 0; i < f.exports.size(); ++i) {
            // Only the first export of a run with randomize_first off sees the amounts still at
            // 0.25. Every later export follows a draw.
            const bool unchanged = i == 0 && c.first_unchanged;
            EXPECT_EQ(f.exports[i].root_amount == 0.25, unchanged) << "export " << i;
            EXPECT_EQ(f.exports[i].nested_amount == 0.25, unchanged) << "export " << i;
            EXPECT_EQ(f.exports[i].ids, (std::vector<uint64_t>{1, 2})) << "export " << i;
            if (i > 0) {
                // Consecutive exports must differ in the root amount, which shows a new draw
                // before each one.
                EXPECT_NE(f.exports[i].root_amount, f.exports[i - 1].root_amount);
            }
        }
        EXPECT_FALSE(f.config.variation_running);
        // end_run sets the index back to 0 whether the run ended by its count or by a failed
        // start.
        EXPECT_EQ(f.config.variation_index, 0);
        EXPECT_EQ(f.finished, 1);
        EXPECT_EQ(f.restores, 1);
        // The graph writer keeps no nested graphs yet: only the root graph is compared.
        EXPECT_EQ(Fake_Program::amount(f.ctx), 0.25);
        // save_project_copies is off by default, so no copy is saved.
        EXPECT_TRUE(f.copies.empty());
    }
}

TEST(Variation_Run, LeavesOutExcludedNodesAndThoseOfSubgraphs) {
    Fake_Program f;
    f.build();
    // Gate 5 is also an export node, but it lives in the group's graph, so only Gates 1 and 2
    // count.
    EXPECT_EQ(get_nodes_to_export(f.config).size(), 2u);  // Gates 1 and 2
    // Excluding 5, which is never a candidate, has no effect. Excluding 2 leaves only Gate 1.
    f.config.excluded_nodes = {2, 5};
    const std::vector<graph::Node*> nodes = get_nodes_to_export(f.config);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->id, 1u);
}

TEST(Variation_Run, StepsOnlyBetweenExports) {
    Fake_Program f;
    f.build();
    f.config.total_variations = 3;
    ASSERT_TRUE(start(f.config));
    // The first export is still running, so this step must do nothing and leave the index at 0.
    ASSERT_TRUE(f.exporting);
    EXPECT_FALSE(next_variation(f.config));
    EXPECT_EQ(f.config.variation_index, 0);
    EXPECT_EQ(f.exports.size(), 1u);
    f.exporting = false;
    // With the export done, the step draws new values, exports variation 1 and returns true.
    EXPECT_TRUE(next_variation(f.config));
    EXPECT_EQ(f.config.variation_index, 1);
    EXPECT_EQ(f.exports.size(), 2u);

    end_run(f.config);  // what the progress window's cancel does
    EXPECT_FALSE(f.config.variation_running);
    EXPECT_EQ(f.restores, 1);
    // The restore brought back the snapshot taken at start, so the root Paint's amount is 0.25
    // again.
    EXPECT_EQ(Fake_Program::amount(f.ctx), 0.25);
    f.exporting = false;
    // After end_run the run is no longer running, so a step does nothing even when the program is
    // idle.
    EXPECT_FALSE(next_variation(f.config));
    EXPECT_EQ(f.exports.size(), 2u);
}

TEST(Variation_Run, SavesACopyBeforeEachExport) {
    Fake_Program f;
    f.build();
    f.config.total_variations = 2;
    f.config.save_project_copies = true;
    f.config.project_copy_directory = "/out/copies";
    f.config.project_copy_filename = "shot_$(variation##)";
    start(f.config);
    f.run_to_end();
    // The filename's variables stay as written because the fake records the path without expanding
    // it. next_variation appends the default project_extension "fumo".
    const std::vector<std::string> expected = {"/out/copies/shot_$(variation##).fumo @0",
                                               "/out/copies/shot_$(variation##).fumo @1"};
    EXPECT_EQ(f.copies, expected);
    EXPECT_EQ(f.exports.size(), 2u);
}

TEST(Variation_Config, ResetKeepsTheCopySwitchAndTheRun) {
    // Every field here starts away from its default. After the reset, only the three fields
    // reset_config leaves alone must still hold the values set here.
    Config c;
    c.total_variations = 3;
    c.save_project_copies = true;
    c.randomize_first = false;
    c.project_copy_directory = "d";
    c.project_copy_filename = "f";
    c.excluded_nodes = {4};
    c.variation_running = true;
    c.variation_index = 2;
    reset_config(c);
    EXPECT_EQ(c.total_variations, 8);
    EXPECT_TRUE(c.randomize_first);
    EXPECT_TRUE(c.project_copy_directory.empty());
    EXPECT_TRUE(c.project_copy_filename.empty());
    EXPECT_TRUE(c.excluded_nodes.empty());
    EXPECT_TRUE(c.save_project_copies);
    EXPECT_TRUE(c.variation_running);
    EXPECT_EQ(c.variation_index, 2);
}

}  // namespace
}  // namespace variation_exporter
