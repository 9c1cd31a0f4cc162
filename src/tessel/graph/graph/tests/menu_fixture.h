#pragma once
// The editor fixture with more node types for the menus: a simulation (one per project),
// lights (three), a subgraph, and two types whose "Refused" outputs the link rules turn
// down on real nodes; and the gestures of menus: right clicks, resting on a row, reading
// a menu's rows.

#include <algorithm>
#include <functional>

#include "editor_fixture.h"
#include "graph/pin.h"
#include "graph/subgraph.h"
#include "tessel/graph/graph/bulk.h"
#include "tessel/graph/graph/group.h"
#include "tessel/graph/graph/popups.h"
#include "tessel/shortcuts.h"

namespace editor_test {

using tessel::Key;
using tessel::Mouse_Button;
using tessel_graph_graph::Graph_Editor_Action;
using Point = std::array<int32_t, 2>;

// One simulation per project, up to three lights, a subgraph, and two types whose
// "Refused" outputs the link rules turn down on real nodes (the type scan, on pin
// descriptions alone, lets them through).
struct Node_Sim : graph::Node {
    double rate = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Sim, rate)
struct Node_Light : graph::Node {
    double rate = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Light, rate)
struct Node_Sub : graph::Node {
    double subgraph_sentinel = 0;
    graph::Subgraph subgraph;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Sub, subgraph_sentinel, subgraph)
struct Node_Splitter : graph::Node {
    double rate = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Splitter, rate)
struct Node_Dead_End : graph::Node {
    double rate = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Dead_End, rate)



inline graph::Context* project_root = nullptr;
inline graph::Context* root_getter() { return project_root; }

inline graph::Pin_Compatibility refuse_real_refused(graph::Output_Pin* output, graph::Input_Pin*) {
    if (output->info->label == "Refused" && output->parent->id != 0) return {false, "Refused"};
    return {};
}

inline graph::Node_Info plain(std::string_view label, int64_t max_instances,
                       std::vector<graph::Pin_Info_Base> outputs = {}) {
    graph::Node_Info info;
    info.label = label;
    info.max_instances = max_instances;
    info.parameters = {{.name = "rate", .default_value = graph::default_value(graph::kind_f64, {1})}};
    info.output_pins = std::move(outputs);
    return info;
}

// The node types outlive the editor's registry.
struct Menu_Types {
    graph::Node_Info sim = plain("Simulation", 1), light = plain("Light", 3),
                     splitter = plain("Splitter", 0, {{.label = "Refused"}, {.label = "Good"}}),
                     dead_end = plain("Dead End", 0, {{.label = "Refused"}}), sub;
};

struct Menus : Menu_Types, Editor {
    Menus() {
        sim.description = "Runs the simulation";
        sub.label = "Subgraph";
        sub.parameters = {{.name = "subgraph_sentinel", .fixed = true,
                           .default_value = graph::default_value(graph::kind_f64, {0})}};
        sub.vtable.init = [](graph::Node* n) {
            graph::node_as<Node_Sub>(n)->subgraph.nested_graph = graph::new_context(n->info->registry);
        };
        sub.vtable.delete_ = [](graph::Node* n) {
            graph::delete_context(graph::node_as<Node_Sub>(n)->subgraph.nested_graph, true);
        };
        EXPECT_TRUE(graph::registry_add_node<Node_Sim>(registry, &sim).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Light>(registry, &light).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Sub>(registry, &sub).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Splitter>(registry, &splitter).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Dead_End>(registry, &dead_end).ok);
        registry.check_pin_compatibility = refuse_real_refused;
        project_root = g;
        registry.get_root_graph_context = root_getter;
    }
    ~Menus() override { project_root = nullptr; }

    void settle() {
        frame_at({-10, -10});
        frame_at({-10, -10});
    }
    Point header_of(const graph::Node* node) {
        const tessel::Rect r = rect_of(node);
        return {r.x + r.w / 2, r.y + 3};
    }
    Point pin_point(const graph::Pin* pin) {
        const tessel::Rect r = rect_of(pin);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    void close_menus() {
        for (const auto& [id, w] : h.ctx()->window_state)
            if (w != h.window()) w->open = false;
    }
    void right_click(Point at) { click(at, {}, Mouse_Button::Right); }
    // A menu's window offers itself to the hover one frame after it has its size, and a
    // row takes the hover only while no button is held: the mouse rests, then clicks.
    void choose_at(Point at) {
        frame_at(at);
        frame_at(at);
        click(at);
    }
    tessel::Window* submenu(std::string_view menu, std::string_view label) {
        const uint64_t scope = tessel::hash_u64(tessel::FNV_OFFSET_BASIS, g->id);
        const uint64_t window_id = tessel::hash_label(tessel::hash_label(scope, "#node_graph"), menu);
        return tessel::get_window_by_id(h.ctx(), tessel::hash_label(window_id, label), tessel::No_Create);
    }
    // The middle of row `index` of an open menu.
    Point row(std::string_view menu, int32_t index) {
        const tessel::Rect r = editor_window(menu)->rect;
        const int32_t height = h.ctx()->style.size(tessel::Size_Id::Menu_Item_Height);
        return {r.x + 30, r.y + index * height + height / 2};
    }
    // The labels of an open menu's rows, top to bottom, told by the id of the row the
    // mouse rests on (a menu lays itself out in the frame after it opens).
    std::vector<std::string> entries(std::string_view menu) {
        static constexpr std::string_view LABELS[] = {
            "Enter Subgraph", "Enable",        "Edit Note",     "Rename",          "Cut",
            "Copy",           "Autolink",      "Unlink",        "Create Comment",  "Edit Parameters",
            "Select",         "Align",         "Auto Arrange",  "Export",          "Export Selected",
            "Delete",         "Set Comment Text", "Select Content", "Set Color",   "Link Selected",
            "Unlink All",     "Remove Pin",    "Paste",         "Select All",      "Create Note"};
        frame_at(h.ctx()->io.mouse_pos);
        const uint64_t scope = tessel::hash_u64(tessel::FNV_OFFSET_BASIS, g->id);
        const uint64_t window_id = tessel::hash_label(tessel::hash_label(scope, "#node_graph"), menu);
        const int32_t row_h = h.ctx()->style.size(tessel::Size_Id::Menu_Item_Height);
        std::vector<std::string> out;
        for (int32_t i = 0; i * row_h < editor_window(menu)->rect.h; ++i) {
            frame_at(row(menu, i));
            frame_at(row(menu, i));
            for (std::string_view label : LABELS)
                if (h.ctx()->hover_id == tessel::hash_label(window_id, label)) out.emplace_back(label);
        }
        return out;
    }
    void choose(std::string_view menu, std::string_view label) {
        const std::vector<std::string> list = entries(menu);
        const auto it = std::find(list.begin(), list.end(), label);
        ASSERT_NE(it, list.end()) << label << " in " << menu;
        choose_at(row(menu, int32_t(it - list.begin())));
    }
};

}  // namespace editor_test
