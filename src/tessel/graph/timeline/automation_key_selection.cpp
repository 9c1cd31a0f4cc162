/*
 * Links node parameter automation with the timeline's key selection, where a key is identified by
 * its address: one function selects a parameter's keys lane by lane, the other lists the selected
 * key pointers.
 */
#include "tessel/graph/timeline/automation_key_selection.h"

namespace tessel_graph_timeline {

void select_automation_keys(Key_Selection* selection, graph::Node* node, int64_t parameter, int64_t lane) {
    const auto it = node->parameter_automation.find(parameter);
    if (it == node->parameter_automation.end()) return;
    for (size_t l = 0; l < it->second.lanes.size(); ++l) {
        if (lane >= 0 && int64_t(l) != lane) continue;
        for (const std::unique_ptr<curve::Key>& key : it->second.lanes[l].keys) selection::select(selection, key.get());
    }
}

std::vector<curve::Key*> selected_keys(const Key_Selection& selection) {
    std::vector<curve::Key*> keys;
    keys.reserve(selection.selected.size());
    // Every entry of the selected map is returned, whatever its flag.
    for (const auto& [key, on] : selection.selected) keys.push_back(key);
    return keys;
}

}  // namespace tessel_graph_timeline
