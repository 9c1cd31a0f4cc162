#pragma once
// Harness frames around the parameter widgets: one call draws what a test passes, with
// the draw lookup on, so icons and texts can be found by name afterwards.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "param_nodes.h"
#include "tessel/graph/parameters/parameters.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/state.h"

namespace param_test {

using tessel::Mouse_Button;
using tessel_harness::Frame_Input;

class Param_Frames {
public:
    Param_Frames() {
        host.graph = g.context;
        h.ctx()->io.window_size = {tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
    }

    // With the frame end's window rule: the window under the mouse in one frame is the
    // hover window of the next.
    void frame(Frame_Input input, const std::function<void(tessel::Context*)>& draw) {
        h.ctx()->lookup.active = true;
        h.begin_frame(input);
        if (hover_window != nullptr) h.ctx()->hover_window = hover_window;
        h.ctx()->pending_hover_window = nullptr;
        draw(h.ctx());
        hover_window = h.ctx()->pending_hover_window;
        icons.clear();
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Icon) icons.push_back({std::string(item.str), item.rect});
        h.end_frame();
    }
    // Hover, press and release at one point, as a user's click.
    void click(std::array<int32_t, 2> at, const std::function<void(tessel::Context*)>& draw,
               std::vector<tessel::Modifier_Key> modifiers = {}) {
        frame({.mouse_pos = at, .modifiers = modifiers}, draw);
        frame({.mouse_pos = at, .modifiers = modifiers}, draw);
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}, .modifiers = modifiers}, draw);
        frame({.mouse_pos = at, .released = {Mouse_Button::Left}, .modifiers = modifiers}, draw);
    }
    std::optional<tessel::Rect> icon(std::string_view name) const {
        for (const auto& [n, rect] : icons)
            if (n == name) return rect;
        return std::nullopt;
    }
    static std::array<int32_t, 2> centre(tessel::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

    tessel_harness::Harness h;
    Param_Graph g;
    tessel_graph_parameters::Parameters_Host host;
    std::vector<std::pair<std::string, tessel::Rect>> icons;
    tessel::Window* hover_window = nullptr;
};

}  // namespace param_test
