#pragma once
// The timeline benchmarks' graph: Emitter nodes, each with five number parameters on the
// timeline whose first lanes hold `keys_per_lane` keys `seconds_apart` (a quarter second
// unless told), and a timeline host over it at 60 frames a second.

#include <array>
#include <optional>

#include "fumorant2/nodes/node_emitter.h"
#include "graph/automation.h"
#include "graph/parameter.h"
#include "node_types_graph.h"
#include "tessel/graph/timeline/timeline.h"

struct Automated_Emitters : Node_Types_Graph {
    bool flag = false;
    double time = 0;
    std::array<double, 2> region{0, 2};
    tessel_graph_timeline::Timeline_Host host;

    // `visible`: the lanes' eyes are on, so the curve view draws them.
    Automated_Emitters(int emitters, int64_t keys_per_lane, bool visible, double seconds_apart = 0.25) {
        for (int n = 0; n < emitters; ++n) {
            graph::Node* node = add<nodes::Node_Emitter>();
            int64_t automated = 0;
            for (int64_t id = 0; id < node->info->parameter_count && automated < 5; ++id) {
                const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
                if (!ref || graph::parameter_base_type(*ref->info) != &graph::kind_f64) continue;
                if (!graph::add_parameter_automation(node, id)) continue;
                graph::Lane& lane = node->parameter_automation.at(id).lanes[0];
                lane.visible = visible;
                for (int64_t k = 0; k < keys_per_lane; ++k)
                    curve::add_key_to_array(lane.keys, seconds_apart * double(k), double(k % 7) / 7, false);
                ++automated;
            }
        }
        host.graph = ctx;
        host.playing = host.recording = host.loop = host.autokey = host.sync = &flag;
        host.follow_playhead = host.use_frame_units = host.snap_keys_to_frame = &flag;
        host.time = &time;
        host.loop_region = &region;
        host.frames_to_seconds = [](double frames, void*) { return frames / 60; };
        host.seconds_to_frames = [](double seconds, void*) { return seconds * 60; };
    }
};
