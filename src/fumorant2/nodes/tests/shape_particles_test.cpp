// Shape: Particles: its tab lists, the life-curve keys it saves as node metadata, and its
// parameter table.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "fumorant2/nodes/node_shape_particles.h"
#include "graph/metadata.h"
#include "node_project.h"
#include "testsupport/log_capture.h"

namespace {

using namespace fumorant_simulator;
using nodes::Node_Shape_Particles;
using test_nodes::entries;
using test_nodes::Project;
using Entries = std::vector<std::string>;

// Runs the node's write_metadata into a fresh list and returns what it appended. The handler only
// points at the local list and does not leave this call.
std::vector<graph::Metadata_Entry> written(Node_Shape_Particles* node) {
    std::vector<graph::Metadata_Entry> list;
    graph::Metadata_Handler h{.entries = &list};
    node->vtable->write_metadata(node, &h);
    return list;
}

// The list is taken by value, so the handler reads this function's own copy and the caller's list
// stays as it was.
void read(Node_Shape_Particles* node, std::vector<graph::Metadata_Entry> list) {
    graph::Metadata_Handler h{.entries = &list};
    node->vtable->read_metadata(node, &h);
}

// Wraps the raw bytes as a Metadata_Bytes value under the given key.
graph::Metadata_Entry bytes_entry(std::string key, const std::vector<std::byte>& storage) {
    return {std::move(key), graph::Metadata_Bytes(storage)};
}

// Packs each double's 8 bytes back to back, then leaves extra_bytes zero bytes at the end. For
// example, doubles({0.5, 0.25}, 4) is 20 bytes: 16 of data and 4 zeros.
std::vector<std::byte> doubles(std::initializer_list<double> values, size_t extra_bytes = 0) {
    std::vector<std::byte> out(values.size() * 8 + extra_bytes);
    std::memcpy(out.data(), std::data(values), values.size() * 8);
    return out;
}

// A new node writes one positions entry and one values entry per curve, in the order size,
// advection, tightness, drag, chaos. Every entry holds bytes, and all of them are empty.
TEST(ShapeParticles, NewNodeWritesTenEmptyKeyArrays) {
    Project p;
    const auto list = written(p.add<Node_Shape_Particles>());
    const std::string_view keys[] = {
        "size_scale_life_key_positions",      "size_scale_life_key_values",
        "advection_scale_life_key_positions", "advection_scale_life_key_values",
        "tightness_scale_life_key_positions", "tightness_scale_life_key_values",
        "drag_scale_life_key_positions",      "drag_scale_life_key_values",
        "chaos_scale_life_key_positions",     "chaos_scale_life_key_values"};
    // The count is asserted first so the indexed loop cannot read past keys.
    ASSERT_EQ(list.size(), std::size(keys));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].key, keys[i]);
        // get_if yields null when the entry holds some other alternative, such as text.
        const auto* bytes = std::get_if<graph::Metadata_Bytes>(&list[i].value);
        ASSERT_NE(bytes, nullptr) << keys[i];
        EXPECT_TRUE(bytes->empty()) << keys[i];
    }
}

// Two doubles come to 16 bytes per array. Entries 0 and 1 are the size curve's positions and
// values, following the written order. Reading them into a second node restores both vectors.
TEST(ShapeParticles, SizeCurveRoundTrip) {
    Project p;
    auto* a = p.add<Node_Shape_Particles>();
    a->size_scale_life_key_positions = {0, 1};
    a->size_scale_life_key_values = {1, 0};
    const auto list = written(a);
    EXPECT_EQ(std::get<graph::Metadata_Bytes>(list[0].value).size(), 16u);
    EXPECT_EQ(std::get<graph::Metadata_Bytes>(list[1].value).size(), 16u);
    auto* b = p.add<Node_Shape_Particles>();
    read(b, list);
    EXPECT_EQ(b->size_scale_life_key_positions, (std::vector<double>{0, 1}));
    EXPECT_EQ(b->size_scale_life_key_values, (std::vector<double>{1, 0}));
}

// Every row starts from positions {7} and values {8}, so "changes nothing" shows as those values
// surviving. The log is captured per row to check whether a "cut to" message appeared.
TEST(ShapeParticles, MalformedMetadata) {
    const auto two = doubles({0, 1});
    const auto two_and_a_half = doubles({0.5, 0.25}, 4);
    const auto three = doubles({0, 0.5, 1});
    struct Row {
        std::string_view what;
        std::vector<graph::Metadata_Entry> list;
        std::vector<double> positions, values;  // of the size curve afterwards
        bool cut = false;                        // and a line says so
    };
    // The 20-byte row reads two values, because the trailing 4 bytes are too few for a double. In
    // the two cut rows, positions shrink to the length of values: three positions against two
    // values leave {0, 0.5}, and against the untouched {8} they leave {0}.
    const Row rows[] = {
        {"20 bytes give two values",
         {bytes_entry("size_scale_life_key_positions", two), bytes_entry("size_scale_life_key_values", two_and_a_half)},
         {0, 1}, {0.5, 0.25}},
        {"a text value changes nothing",
         {{"size_scale_life_key_positions", std::string("0 1")}}, {7}, {8}},
        {"an unknown key changes nothing", {bytes_entry("size_scale_life_keys", two)}, {7}, {8}},
        {"the last of two entries counts",
         {bytes_entry("size_scale_life_key_positions", three), bytes_entry("size_scale_life_key_values", three),
          bytes_entry("size_scale_life_key_positions", two), bytes_entry("size_scale_life_key_values", two)},
         {0, 1}, {0, 1}},
        {"a curve with fewer values than positions is cut",
         {bytes_entry("size_scale_life_key_positions", three), bytes_entry("size_scale_life_key_values", two)},
         {0, 0.5}, {0, 1}, true},
        {"a curve whose positions alone arrive is cut to its values",
         {bytes_entry("size_scale_life_key_positions", three)}, {0}, {8}, true},
    };
    for (const Row& r : rows) {
        Project p;
        auto* node = p.add<Node_Shape_Particles>();
        node->size_scale_life_key_positions = {7};
        node->size_scale_life_key_values = {8};
        // The capture is created inside the loop, so messages from an earlier row cannot satisfy
        // this row's check.
        testsupport::Log_Capture log;
        read(node, r.list);
        // log.all() is appended so a failure prints everything that was logged.
        EXPECT_EQ(log.contains("cut to"), r.cut) << r.what << log.all();
        EXPECT_EQ(node->size_scale_life_key_positions, r.positions) << r.what;
        EXPECT_EQ(node->size_scale_life_key_values, r.values) << r.what;
    }
}

// Each row sets up a fresh particles node and compares one tab's entries. A tab this node does not
// have ("Positions") yields an empty list.
TEST(ShapeParticles, TabLists) {
    struct Row {
        std::string_view what, tab;
        std::function<void(Node_Shape_Particles*)> setup;
        Entries expected;
    };
    const Entries motion_defaults = {
        "initial_speed_type", "min_speed", "max_speed", "extreme_speed", "speed_scale", "dragging_pc_range",
        "drag_scale_by_life", "force_pc", "gravity", "min_init_rotation_speed", "max_init_rotation_speed",
        "advection", "advection_scale_by_life", "tightness", "tightness_scale_by_life", "chaos_range",
        "chaos_scale_by_life"};
    // Index 7 falls right after "drag_scale_by_life" (index 6). Switching drag by life on thus
    // adds its interpolation and curve entries directly below the switch.
    Entries drag_on = motion_defaults;
    drag_on.insert(drag_on.begin() + 7, {"drag_scale_life_interpolation", "#drag_scale_life"});
    // Across the Emission rows, spawn type picks burst_size, spawn_rate or burst_size plus
    // time_between_bursts. Position type adds pos_radius and pos_surface for Sphere, or pos_range
    // and pos_surface for Range. The default lists neither.
    const Row rows[] = {
        {"motion defaults", "Motion", [](Node_Shape_Particles*) {}, motion_defaults},
        {"drag by life", "Motion", [](Node_Shape_Particles* n) { n->drag_scale_by_life = true; }, drag_on},
        {"emission defaults", "Emission", [](Node_Shape_Particles*) {},
         {"emission", "spawn_type", "burst_size", "initial_pos_type", "life_range"}},
        {"continuous in a sphere", "Emission",
         [](Node_Shape_Particles* n) {
             n->spawn_type = Particles_Spawn_Type::Continuous;
             n->initial_pos_type = Particles_Initial_Position_Type::Sphere;
         },
         {"emission", "spawn_type", "spawn_rate", "initial_pos_type", "pos_radius", "pos_surface", "life_range"}},
        {"repeated bursts in a box", "Emission",
         [](Node_Shape_Particles* n) {
             n->spawn_type = Particles_Spawn_Type::Multi_Burst;
             n->initial_pos_type = Particles_Initial_Position_Type::Range;
         },
         {"emission", "spawn_type", "burst_size", "time_between_bursts", "initial_pos_type", "pos_range",
          "pos_surface", "life_range"}},
        {"size by life", "Shape", [](Node_Shape_Particles* n) { n->size_scale_by_life = true; },
         {"capsules", "capsules_stretching", "size_range", "size_scale_by_life", "size_scale_life_interpolation",
          "#size_scale_life"}},
        {"main", "Main", [](Node_Shape_Particles*) {}, {"shape_active", "seed"}},
        {"an unknown tab", "Positions", [](Node_Shape_Particles*) {}, {}},
    };
    for (const Row& r : rows) {
        Project p;
        auto* node = p.add<Node_Shape_Particles>();
        r.setup(node);
        EXPECT_EQ(entries(node, r.tab), r.expected) << r.what;
    }
}

// Capacity 0, not just size 0, shows that delete_ gave the buffers' memory back rather than only
// clearing them.
TEST(ShapeParticles, DeleteReleasesTheParticles) {
    Project p;
    auto* node = p.add<Node_Shape_Particles>();
    node->simulation_particles.resize(nodes::max_cpu_particles);
    node->chaos_scale_life_key_values = {1, 2};
    node->vtable->delete_(node);
    EXPECT_EQ(node->simulation_particles.capacity(), 0u);
    EXPECT_EQ(node->chaos_scale_life_key_values.capacity(), 0u);
}

// The table has 65 rows, and the ids used here are row indices: shape_active is 10, position is 11
// and collisions_x_plus is the last, 64.
TEST(ShapeParticles, TableDefaultsAndBounds) {
    Project p;
    auto* n = p.add<Node_Shape_Particles>();
    EXPECT_EQ(n->info->parameter_count, 65);
    EXPECT_EQ(p.id(n, "shape_active"), 10);
    EXPECT_EQ(p.id(n, "position"), 11);
    EXPECT_EQ(p.id(n, "collisions_x_plus"), 64);
    EXPECT_EQ(n->spawn_type, Particles_Spawn_Type::Single_Burst);
    EXPECT_EQ(n->burst_size, 10);
    EXPECT_EQ(n->seed, 100);
    EXPECT_TRUE(n->emission);
    EXPECT_TRUE(n->capsules);
    EXPECT_EQ(n->capsules_stretching, 150);
    EXPECT_EQ(n->min_speed, (std::array<double, 3>{-3, -3, 8}));
    EXPECT_EQ(n->life_range, (graph::Min_Max_Float{1.5, 3}));
    EXPECT_EQ(n->gravity, -6);
    EXPECT_EQ(n->collisions_z_minus, Particles_Collision_Type::Ignore);
    EXPECT_EQ(n->size_scale_life_interpolation, graph::Curve_Interpolation::Linear);
    struct Row {
        std::string_view key;
        double entered, kept;
    };
    // An entry below the minimum is raised to it: burst_size -1 becomes 0, and time_between_bursts
    // 0 becomes 0.01. The other entries lie in range and come back unchanged.
    const Row rows[] = {{"burst_size", 100, 100},       {"burst_size", -1, 0},
                        {"time_between_bursts", 0, 0.01}, {"spawn_rate", 60, 60},
                        {"seed", 5000, 5000},           {"capsules_stretching", 50, 50}};
    for (const Row& r : rows) {
        // p.id returns the row index, which is used directly to index parameters.
        const graph::Parameter_Info& info = n->info->parameters[size_t(p.id(n, r.key))];
        EXPECT_EQ(test_nodes::held_to_enforced_bounds(info, r.entered), r.kept) << r.key << " " << r.entered;
    }
    // Checks that every row of the table has an exponent of 1.
    for (const graph::Parameter_Info& row : n->info->parameters) EXPECT_EQ(row.exponent, 1) << row.name;
}

}  // namespace
