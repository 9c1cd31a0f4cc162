#pragma once
// The editor fixture with the node types the whole-selection operations need (a mixer
// with two inputs, an exporter, types limited to one and two instances, a type labelled
// as reroute nodes are), a selection set from the test, and commands as the key chords
// and menus send them.

#include <initializer_list>

#include "editor_fixture.h"
#include "tessel/graph/graph/bulk.h"
#include "tessel/shortcuts.h"

namespace editor_test {

struct Node_Mixer : graph::Node {
    double mix = 0.5;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Mixer, mix)

struct Node_Exporter : graph::Node {
    double quality = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Exporter, quality)

struct Node_Only : graph::Node {
    double level = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Only, level)

struct Node_Pair : graph::Node {
    double level = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Pair, level)

struct Node_Reroute_Look : graph::Node {
    double level = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Reroute_Look, level)

inline graph::Node_Info simple_info(const char* label, std::vector<graph::Pin_Info_Base> inputs, bool exporter,
                                    int64_t max_instances, const char* parameter) {
    graph::Node_Info info;
    info.label = label;
    info.exporter = exporter;
    info.max_instances = max_instances;
    info.parameters = {{.name = parameter, .label = parameter, .default_value = graph::default_value(graph::kind_f64, {1})}};
    info.input_pins = std::move(inputs);
    info.output_pins = {{.label = "Out"}};
    return info;
}

// Type descriptions outlive the registry that points at them: a base made before it.
struct Extra_Types {
    graph::Node_Info mixer = simple_info("Mixer", {{.label = "A"}, {.label = "B"}}, false, 0, "mix");
    graph::Node_Info exporter = simple_info("Exporter", {{.label = "In"}}, true, 0, "quality");
    graph::Node_Info only = simple_info("Only", {}, false, 1, "level");
    graph::Node_Info pair = simple_info("Pair", {}, false, 2, "level");
    graph::Node_Info relay = simple_info("Reroute", {{.label = "In"}}, false, 0, "level");
};

struct Whole_Graph : Extra_Types, Editor {
    Whole_Graph() {
        EXPECT_TRUE(graph::registry_add_node<Node_Mixer>(registry, &mixer).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Exporter>(registry, &exporter).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Only>(registry, &only).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Pair>(registry, &pair).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Reroute_Look>(registry, &relay).ok);
    }

    // Frames with the mouse off the canvas, so the rectangles are cached.
    void settle() {
        frame_at({-10, -10});
        frame_at({-10, -10});
    }
    // A click on empty canvas gives the canvas the shortcuts (and empties the selection).
    void focus_canvas() { click({2, 2}); }
    void select(std::initializer_list<graph::Entity_Ptr> items) {
        state()->selection.selected.clear();
        for (const graph::Entity_Ptr& item : items) selection::select(&state()->selection, item);
        // A single node is the active one too, or the next frame would take the active one back.
        if (const auto* node = std::get_if<graph::Node*>(items.begin()); items.size() == 1 && node != nullptr)
            graph::select_node(g, *node);
    }
    // A command from a key chord or a menu, seen by the editor's next frame with the mouse at `at`.
    void command(std::string_view name, std::array<int32_t, 2> at = {-10, -10}) {
        tessel::perform_shortcut(h.ctx(), name);
        frame_at(at);
    }
    static graph::Node* link(graph::Node* from, graph::Node* to, size_t input = 0) {
        graph::link_pin(from->outputs[0], to->inputs[input]);
        return to;
    }
    static bool linked(const graph::Node* from, const graph::Node* to) {
        for (const graph::Pin* p : from->outputs[0]->raw_links)
            if (p->parent == to) return true;
        return false;
    }
};

}  // namespace editor_test
