#pragma once
// Harness frames around the whole timeline panel over a Keyed_Graph, with a host of its
// own (a frame rate the test sets, a set_time that clamps at 0) and the draw lookup on,
// so that icons and texts can be found by name afterwards.

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "keyed_graph.h"
#include "tessel/graph/timeline/timeline.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/state.h"

namespace timeline_test {

using tessel::Modifier_Key;
using tessel::Mouse_Button;
using tessel_harness::Frame_Input;

class Timeline_Frames {
public:
    Timeline_Frames() {
        host.graph = g.context;
        host.playing = &playing;
        host.recording = &recording;
        host.time = &time;
        host.loop = &loop;
        host.loop_region = &loop_region;
        host.autokey = &autokey;
        host.sync = &sync;
        host.follow_playhead = &follow;
        host.use_frame_units = &frame_units;
        host.snap_keys_to_frame = &snap;
        host.show_parameter_request = {&request_scroll, &request_parameter, &request_time};
        host.frames_to_seconds = [](double frames, void* self) { return frames / rate_of(self); };
        host.seconds_to_frames = [](double seconds, void* self) { return std::round(seconds * rate_of(self)); };
        host.set_time = [](double seconds, void* self) {
            static_cast<Timeline_Frames*>(self)->time = std::max(seconds, 0.0);
        };
        host.user_data = this;
    }

    void frame(Frame_Input input) {
        tessel::Context* ctx = h.ctx();
        ctx->lookup.active = true;
        h.begin_frame(input);
        // What the platform's mouse rules do: a press protects against a drag until the
        // mouse has moved far enough, and the wheel is this frame's.
        tessel::Io& io = ctx->io;
        if (!input.pressed.empty()) io.mouse_drag_protection = true;
        if (std::abs(io.mouse_pos[0] - io.mouse_pressed_pos[0]) >= io.drag_protection_delta ||
            std::abs(io.mouse_pos[1] - io.mouse_pressed_pos[1]) >= io.drag_protection_delta)
            io.mouse_drag_protection = false;
        io.scroll_delta = wheel;
        wheel = {};
        ctx->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        // The harness's window is always the hover window; the window that offered itself
        // under the mouse last frame (a menu) takes it, as the window system does.
        if (next_hover != nullptr && next_hover->open) ctx->hover_window = next_hover;
        ctx->pending_hover_window = nullptr;
        ctx->io.click_count = click_count;
        state = tessel::get_state_object_by_id<tessel_graph_timeline::Timeline_State>(
            ctx, tessel::hash_label(tessel::id_seed(ctx), "#timeline_ctx"));
        tessel_graph_timeline::timeline(ctx, &host);
        next_hover = ctx->pending_hover_window;
        items.clear();
        for (const tessel::Lookup_Item& item : ctx->lookup.items) items.push_back({item.type, std::string(item.str), item.rect, item.zindex});
        h.end_frame();
    }
    // Hover, press and release at one point, as a user's click.
    void click(std::array<int32_t, 2> at, std::vector<Modifier_Key> modifiers = {}, Mouse_Button button = Mouse_Button::Left) {
        frame({.mouse_pos = at, .modifiers = modifiers});
        frame({.mouse_pos = at, .modifiers = modifiers});
        frame({.mouse_pos = at, .pressed = {button}, .modifiers = modifiers});
        frame({.mouse_pos = at, .released = {button}, .modifiers = modifiers});
    }
    // The panel's key selection, made by a first frame when there is none yet.
    selection::Selection<curve::Key*>& state_selection() {
        if (state == nullptr) frame({});
        return state->selection;
    }
    // Two frames at rest: a menu opened in the last one has its size.
    void settle(std::array<int32_t, 2> at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
    }
    // Texts cut short to fit their cell ("Remove Fr...") stand for the whole text.
    std::vector<tessel::Rect> all(tessel::Lookup_Item_Type type, std::string_view name) const {
        std::vector<tessel::Rect> found;
        for (const Item& item : items) {
            if (item.type != type) continue;
            const std::string_view shown = item.name;
            const bool cut = shown.size() > 3 && shown.ends_with("...") &&
                             name.starts_with(shown.substr(0, shown.size() - 3)) && name.size() > shown.size() - 3;
            if (shown == name || cut) found.push_back(item.rect);
        }
        return found;
    }
    std::optional<tessel::Rect> icon(std::string_view name) const {
        const std::vector<tessel::Rect> found = all(tessel::Lookup_Item_Type::Icon, name);
        return found.empty() ? std::nullopt : std::optional(found.front());
    }
    std::optional<tessel::Rect> text(std::string_view name) const {
        const std::vector<tessel::Rect> found = all(tessel::Lookup_Item_Type::Text, name);
        return found.empty() ? std::nullopt : std::optional(found.front());
    }
    // The background of the window drawn first above the panel's: an open menu.
    std::optional<tessel::Rect> menu_rect() const {
        for (const Item& item : items)
            if (item.type == tessel::Lookup_Item_Type::Rect && item.z > 1) return item.rect;
        return std::nullopt;
    }
    static std::array<int32_t, 2> centre(tessel::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // The left edge of the lane area: one divider right of the divider after the list, the
    // leftmost of the tall lines (the curve view's time grid draws more of them).
    int32_t area_x() {
        const int32_t divider = h.ctx()->style.size(tessel::Size_Id::Divider);
        std::optional<int32_t> left;
        for (const Item& item : items)
            if (item.type == tessel::Lookup_Item_Type::Rect && item.rect.w == divider && item.rect.h > 200 &&
                item.rect.x >= 300 && (!left || item.rect.x < *left))
                left = item.rect.x;
        return left ? *left + divider : 0;
    }
    // Where the lane area shows a time.
    int32_t x_of(double seconds) {
        return area_x() + int32_t(std::trunc(seconds * state->zoom_x * h.ctx()->style.scale - state->scroll_x));
    }

    struct Item {
        tessel::Lookup_Item_Type type;
        std::string name;
        tessel::Rect rect;
        int32_t z = 0;
    };

    tessel_harness::Harness h;
    keyed::Keyed_Graph g;
    tessel_graph_timeline::Timeline_Host host;
    tessel_graph_timeline::Timeline_State* state = nullptr;
    std::vector<Item> items;
    tessel::Window* next_hover = nullptr;
    std::array<int32_t, 2> wheel{};  // pixels, for the next frame only
    int64_t click_count = 1;
    double fps = 60;
    bool playing = false, recording = false, loop = false, autokey = false, sync = false, follow = false;
    bool frame_units = false, snap = false;
    double time = 0;
    std::array<double, 2> loop_region = {0, 2};
    bool request_scroll = false;
    int64_t request_parameter = -1;
    double request_time = 0;

private:
    static double rate_of(void* self) { return static_cast<Timeline_Frames*>(self)->fps; }
};

}  // namespace timeline_test
