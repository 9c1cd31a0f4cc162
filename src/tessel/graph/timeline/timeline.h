#pragma once
// The timeline's records: the host the application fills every frame with pointers into
// the open project and the settings, the panel's persistent state, and the names of one
// lane. The timeline keeps no project data of its own; every value it shows or edits is
// reached through the host.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "curve/curve.h"
#include "graph/node.h"
#include "tessel/graph/timeline/automation_key_selection.h"

namespace status_bar {
struct Status_Item;
}
namespace tessel_graph_graph {
struct Ui_Node_Registry;
}
namespace tessel {
struct Context;
}

namespace tessel_graph_timeline {

// One component lane of a node's automated parameter.
struct Timeline_Lane_Ref {
    graph::Node* node = nullptr;
    int64_t parameter = 0;
    int64_t component = 0;
    graph::Lane* lane = nullptr;
};

struct Key_Owner {
    graph::Node* node = nullptr;
    int64_t parameter = 0;
    int64_t component = 0;
    bool operator==(const Key_Owner&) const = default;
};
struct Key_Owner_Hash {
    size_t operator()(const Key_Owner& k) const {
        return std::hash<const void*>()(k.node) ^ (std::hash<int64_t>()(k.parameter) << 1) ^
               (std::hash<int64_t>()(k.component) << 7);
    }
};

// A node that plays an animation of its own over a stretch of the timeline; the
// application owns it and the timeline reads and writes through it.
struct Animation_Region {
    double* first_frame = nullptr;
    double* frame_count = nullptr;
    double* stride = nullptr;
    double loaded = 0;  // frames already available
    bool changed = false;
};
using Animation_Region_Map = std::unordered_map<const graph::Node*, Animation_Region>;

// Where "Show Parameter" asks the parameter views to reveal a parameter. Its record lives
// in a library above this one, so the host hands over its three fields.
struct Show_Parameter_Request {
    bool* scroll = nullptr;
    int64_t* parameter_index = nullptr;
    double* time = nullptr;  // the UI clock
};

// Built by the caller on its stack every frame. Pointer fields are read and written through.
struct Timeline_Host {
    graph::Context* graph = nullptr;  // the project's root graph
    bool* playing = nullptr;
    bool* recording = nullptr;  // nil hides the recording toggle
    double* time = nullptr;     // the playhead, seconds
    double simulation_time = 0;
    bool* loop = nullptr;
    std::array<double, 2>* loop_region = nullptr;  // start and end, seconds
    double* repeat_frame = nullptr;        // may be nil
    bool* autokey = nullptr;               // "timeline_autokey"
    Show_Parameter_Request show_parameter_request;
    std::vector<status_bar::Status_Item>* status_bar = nullptr;
    bool* sync = nullptr;  // "sync_timeline_to_sim"; nil hides its toggle
    bool* follow_playhead = nullptr;
    bool* use_frame_units = nullptr;
    bool* snap_keys_to_frame = nullptr;
    const tessel_graph_graph::Ui_Node_Registry* node_registry = nullptr;
    Animation_Region_Map* animation_regions = nullptr;
    bool show_modulator_output = false;
    bool playback_locked = false;
    bool autokey_active = false;  // (not playing and autokey) or recording
    double (*frames_to_seconds)(double frames, void* user_data) = nullptr;
    double (*seconds_to_frames)(double seconds, void* user_data) = nullptr;
    bool (*is_looping)(void* user_data) = nullptr;
    // Moves the project time; the application clamps to 0 and re-evaluates the modulation.
    void (*set_time)(double seconds, void* user_data) = nullptr;
    void (*loop_button)(tessel::Context* ctx, void* user_data) = nullptr;  // may be nil
    void* user_data = nullptr;
    // The window "Set Parameter Bounds" of one listed parameter, drawn while it is open;
    // nil draws none. It lives in the parameters library, above this one.
    void (*bounds_window)(tessel::Context* ctx, std::string_view title, graph::Node* node, int64_t parameter) =
        nullptr;
};

// The panel's memory between frames.
struct Timeline_State {
    Timeline_Host* host = nullptr;  // this frame's
    std::string search_text;
    bool panning = false;
    double scroll_x = 0;
    double scroll_y = 0;
    double zoom_x = 140.0;  // pixels per second at scale 1
    double zoom_y = 1.0;
    Key_Selection selection;
    std::unordered_set<curve::Key*> previous_selection;
    bool was_playing = false;
    bool curve_editor_mode = false;
    std::vector<curve::Key*> drawn_keys;
    std::vector<Timeline_Lane_Ref> visible_lanes;
    std::unordered_map<Key_Owner, bool, Key_Owner_Hash> selected_lanes;
    std::unordered_map<Key_Owner, bool, Key_Owner_Hash> previous_selected_lanes;
    bool scaling_keys = false;
    bool ruler_active = false;
    double last_drag_time = 0;
};

// The timeline panel for one frame, in the next layout cell: toolbar, time strip and the
// lanes of every automated parameter of the host's graph.
void timeline(tessel::Context* ctx, Timeline_Host* host);

}  // namespace tessel_graph_timeline
