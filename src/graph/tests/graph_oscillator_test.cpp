// The oscillator's waveforms and its drawn waveform in project data and metadata.

#include <gtest/gtest.h>

#include <cmath>

#include "binser/binser.h"
#include "curve/serialize.h"
#include "graph/graph.h"
#include "graph/metadata.h"
#include "node_data.h"
#include "graph/node_oscillator.h"
#include "graph/registry.h"
#include "runtime/context.h"
#include "testsupport/log_capture.h"

namespace {

using node_data::read_object;

using graph::Node_Oscillator;
using graph::Waveform;

// Fixture with its own registry holding only the oscillator type. Every node made through make is
// recorded, so the destructor deletes them all before finishing the registry and clearing the
// temporary allocator.
struct Oscillators : ::testing::Test {
    // Its address is handed to registry_add_node, and it lives as long as the fixture that owns
    // the registry.
    graph::Node_Info info = graph::node_oscillator_info();
    graph::Registry registry;
    std::vector<Node_Oscillator*> made;

    // A failed registration is reported as a test failure, but construction still goes on.
    Oscillators() { EXPECT_TRUE(graph::registry_add_node<Node_Oscillator>(registry, &info).ok); }
    ~Oscillators() override {
        for (Node_Oscillator* node : made) graph::delete_node(node);
        graph::registry_fini(registry);
        runtime::temp_allocator().free_all();
    }
    // All three waveform slots get the same shape, so each component of the output follows it
    // unless phase, base or amount differ per component.
    Node_Oscillator* make(Waveform waveform = Waveform::Sine) {
        auto* node = static_cast<Node_Oscillator*>(graph::new_node(&registry, graph::type_id_of<Node_Oscillator>));
        node->waveforms = {waveform, waveform, waveform};
        made.push_back(node);
        return node;
    }
    // The three values are one per component, in the same order as the per-component fields such
    // as waveforms, phase and base.
    static std::array<double, 3> at(Node_Oscillator* node, double t) {
        return node->vtable->modulator_output(node, t);
    }
    static double x_at(Node_Oscillator* node, double t) { return at(node, t)[0]; }
};

TEST_F(Oscillators, AnalyticWaveforms) {
    Node_Oscillator* sine = make();
    // The default sine reads 0, 1 and -1 at t = 0, 0.25 and 0.75, which is one full cycle per unit
    // of time, and each component must agree.
    const std::pair<double, double> defaults[] = {{0, 0}, {0.25, 1}, {0.75, -1}};
    for (auto [t, v] : defaults)
        for (double c : at(sine, t)) EXPECT_NEAR(c, v, 1e-12) << t;

    struct Case {
        Waveform waveform;
        double t;
        double value;
    };
    // Saw climbs from -1 at the start of a cycle through 0 at mid-cycle: 0.999 gives 0.998, which
    // fits 2t - 1, and it wraps to -1 at t = 1. Pulse flips from -1 to 1 at mid-cycle. None and an
    // unknown waveform number both give 0.
    const Case cases[] = {
        {Waveform::Saw, 0, -1},     {Waveform::Saw, 0.5, 0},     {Waveform::Saw, 0.999, 0.998},
        {Waveform::Saw, 1, -1},     {Waveform::Pulse, 0.49, -1}, {Waveform::Pulse, 0.5, 1},
        {Waveform::None, 0.3, 0},   {Waveform::Saw, -0.25, -1},  // negative time: below -1, clamped
        {Waveform(42), 0.3, 0},
    };
    // Each case gets a fresh node, and a failure prints the waveform's number and the time.
    for (const Case& c : cases) EXPECT_NEAR(x_at(make(c.waveform), c.t), c.value, 1e-9) << int(c.waveform) << " " << c.t;

    Node_Oscillator* shifted = make();
    // Phase is in degrees: 90 is a quarter cycle, so the sine starts at its peak of 1 at t = 0.
    shifted->phase = {90, 90, 90};
    EXPECT_NEAR(x_at(shifted, 0), 1, 1e-12);

    Node_Oscillator* scaled = make();
    scaled->base = {50, 100, 0};
    scaled->amount = {100, 100, 100};
    scaled->attenuation = 50;
    // At t = 0.25 the wave is 1, and the expected values fit (base + amount × attenuation/100 ×
    // wave) / 100: x gives (50 + 100 × 0.5)/100 = 1.
    EXPECT_NEAR(x_at(scaled, 0.25), 1.0, 1e-12);
    scaled->attenuation = 100;
    // The same formula gives (100 + 100 × 1)/100 = 2 for y once attenuation is 100.
    EXPECT_NEAR(at(scaled, 0.25)[1], 2.0, 1e-12);  // not clamped here
}

TEST_F(Oscillators, RandomWaveformsChangeOncePerCycle) {
    Node_Oscillator* step = make(Waveform::Random_Step);
    // Random_Step holds one value for the whole cycle and takes a new one once t crosses an
    // integer.
    EXPECT_EQ(x_at(step, 0.1), x_at(step, 0.9));
    EXPECT_NE(x_at(step, 0.9), x_at(step, 1.1));
    const auto same = at(step, 2.5);
    EXPECT_EQ(same[0], same[1]);
    // In cycle 0 the step value is exactly the lattice hash of 0.
    EXPECT_EQ(x_at(step, 0.5), graph::oscillator_hash(0));
    step->phase[1] = 1;
    EXPECT_NE(at(step, 0.5)[1], at(step, 0.5)[0]);  // the seed includes the phase

    Node_Oscillator* noise = make(Waveform::Noise);
    EXPECT_DOUBLE_EQ(x_at(noise, 0.5), graph::oscillator_hash(2));  // 2ft = 1: H(n + 1)
    // Noise moves by under 1e-6 for a 1e-9 step on either side of 0.5, so it is continuous there
    // rather than stepping.
    EXPECT_NEAR(x_at(noise, 0.5 + 1e-9), x_at(noise, 0.5), 1e-6);
    EXPECT_NEAR(x_at(noise, 0.5 - 1e-9), x_at(noise, 0.5), 1e-6);

    // Unsigned lattice arithmetic wraps; huge or NaN inputs saturate instead of overflowing.
    EXPECT_DOUBLE_EQ(graph::oscillator_hash(0), -0.2817909838631749);
    EXPECT_DOUBLE_EQ(graph::oscillator_hash(0xffffffffu), 0.9001262886449695);
    EXPECT_DOUBLE_EQ(graph::oscillator_hash(0x80000000u), -0.2817909838631749);
    noise->phase = {1e300, -1e300, NAN};
    // Huge and NaN phases with a huge time must still keep each component within [-1, 1].
    for (double c : at(noise, 1e300)) EXPECT_TRUE(c >= -1 && c <= 1);
}

TEST_F(Oscillators, CustomWaveformFollowsItsKeys) {
    Node_Oscillator* custom = make(Waveform::Custom);
    Node_Oscillator* saw = make(Waveform::Saw);
    // A new custom node starts with two keys.
    ASSERT_EQ(custom->custom_waveform_keys.size(), 2u);  // the ramp from init
    for (auto& key : custom->custom_waveform_keys)
        key->tangents[0].mode = key->tangents[1].mode = curve::Tangent_Mode::Linear;
    for (double t : {0.0, 0.1, 0.35, 0.5, 0.8, 1.3}) EXPECT_NEAR(x_at(custom, t), x_at(saw, t), 1e-9) << t;

    curve::clear_keys_array(custom->custom_waveform_keys);
    // With no keys the output is -1.
    EXPECT_EQ(x_at(custom, 0.4), -1);
    curve::add_key_to_array(custom->custom_waveform_keys, 0.5, 0.75, false);
    // A single key gives a constant. Its 0.75 reads as 0.5, which fits a key value v in 0..1
    // mapped to 2v - 1, the same mapping that makes an empty array read -1.
    EXPECT_EQ(x_at(custom, 0.1), 0.5);

    std::vector<std::string> main, output;
    // The Main tab of a Custom node has nine entries, with the drawn waveform first, and the
    // Output tab has the one modulator output entry.
    custom->vtable->get_parameters(custom, "Main", &main);
    custom->vtable->get_parameters(custom, "Output", &output);
    ASSERT_EQ(main.size(), 9u);
    EXPECT_EQ(main[0], "#custom_waveform");
    EXPECT_EQ(main[1], "waveforms.0");
    EXPECT_EQ(output, std::vector<std::string>{"#modulator_output"});
    // get_parameters appends rather than clears, so the saw's Main tab adds eight entries after
    // the custom node's nine.
    saw->vtable->get_parameters(saw, "Main", &main);
    EXPECT_EQ(main.size(), 9u + 8u);
}

// Keys as (position, value) pairs in array order, so key sets can be compared with ==.
std::vector<std::pair<double, double>> points(const Node_Oscillator* node) {
    std::vector<std::pair<double, double>> list;
    for (const auto& key : node->custom_waveform_keys) list.emplace_back(key->position, key->value);
    return list;
}

TEST_F(Oscillators, KeysSurviveDataAndMetadata) {
    Node_Oscillator* source = make();
    curve::add_key_to_array(source->custom_waveform_keys, 0.4, 0.9, false);

    Node_Oscillator* copy = make();
    // read_object reads back into copy whatever the lambda writes, here the source node's full
    // data.
    read_object(copy, [&](binser::Writer& w) { source->vtable->write_data(source, &w); });
    EXPECT_EQ(points(copy), points(source));

    std::vector<graph::Metadata_Entry> entries;
    graph::Metadata_Handler handler{.entries = &entries};
    // The same handler and entries vector carries the written metadata into read_metadata below.
    source->vtable->write_metadata(source, &handler);
    Node_Oscillator* from_metadata = make();
    from_metadata->vtable->read_metadata(from_metadata, &handler);
    EXPECT_EQ(points(from_metadata), points(source));

    // The older forms: points whose x runs backwards, linear keys.
    Node_Oscillator* old = make();
    read_object(old, [](binser::Writer& w) {
        binser::write(w, std::string_view("custom_waveform"));
        binser::write_marker(w, binser::Value_Tag::Array);
        binser::write(w, binser::Float2{0.25, 0.8});
        binser::write_marker(w, binser::Value_Tag::End);
    });
    // The legacy x of 0.25 comes back at position 0.75, since x is mirrored as 1 - x, and the
    // value 0.8 is kept.
    ASSERT_EQ(points(old), (std::vector<std::pair<double, double>>{{0.75, 0.8}}));
    EXPECT_EQ(old->custom_waveform_keys[0]->tangents[1].mode, curve::Tangent_Mode::Linear);

    // Legacy metadata with positions and values in separate slices: x 0 and 0.5 mirror to 1.0 and
    // 0.5, and the keys come out sorted by position, so (0.5, 0.6) comes first.
    const double xs[] = {0.0, 0.5}, ys[] = {0.2, 0.6};
    std::vector<graph::Metadata_Entry> older;
    graph::Metadata_Handler older_handler{.entries = &older};
    graph::add_metadata_entry_for_slice(&older_handler, "custom_waveform_positions", std::span<const double>(xs));
    graph::add_metadata_entry_for_slice(&older_handler, "custom_waveform_values", std::span<const double>(ys));
    old->vtable->read_metadata(old, &older_handler);
    // The 0.75 key read earlier is gone, so reading these entries replaces the keys rather than
    // adding to them.
    EXPECT_EQ(points(old), (std::vector<std::pair<double, double>>{{0.5, 0.6}, {1.0, 0.2}}));
}

TEST_F(Oscillators, MalformedStoredKeysAreSkippedAndLogged) {
    Node_Oscillator* node = make();
    // A fresh node's default keys, later compared with another fresh node after a failed read.
    const auto before = points(node);
    testsupport::Log_Capture log;
    read_object(node, [](binser::Writer& w) {
        binser::write(w, std::string_view("custom_waveform_keys"));
        binser::write(w, 3.0);
        binser::write(w, std::string_view("custom_waveform"));
        binser::write_marker(w, binser::Value_Tag::Array);
        binser::write(w, std::string_view("not a point"));
        binser::write(w, binser::Float2{0.0, 0.5});
        binser::write_marker(w, binser::Value_Tag::End);
    });
    EXPECT_TRUE(log.contains("\"custom_waveform_keys\" is not an array"));
    EXPECT_TRUE(log.contains("not a pair of numbers"));
    // The string element is skipped and the Float2 {0, 0.5} is kept, mirrored to position 1.0. The
    // non-array "custom_waveform_keys" entry adds nothing.
    EXPECT_EQ(points(node), (std::vector<std::pair<double, double>>{{1.0, 0.5}}));  // the good point stays

    // Keys that end early leave the node's keys as they were.
    Node_Oscillator* other = make();
    binser::Writer w = binser::make_writer();
    curve::write_curve_keys(w, node->custom_waveform_keys);
    // Cutting the written bytes in half leaves the key data incomplete.
    w.data.resize(w.data.size() / 2);
    const graph::Metadata_Bytes truncated(reinterpret_cast<const std::byte*>(w.data.data()), w.data.size());
    std::vector<graph::Metadata_Entry> entries{{"custom_waveform_keys", truncated}};
    graph::Metadata_Handler handler{.entries = &entries};
    other->vtable->read_metadata(other, &handler);
    // The failed read leaves the node with the same default keys as the fresh node recorded in
    // before.
    EXPECT_EQ(points(other), before);
    EXPECT_TRUE(log.contains("metadata \"custom_waveform_keys\" is malformed"));
    // The writer is destroyed last, after read_metadata has used the bytes taken from w.data.
    binser::destroy_writer(w);
}

}  // namespace
