// The colour nodes: Color: Constant and Color Selector pushing colours into parameters,
// and Color: Gradient in project data and metadata.

#include <gtest/gtest.h>

#include "binser/binser.h"
#include "generic_nodes.h"
#include "graph/metadata.h"
#include "node_data.h"
#include "graph/parameter.h"
#include "testsupport/log_capture.h"

namespace {

using node_data::read_object;

using namespace generic;
using color_gradient::Color_Space;
using driven::Node_Target;

// Adds colour helpers on top of the generic test graph.
struct Colour_Graph : Generic_Graph {
    // Returns the parameter's existing pin and creates one only when none exists, so several links
    // to one parameter share a single pin.
    graph::Input_Pin* pin(graph::Node* node, int64_t id) {
        auto it = node->parameter_pins.find(id);
        return it != node->parameter_pins.end() ? it->second : graph::add_parameter_pin(node, id);
    }
    // Mixed channel by channel in sRGB; RGB mixes through gamma 2.2.
    graph::Node_Color_Gradient* black_to_white() {
        auto* node = add<graph::Node_Color_Gradient>();
        node->color_gradient.color_space = Color_Space::sRGB;
        // Each key is a colour and then a position: opaque black at 0 and opaque white at 1.
        node->color_gradient.keys = {{{0, 0, 0, 1}, 0}, {{1, 1, 1, 1}, 1}};
        return node;
    }
};

// One colour node linked to two parameters: the rgba parameter gets the channels unchanged, while
// the 0..10 triple gets 0.2 * 10 = 2 and 0.6 * 10 = 6.
TEST(ColorConstant, WritesTheChannelsOfEveryPinItLeads) {
    Colour_Graph g;
    auto* color = g.add<graph::Node_Color>();
    color->RGBA.rgba = {0.2, 0.4, 0.6, 1};
    auto* target = g.add<Node_Target>();
    graph::link_pin(color->outputs[0], g.pin(target, driven::P_Rgba));
    graph::link_pin(color->outputs[0], g.pin(target, driven::P_Vec));
    // Only the colour node is updated; it pushes its channels into the linked parameters during
    // its own update.
    color->vtable->update(color);
    EXPECT_EQ(target->rgba.rgba, (std::array<double, 4>{0.2, 0.4, 0.6, 1}));
    // A 0..10 triple: the channels are positions inside its bounds.
    EXPECT_NEAR(target->vec[0], 2, 1e-12);
    EXPECT_NEAR(target->vec[2], 6, 1e-12);
}

// The sine is linked to the pin first and the colour node second, so the colour node's update
// leaves rgba at 0.5 in every channel.
TEST(ColorConstant, SecondLinkOnAPinIsNotWritten) {
    Colour_Graph g;
    auto* target = g.add<Node_Target>();
    auto* sine = g.sine();
    auto* color = g.add<graph::Node_Color>();
    color->RGBA.rgba = {0.2, 0.4, 0.6, 1};
    graph::link_pin(sine->outputs[0], g.pin(target, driven::P_Rgba));
    graph::link_pin(color->outputs[0], g.pin(target, driven::P_Rgba));
    color->vtable->update(color);
    EXPECT_EQ(target->rgba.rgba, (std::array<double, 4>{0.5, 0.5, 0.5, 0.5}));
}

// With no gradient linked, the selector writes all zeros, alpha included; with black-to-white
// linked, position 50 gives mid grey with alpha 1, so position reads as a percent along the
// gradient.
TEST(ColorSelector, SamplesTheLinkedGradient) {
    Colour_Graph g;
    auto* selector = g.add<graph::Node_Color_Selector>();
    auto* target = g.add<Node_Target>();
    graph::link_pin(selector->outputs[0], g.pin(target, driven::P_Rgba));
    selector->vtable->update(selector);
    EXPECT_EQ(target->rgba.rgba, (std::array<double, 4>{0, 0, 0, 0}));

    // The gradient's output feeds the selector's input 0, which is where it reads its gradient
    // from.
    graph::link_pin(g.black_to_white()->outputs[0], selector->inputs[0]);
    selector->position = 50;
    selector->vtable->update(selector);
    EXPECT_EQ(target->rgba.rgba, (std::array<double, 4>{0.5, 0.5, 0.5, 1}));
}

// The selector is linked to a Combine input and to the scalar amount parameter; its update logs a
// bad type for the amount parameter and leaves amount at 0.
TEST(ColorSelector, UnexpectedTargetsAreSkipped) {
    Colour_Graph g;
    auto* selector = g.add<graph::Node_Color_Selector>();
    graph::link_pin(g.black_to_white()->outputs[0], selector->inputs[0]);
    selector->position = 100;
    auto* combine = g.add<graph::Node_Combine>();
    auto* target = g.add<Node_Target>();
    graph::link_pin(selector->outputs[0], combine->inputs[0]);
    graph::link_pin(selector->outputs[0], g.pin(target, driven::P_Amount));
    testsupport::Log_Capture log;
    selector->vtable->update(selector);
    EXPECT_TRUE(log.contains("bad generic type for parameter Target:0")) << log.all();
    EXPECT_EQ(target->amount, 0);

    // A linked node that is no gradient gives no colour.
    auto* other = g.add<Node_Target>();
    // A Node_Target output on the gradient input is no gradient, so the selector writes zeros.
    graph::link_pin(other->outputs[0], selector->inputs[0]);
    graph::link_pin(selector->outputs[0], g.pin(target, driven::P_Rgba));
    selector->vtable->update(selector);
    EXPECT_EQ(target->rgba.rgba, (std::array<double, 4>{0, 0, 0, 0}));
}

// write_data followed by read_object into a new node keeps the colour space and all three keys in
// order; the older form names the key colour "value".
TEST(ColorGradientNode, DataRoundTripAndOlderKeyName) {
    Colour_Graph g;
    auto* source = g.black_to_white();
    source->color_gradient.color_space = Color_Space::OKLab;
    source->color_gradient.keys.push_back({{0.1, 0.2, 0.3, 0.4}, 0.5});
    auto* copy = g.add<graph::Node_Color_Gradient>();
    // read_object passes whatever the lambda writes to the node's data reader; here the source
    // writes through its own vtable.
    read_object(copy, [&](binser::Writer& w) { source->vtable->write_data(source, &w); });
    EXPECT_EQ(copy->color_gradient.color_space, Color_Space::OKLab);
    ASSERT_EQ(copy->color_gradient.keys.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(copy->color_gradient.keys[k].color, source->color_gradient.keys[k].color);
        EXPECT_EQ(copy->color_gradient.keys[k].position, source->color_gradient.keys[k].position);
    }

    auto* older = g.add<graph::Node_Color_Gradient>();
    // The stream is built by hand: a color_gradient object holding a keys array with one key
    // object, whose colour is under "value"; the three End markers close the key, the array and
    // the gradient in that order.
    read_object(older, [](binser::Writer& w) {
        binser::write(w, std::string_view("color_gradient"));
        binser::write_marker(w, binser::Value_Tag::Object);
        binser::write(w, std::string_view("keys"));
        binser::write_marker(w, binser::Value_Tag::Array);
        binser::write_marker(w, binser::Value_Tag::Object);
        binser::write(w, std::string_view("value"));
        binser::write(w, binser::Float4{0.1, 0.2, 0.3, 0.4});
        binser::write_marker(w, binser::Value_Tag::End);
        binser::write_marker(w, binser::Value_Tag::End);
        binser::write_marker(w, binser::Value_Tag::End);
    });
    ASSERT_EQ(older->color_gradient.keys.size(), 1u);
    EXPECT_EQ(older->color_gradient.keys[0].color, (color_gradient::RGBA{0.1, 0.2, 0.3, 0.4}));
}

// The first color_gradient entry is a number and the second names an unknown colour space; both
// are logged, and the node keeps its two keys.
TEST(ColorGradientNode, MalformedDataIsLoggedAndSkipped) {
    Colour_Graph g;
    auto* node = g.black_to_white();
    testsupport::Log_Capture log;
    read_object(node, [](binser::Writer& w) {
        binser::write(w, std::string_view("color_gradient"));
        binser::write(w, 1.0);
        binser::write(w, std::string_view("color_gradient"));
        binser::write_marker(w, binser::Value_Tag::Object);
        binser::write(w, std::string_view("color_space"));
        binser::write(w, std::string_view("Lab"));
        binser::write_marker(w, binser::Value_Tag::End);
    });
    EXPECT_TRUE(log.contains("the gradient is not an object")) << log.all();
    EXPECT_TRUE(log.contains("names no colour space")) << log.all();
    EXPECT_EQ(node->color_gradient.keys.size(), 2u);
}

// When the position and colour arrays differ in length, the key count follows whichever entry
// comes later in the list.
TEST(ColorGradientNode, MetadataCountsFollowTheLaterEntry) {
    Colour_Graph g;
    auto* source = g.black_to_white();
    source->color_gradient.keys.push_back({{0.1, 0.2, 0.3, 0.4}, 0.5});
    std::vector<graph::Metadata_Entry> written;
    // The handler has only its entry vector set; the same handler is passed to read_metadata below
    // to read those entries back.
    graph::Metadata_Handler writer{nullptr, &written, nullptr};
    source->vtable->write_metadata(source, &writer);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].key, "key_positions");
    EXPECT_EQ(written[1].key, "key_colors");

    auto* copy = g.add<graph::Node_Color_Gradient>();
    copy->vtable->read_metadata(copy, &writer);
    ASSERT_EQ(copy->color_gradient.keys.size(), 3u);
    EXPECT_EQ(copy->color_gradient.keys[2].position, 0.5);
    EXPECT_EQ(copy->color_gradient.keys[2].color, (color_gradient::RGBA{0.1, 0.2, 0.3, 0.4}));

    const double two_positions[] = {0.25, 0.75};
    const color_gradient::RGBA three_colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    std::vector<graph::Metadata_Entry> entries;
    graph::Metadata_Handler handler{nullptr, &entries, nullptr};
    graph::add_metadata_entry_for_slice(&handler, "key_colors", std::span<const color_gradient::RGBA>(three_colors));
    graph::add_metadata_entry_for_slice(&handler, "key_positions", std::span<const double>(two_positions));
    testsupport::Log_Capture log;
    copy->vtable->read_metadata(copy, &handler);
    // Three colours come first and two positions later, so the node ends with two keys and the log
    // names key_positions.
    EXPECT_EQ(copy->color_gradient.keys.size(), 2u);
    EXPECT_TRUE(log.contains("key_positions")) << log.all();

    // After the swap the colours come later: there are three keys, and the third, which has no
    // position entry, gets position 0 and the colour blue.
    std::swap(entries[0], entries[1]);
    copy->vtable->read_metadata(copy, &handler);
    ASSERT_EQ(copy->color_gradient.keys.size(), 3u);
    EXPECT_EQ(copy->color_gradient.keys[1].position, 0.75);
    EXPECT_EQ(copy->color_gradient.keys[2].position, 0);
    EXPECT_EQ(copy->color_gradient.keys[2].color, (color_gradient::RGBA{0, 0, 1, 1}));
}

}  // namespace
