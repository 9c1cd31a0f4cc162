#pragma once
// A headless editor for the tests: three small node types (a shape with one output, a
// toggleable emitter with a shape input, a camera that has a current
// node), a graph, and frames that run the editor over the harness window.

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "graph/graph.h"
#include "graph/parameter_info.h"
#include "graph/registry.h"
#include "tessel/graph/graph/graph_editor.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/state.h"
#include "tessel/window.h"

namespace editor_test {

struct Node_Shape : graph::Node {
    double size = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Shape, size)

struct Node_Emitter : graph::Node {
    double rate = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Emitter, rate)

struct Node_Camera : graph::Node {
    double fov = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Camera, fov)

inline graph::Node_Info shape_info() {
    graph::Node_Info info;
    info.label = "Shape";
    info.parameters = {{.name = "size", .label = "Size", .default_value = graph::default_value(graph::kind_f64, {1})}};
    info.output_pins = {{.label = "Shape"}};
    return info;
}

inline graph::Node_Info emitter_info() {
    graph::Node_Info info;
    info.label = "Emitter";
    info.description = "Puts smoke into the simulation";
    info.toggleable = true;
    info.parameters = {{.name = "rate", .label = "Rate", .default_value = graph::default_value(graph::kind_f64, {1})}};
    info.input_pins = {{.label = "Shape"}};
    info.output_pins = {{.label = "Emitter"}};
    return info;
}

inline graph::Node_Info camera_info() {
    graph::Node_Info info;
    info.label = "Camera";
    info.parameters = {{.name = "fov", .label = "Fov", .default_value = graph::default_value(graph::kind_f64, {1})}};
    info.output_pins = {{.label = "Camera"}};
    return info;
}

struct Editor : testing::Test {
    graph::Node_Info shape = shape_info(), emitter = emitter_info(), camera = camera_info();
    graph::Registry registry;
    graph::Context* g = nullptr;
    tessel_harness::Harness h;
    tessel_graph_graph::Ui_Node_Registry ui_registry;
    std::unordered_map<graph::Type_Id, graph::Node*> current;
    std::vector<status_bar::Status_Item> status;
    tessel_graph_graph::Grid_Type grid = tessel_graph_graph::Grid_Type::None;
    std::vector<graph::Node*> subgraph_path;
    tessel_graph_graph::Graph_Editor_Config config;
    std::string search;
    bool search_active = false;
    std::vector<uint64_t> selected_ids;
    std::string parameters_window;
    tessel::Rect canvas{0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
    tessel::Window* next_hover = nullptr;
    tessel_graph_graph::Minimap_Settings minimap;
    bool show_tree = false;
    double tree_split = 0.2;

    Editor() {
        EXPECT_TRUE(graph::registry_add_node<Node_Shape>(registry, &shape).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Emitter>(registry, &emitter).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Camera>(registry, &camera).ok);
        g = graph::new_context(&registry);
        // Every slot at the loaded font's size: the zoomed style then reloads nothing at 1.
        h.ctx()->style.font_sizes.fill(tessel_harness::Harness::FONT_SIZE);
    }
    ~Editor() override {
        if (g != nullptr) graph::delete_context(g, true);
        graph::registry_fini(registry);
    }

    template <typename T>
    T* add(double x, double y) {
        auto* node = static_cast<T*>(graph::new_node(&registry, graph::type_id_of<T>));
        graph::add_node_without_selecting(g, node);
        node->pos = {x, y};
        return node;
    }

    // One frame of the editor over `canvas`; the request it made stays in config.result.
    void frame(const tessel_harness::Frame_Input& input, std::array<int32_t, 2> scroll_delta = {0, 0}) {
        h.begin_frame(input);
        tessel::Context* c = h.ctx();
        c->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        // The harness's window is always the hover window; the window that offered itself
        // under the mouse last frame (a menu, an editor) takes it, as the window system does.
        if (next_hover != nullptr && next_hover->open) c->hover_window = next_hover;
        c->pending_hover_window = nullptr;
        c->io.scroll_delta = scroll_delta;
        tessel::queue_rect(c, canvas);
        config = {};
        config.subgraph_path = subgraph_path;
        config.current_nodes = &current;
        config.status_bar = &status;
        config.grid = &grid;
        config.registry = &ui_registry;
        config.selected_ids = &selected_ids;
        config.parameters_window = &parameters_window;
        config.minimap = &minimap;
        config.show_tree = &show_tree;
        config.tree_split = &tree_split;
        status.clear();
        tessel_graph_graph::graph(c, g, &config, search, search_active);
        next_hover = c->pending_hover_window;
        c->io.scroll_delta = {0, 0};
        h.end_frame();
    }
    void frame_at(std::array<int32_t, 2> mouse) { frame({.mouse_pos = mouse}); }

    // A click with the modifiers: the mouse arrives (two frames: a widget left behind gives
    // up the hover one frame late), presses, releases.
    tessel_graph_graph::Graph_Editor_Result click(std::array<int32_t, 2> at,
                                                  std::vector<tessel::Modifier_Key> modifiers = {},
                                                  tessel::Mouse_Button button = tessel::Mouse_Button::Left) {
        frame({.mouse_pos = at, .modifiers = modifiers});
        frame({.mouse_pos = at, .modifiers = modifiers});
        frame({.mouse_pos = at, .pressed = {button}, .modifiers = modifiers});
        frame({.mouse_pos = at, .released = {button}, .modifiers = modifiers});
        return config.result;
    }

    tessel_graph_graph::Graph_Editor_State* state() {
        const uint64_t scope = tessel::hash_u64(tessel::FNV_OFFSET_BASIS, g->id);
        const tessel::Basic stored = tessel::get_state(h.ctx(), tessel::hash_label(scope, "#graph_ctx"), {});
        void* const* object = std::get_if<void*>(&stored);
        return object != nullptr ? static_cast<tessel_graph_graph::Graph_Editor_State*>(*object) : nullptr;
    }
    tessel::Panel* canvas_panel() {
        const uint64_t scope = tessel::hash_u64(tessel::FNV_OFFSET_BASIS, g->id);
        return tessel::get_panel_by_id(h.ctx(), tessel::hash_label(scope, "#node_graph"));
    }
    tessel::Rect rect_of(const void* item) { return state()->rects_cache.at(item); }
    // A window the editor opened inside its canvas (menus and editors), or nullptr.
    tessel::Window* editor_window(std::string_view name) {
        const uint64_t scope = tessel::hash_u64(tessel::FNV_OFFSET_BASIS, g->id);
        return tessel::get_window_by_id(h.ctx(), tessel::hash_label(tessel::hash_label(scope, "#node_graph"), name),
                                        tessel::No_Create);
    }
    bool window_open(std::string_view name) {
        const tessel::Window* w = editor_window(name);
        return w != nullptr && w->open;
    }
};

}  // namespace editor_test
