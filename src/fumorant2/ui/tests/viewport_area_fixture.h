#pragma once

// The viewport area over the program's default scene, built through the node registry, on
// the headless harness: the area fills the harness window alone (as at fullscreen).

#include <gtest/gtest.h>

#include <string_view>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/default_scene.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/viewport_area.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/window.h"

namespace fumorant2 {

struct Viewport_Area_Fixture : ::testing::Test {
    tessel_harness::Harness h;
    test_nodes::Project nodes_project;
    Project* scene = nullptr;
    App_Settings settings;
    Ui_Project project;
    Main_Ui ui;

    void SetUp() override {
        scene = make_default_scene(&nodes_project.registry, General_Settings{});
        project.graph = scene->graph;
        project.default_camera = scene->camera;
        project.current_camera_id = scene->current_camera_id;
        project.current_render_node_id = scene->current_render_node_id;
        ui.project = &project;
        ui.settings = &settings;
    }
    void TearDown() override { delete_project(scene); }

    template <typename T>
    T* find() {
        for (graph::Node* node : project.graph->nodes)
            if (node->info->type == graph::type_id_of<T>) return static_cast<T*>(node);
        return nullptr;
    }

    tessel::Window* hover = nullptr;  // the window under the mouse in the last frame

    // One frame; `command`, when given, is performed before the area draws. The window
    // under the mouse in one frame is the hover window of the next, as the platform's
    // frame step makes it.
    void frame(const tessel_harness::Frame_Input& input = {}, std::string_view command = {}) {
        h.begin_frame(input);
        h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        if (hover != nullptr) h.ctx()->hover_window = hover;
        h.ctx()->pending_hover_window = nullptr;
        if (!command.empty()) tessel::perform_shortcut(h.ctx(), command);
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        tessel::layout_row(h.ctx(), fill, fill, true);
        ui_viewport_area(h.ctx(), &ui, nullptr);
        hover = h.ctx()->pending_hover_window;
        h.end_frame();
    }
    void click(std::array<int32_t, 2> at) {
        // The widget left lets go of the hover in the first frame, the next one takes it.
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {tessel::Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {tessel::Mouse_Button::Left}});
    }

    // The floating windows live in the area's header scope.
    tessel::Window* floating_window(std::string_view name) {
        const uint64_t scope = tessel::hash_label(tessel::hash_label(tessel::FNV_OFFSET_BASIS, "viewport"), "#section");
        return tessel::get_window_by_id(h.ctx(), tessel::hash_label(scope, name), tessel::No_Create);
    }
    bool shown_this_frame(std::string_view name) {
        const tessel::Window* w = floating_window(name);
        return w != nullptr && w->last_update_frame == h.ctx()->current_frame;
    }
};

}  // namespace fumorant2
