// Creating, stacking, limiting and deleting nodes, and nodes made for dropped files.

#include <gtest/gtest.h>

#include "graph/subgraph.h"
#include "test_nodes.h"

namespace {

using demo::Test_Registry;

// A new node takes the default of every registered parameter, gets its input and output pins in
// declared order with itself as parent, is on and enabled, and gets a non-zero id and the vtable
// from the registry.
TEST(GraphNodeLife, NewNodeHasDefaultsPinsInOrderAndAnId) {
    Test_Registry t;
    auto* sim = t.make<demo::Node_Simulation>();
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->voxel_size, 0.5);
    EXPECT_EQ(sim->mask_modes[2], 25);
    EXPECT_EQ(sim->tint.rgb, (std::array<double, 3>{1, 0.5, 0.25}));
    EXPECT_EQ(sim->steps, 4);
    EXPECT_TRUE(sim->looping);
    EXPECT_EQ(sim->mode, demo::Mode::Mid);
    EXPECT_EQ(sim->cache_path, "cache/sim");
    // Every parameter, counted by the info's parameter_count, reports as default right after
    // creation.
    for (int64_t i = 0; i < sim->info->parameter_count; ++i) EXPECT_TRUE(graph::is_parameter_default(sim, i)) << i;

    ASSERT_EQ(sim->inputs.size(), 3u);
    EXPECT_EQ(sim->inputs[0]->info->label, "Forces");
    EXPECT_EQ(sim->inputs[2]->info->label, "Colliders");
    EXPECT_EQ(sim->inputs[1]->parent, sim);
    ASSERT_EQ(sim->outputs.size(), 2u);
    EXPECT_EQ(sim->outputs[1]->info->label, "Particles");

    EXPECT_TRUE(sim->on);
    EXPECT_FALSE(sim->disabled);
    EXPECT_TRUE(sim->label.empty());
    EXPECT_EQ(sim->z_index, 0);
    EXPECT_NE(sim->id, 0u);
    EXPECT_EQ(sim->vtable, &t.simulation.vtable);

    auto* other = t.make<demo::Node_Simulation>();
    EXPECT_NE(other->id, sim->id);
    // node_as returns the same pointer when the node's type matches the requested one.
    EXPECT_EQ(graph::node_as<demo::Node_Simulation>(other), other);
    graph::delete_node(sim);
    graph::delete_node(other);
    // Asking for a type name the registry does not know gives nullptr.
    EXPECT_EQ(graph::new_node(&t.registry, graph::type_id_from_name("Node_Missing")), nullptr);
}

// node_as on a node of another type ends the process with a message naming the node's label and
// the requested type; EXPECT_DEATH runs it in a child process.
TEST(GraphNodeLifeDeathTest, TypedViewOfAnotherTypeStops) {
    Test_Registry t;
    auto* collider = t.make<demo::Node_Collider>();
    EXPECT_DEATH(graph::node_as<demo::Node_Simulation>(collider), "\"Collider\" used as Node_Simulation");
    graph::delete_node(collider);
}

// Adding nodes gives z indexes 1, 2, 3 without making any of them active; selecting raises the
// node above the context's top and makes it active.
TEST(GraphNodeLife, ZOrderAndSelection) {
    Test_Registry t;
    graph::Context* ctx = graph::new_context(&t.registry);
    EXPECT_NE(ctx->id, 0u);
    graph::Node* nodes[3];
    for (auto*& n : nodes) {
        n = t.make<demo::Node_Collider>();
        graph::add_node_without_selecting(ctx, n);
    }
    EXPECT_EQ(nodes[0]->z_index, 1);
    EXPECT_EQ(nodes[1]->z_index, 2);
    EXPECT_EQ(nodes[2]->z_index, 3);
    EXPECT_EQ(ctx->active_node_id, 0u);

    graph::select_node(ctx, nodes[0]);
    EXPECT_EQ(nodes[0]->z_index, 4);
    EXPECT_EQ(ctx->top_z_index, 4);
    EXPECT_EQ(ctx->active_node_id, nodes[0]->id);
    // Selecting the node that is already on top raises neither its z index nor the context's top.
    graph::select_node(ctx, nodes[0]);
    EXPECT_EQ(nodes[0]->z_index, 4);
    EXPECT_EQ(ctx->top_z_index, 4);
    // Selecting nullptr clears the active node id back to 0.
    graph::select_node(ctx, nullptr);
    EXPECT_EQ(ctx->active_node_id, 0u);
    graph::delete_context(ctx, true);
}

// The per-type limit counts only nodes that are enabled and switched on: Simulation allows 1,
// Collider allows 8, and Import has no limit.
TEST(GraphNodeLife, InstanceLimitCountsEnabledNodesOnly) {
    Test_Registry t;
    graph::Context* ctx = graph::new_context(&t.registry);
    const auto sim_type = graph::type_id_of<demo::Node_Simulation>;
    auto* sim = t.make<demo::Node_Simulation>();
    sim->disabled = true;
    graph::add_node_without_selecting(ctx, sim);
    EXPECT_TRUE(graph::can_add_node_of_type(ctx, sim_type).ok);

    sim->disabled = false;
    graph::Can_Add r = graph::can_add_node_of_type(ctx, sim_type);
    EXPECT_FALSE(r.ok);
    // The message uses the type's label and adds an s to it when the limit is above 1.
    EXPECT_EQ(r.message, "There can only be a maximum of 1 Simulation node");

    const auto collider_type = graph::type_id_of<demo::Node_Collider>;
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(graph::can_add_node_of_type(ctx, collider_type).ok);
        graph::add_node_without_selecting(ctx, t.make<demo::Node_Collider>());
    }
    r = graph::can_add_node_of_type(ctx, collider_type);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "There can only be a maximum of 8 Collider nodes");
    ctx->nodes.back()->on = false;  // switched off: not counted either
    EXPECT_TRUE(graph::can_add_node_of_type(ctx, collider_type).ok);
    EXPECT_TRUE(graph::can_add_node_of_type(ctx, graph::type_id_of<demo::Node_Import>).ok);  // no limit
    graph::delete_context(ctx, true);
}

// A subgraph type: its sentinel parameter, then the subgraph record.
struct Node_Group : graph::Node {
    // Declared before subgraph, matching the order in which the record fields are listed below.
    double subgraph_sentinel = 0;
    graph::Subgraph subgraph;
};
// Lists the record fields in declaration order: the sentinel parameter first, then the subgraph.
FUMO_DERIVED_RECORD_FIELDS(Node_Group, subgraph_sentinel, subgraph)

TEST(GraphNodeLife, NestedGraphsCountAndAreRenumbered) {
    // The info is built by hand with one fixed f64 parameter; init creates the nested context from
    // the node's registry and delete_ frees it, so the nested graph lasts exactly as long as the
    // node.
    graph::Node_Info group_info;
    group_info.label = "Group";
    group_info.parameters = {{.name = "subgraph_sentinel", .fixed = true,
                              .default_value = graph::default_value(graph::kind_f64, {0})}};
    group_info.vtable.init = [](graph::Node* n) {
        graph::node_as<Node_Group>(n)->subgraph.nested_graph = graph::new_context(n->info->registry);
    };
    group_info.vtable.delete_ = [](graph::Node* n) {
        graph::delete_context(graph::node_as<Node_Group>(n)->subgraph.nested_graph, true);
    };
    Test_Registry t;
    ASSERT_TRUE(graph::registry_add_node<Node_Group>(t.registry, &group_info).ok);

    graph::Context* root = graph::new_context(&t.registry);
    auto* group = t.make<Node_Group>();
    graph::add_node_without_selecting(root, group);
    // nested_graph returns the context of a node that has a subgraph, and nullptr for a plain
    // node.
    graph::Context* inner = graph::nested_graph(group);
    ASSERT_NE(inner, nullptr);
    graph::Node* plain = t.make<demo::Node_Import>();
    EXPECT_EQ(graph::nested_graph(plain), nullptr);
    graph::delete_node(plain);
    graph::Node* sim = t.make<demo::Node_Simulation>();
    graph::add_node_without_selecting(inner, sim);

    const auto sim_type = graph::type_id_of<demo::Node_Simulation>;
    // Counting reaches into nested contexts, so the simulation inside the group uses up the root's
    // limit of 1.
    EXPECT_EQ(graph::count_nodes_of_type(root, sim_type), 1);
    EXPECT_FALSE(graph::can_add_node_of_type(root, sim_type).ok);

    const uint64_t old_inner_id = sim->id;
    // Giving the group a new id also renumbers the nodes in its nested graph.
    graph::assign_new_node_id(group);
    EXPECT_NE(sim->id, old_inner_id);
    EXPECT_NE(sim->id, 0u);
    graph::delete_context(root, true);
}

// Filled by the removal listener with what it could still read from each node while the node was
// being removed.
struct Removal_Log {
    std::vector<uint64_t> ids;
    std::vector<size_t> input_counts;
    std::vector<std::string> paths;
};

// Ignores every event except node removal; data is the node being removed and udata is the log.
void on_event(graph_signal::Context*, int64_t event_id, void* data, void* udata) {
    if (event_id != graph::event_node_removing) return;
    auto* node = static_cast<graph::Node*>(data);
    auto* log = static_cast<Removal_Log*>(udata);
    log->ids.push_back(node->id);
    log->input_counts.push_back(node->inputs.size());
    // The label is checked before casting, because node_as on a node of another type ends the
    // process.
    if (node->info->label == std::string_view("Simulation"))
        log->paths.push_back(graph::node_as<demo::Node_Simulation>(node)->cache_path);
}

// Deleting a context sends a removing event for each node in the order they were added, while its
// inputs and fields can still be read: 1, 3 and 1 inputs and the cache path.
TEST(GraphNodeLife, DeletingAContextTellsListenersOfEachNodeInOrderWhileItIsWhole) {
    Test_Registry t;
    graph::Context* ctx = graph::new_context(&t.registry);
    std::vector<uint64_t> added;
    graph::Node* kinds[] = {t.make<demo::Node_Collider>(), t.make<demo::Node_Simulation>(),
                            t.make<demo::Node_Import>()};
    for (graph::Node* n : kinds) {
        graph::add_node_without_selecting(ctx, n);
        added.push_back(n->id);
    }
    // Links between the doomed nodes must not outlive them.
    kinds[1]->outputs[0]->raw_links.push_back(kinds[0]->inputs[0]);
    kinds[0]->inputs[0]->raw_links.push_back(kinds[1]->outputs[0]);
    ctx->groups.push_back(new graph::Group{"box"});
    ctx->notes.push_back(new graph::Note{"note"});

    Removal_Log log;
    // The listener is subscribed before the context is deleted, so it sees every node removed.
    graph_signal::subscribe(ctx->signal_ctx, on_event, &log);
    graph::delete_context(ctx, true);
    EXPECT_EQ(log.ids, added);
    EXPECT_EQ(log.input_counts, (std::vector<size_t>{1, 3, 1}));
    EXPECT_EQ(log.paths, (std::vector<std::string>{"cache/sim"}));
}

// Deleting one node removes its pins from the raw_links of the pins it was linked to.
TEST(GraphNodeLife, DeletingANodeUnlinksItsPartners) {
    Test_Registry t;
    auto* sim = t.make<demo::Node_Simulation>();
    auto* collider = t.make<demo::Node_Collider>();
    graph::Pin* out = sim->outputs[0];
    graph::Pin* in = collider->inputs[0];
    out->raw_links.push_back(in);
    in->raw_links.push_back(out);
    // After this only the collider remains, and its input must hold no pointer into the deleted
    // simulation.
    graph::delete_node(sim);
    EXPECT_TRUE(collider->inputs[0]->raw_links.empty());
    graph::delete_node(collider);
}

struct Drop_Log {
    std::vector<std::string> paths;
};

// Import callback: it gets the new node and the dropped path, and appends the path to the log
// passed in data.
void record_drop(graph::Node*, std::string_view path, void* data) {
    static_cast<Drop_Log*>(data)->paths.emplace_back(path);
}

// A dropped file becomes a new node of the type whose importer matches its extension, regardless
// of case; the node becomes active and the callback gets the path.
TEST(GraphNodeLife, DroppedFilesBecomeNodesOfTheTypeThatImportsThem) {
    Test_Registry t;
    graph::Context* ctx = graph::new_context(&t.registry);
    Drop_Log log;
    // Neither file yields a node, and the callback is not run for either.
    EXPECT_EQ(graph::import_file_as_new_node(ctx, "/models/README", record_drop, &log), nullptr);
    EXPECT_EQ(graph::import_file_as_new_node(ctx, "/models.v2/scan.ply", record_drop, &log), nullptr);
    EXPECT_TRUE(ctx->nodes.empty());

    // Import: 1 input, 4 outputs: one node height is (4 + 1) * 22 + 24.
    graph::Node* first = graph::import_file_as_new_node(ctx, "/models/Robot.FBX", record_drop, &log);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->info, &t.import);
    EXPECT_EQ(ctx->active_node_id, first->id);
    // One Import node is (4 + 1) * 22 + 24 = 134 high, so the first import sits at y 134.
    EXPECT_EQ(first->pos, (std::array<double, 2>{0, 134}));

    graph::Node* second = graph::import_file_as_new_node(ctx, "/models/tree.obj", record_drop, &log);
    ASSERT_NE(second, nullptr);
    // The second import is placed one node height lower, at 2 * 134 = 268.
    EXPECT_EQ(second->pos, (std::array<double, 2>{0, 268}));
    EXPECT_EQ(ctx->active_node_id, second->id);
    EXPECT_EQ(log.paths, (std::vector<std::string>{"/models/Robot.FBX", "/models/tree.obj"}));
    graph::delete_context(ctx, true);
}

}  // namespace
