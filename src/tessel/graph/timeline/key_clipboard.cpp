/*
 * Moves timeline keys between the node graph and the clipboard as flat 96-byte Copied_Key records,
 * and deletes or selects keys across every node. Copying walks each node's parameter automation
 * and writes each selected key with its node id, parameter and lane. Pasting reads the records
 * back through read_copied_keys, which checks each record's raw bytes with well_formed before
 * copying it, then appends shifted copies to the matching lanes. Because key addresses are the
 * selection's identity, deleting also purges the freed addresses from the state's drawn and
 * previous-selection lists.
 */
#include "tessel/graph/timeline/key_clipboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "graph/automation.h"
#include "graph/graph.h"
#include "graph/walks.h"
#include "tessel/clipboard.h"

namespace tessel_graph_timeline {

namespace {

// These accept the stored integers from 0 up to the value of Constant, and for handle types up to
// the value of Auto_Vectored.
bool known_mode(int32_t v) { return v >= 0 && v <= int32_t(curve::Tangent_Mode::Constant); }
bool known_handle(int32_t v) { return v >= 0 && v <= int32_t(curve::Tangent_Handle_Type::Auto_Vectored); }

// The enumerations are read as their stored integers: a payload may come from anywhere.
bool well_formed(const uint8_t* record) {
    int64_t component = 0;
    std::memcpy(&component, record + offsetof(Copied_Key, component), sizeof component);
    // A lane index outside 0..3 rejects the record.
    if (component < 0 || component > 3) return false;
    const uint8_t* key = record + offsetof(Copied_Key, key);
    // The first four bytes of each of the two tangents, which start the key and lie 24 bytes
    // apart, are read as that tangent's mode.
    for (size_t t = 0; t < 2; ++t) {
        int32_t mode = 0;
        std::memcpy(&mode, key + t * sizeof(curve::Tangent), sizeof mode);
        if (!known_mode(mode)) return false;
    }
    int32_t handle = 0;
    std::memcpy(&handle, key + offsetof(curve::Key, handle_type), sizeof handle);
    if (!known_handle(handle)) return false;
    // A NaN or infinite position rejects the record; a NaN would break the strict ordering that
    // sort_lane relies on.
    double position = 0;
    std::memcpy(&position, key + offsetof(curve::Key, position), sizeof position);
    return std::isfinite(position);
}

// Orders keys by ascending position; keys at equal positions end in no set order, since std::sort
// is not stable.
void sort_lane(graph::Lane& lane) {
    std::sort(lane.keys.begin(), lane.keys.end(), [](const auto& a, const auto& b) { return a->position < b->position; });
}

}  // namespace

std::vector<Copied_Key> read_copied_keys(std::string_view bytes) {
    std::vector<Copied_Key> keys;
    // A bad length rejects the whole payload: 200 bytes is not a multiple of 96 and gives nothing,
    // while 192 bytes gives two records.
    if (bytes.size() % sizeof(Copied_Key) != 0 || bytes.size() / sizeof(Copied_Key) > MAX_COPIED_KEYS) return keys;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t at = 0; at < bytes.size(); at += sizeof(Copied_Key)) {
        // A bad record is dropped alone; a kept record's NaN value becomes 0 and any other value
        // is clamped to 0..1.
        if (!well_formed(data + at)) continue;
        Copied_Key& k = keys.emplace_back();
        std::memcpy(static_cast<void*>(&k), data + at, sizeof(Copied_Key));
        k.key.value = std::isnan(k.key.value) ? 0 : std::clamp(k.key.value, 0.0, 1.0);
    }
    return keys;
}

void copy_selected_keys(tessel::Context* ctx, Timeline_State* state) {
    std::vector<Copied_Key> keys;
    graph::Context* g = state->host->graph;
    if (g != nullptr)
        for (graph::Node* node : g->nodes)
            for (const auto& [parameter, automation] : node->parameter_automation)
                for (size_t l = 0; l < automation.lanes.size(); ++l)
                    for (const auto& key : automation.lanes[l].keys) {
                        // Only selected keys are copied.
                        if (!selection::is_selected(state->selection, key.get())) continue;
                        Copied_Key& k = keys.emplace_back();
                        // The record is zeroed first, so any bytes that the assignments below
                        // leave unset start as zero.
                        std::memset(static_cast<void*>(&k), 0, sizeof k);
                        k.node_id = node->id;
                        k.param_idx = parameter;
                        k.component = int64_t(l);
                        k.key = *key;
                    }
    // The clipboard is set even when nothing was selected or the graph is missing, which replaces
    // it with an empty list.
    tessel::set_clipboard(ctx, COPIED_KEYS_TYPE,
                          {reinterpret_cast<const uint8_t*>(keys.data()), keys.size() * sizeof(Copied_Key)});
}

void delete_selected_keys(Timeline_State* state) {
    std::unordered_set<curve::Key*> gone;
    graph::Context* g = state->host->graph;
    // Each lane is walked from its last key back, so erasing index i leaves the indices still to
    // be visited unchanged.
    if (g != nullptr)
        for (graph::Node* node : g->nodes)
            for (auto& [parameter, automation] : node->parameter_automation)
                for (graph::Lane& lane : automation.lanes)
                    for (size_t i = lane.keys.size(); i-- > 0;) {
                        if (!selection::is_selected(state->selection, lane.keys[i].get())) continue;
                        gone.insert(lane.keys[i].get());
                        lane.keys.erase(lane.keys.begin() + ptrdiff_t(i));
                        // A lane emptied by the deletion is hidden.
                        if (lane.keys.empty()) lane.visible = false;
                    }
    // A freed key's address may come back for a new key, which must not look selected.
    std::erase_if(state->drawn_keys, [&](curve::Key* k) { return gone.contains(k); });
    std::erase_if(state->previous_selection, [&](curve::Key* k) { return gone.contains(k); });
    // No key stays selected after a deletion.
    state->selection.selected.clear();
}

void paste_keys(tessel::Context* ctx, Timeline_State* state, double mouse_time) {
    const tessel::Clipboard_Value clip = tessel::get_clipboard(ctx);
    // Other clipboard types return before the selection is touched.
    if (clip.type_id != COPIED_KEYS_TYPE) return;
    const std::vector<Copied_Key> keys = read_copied_keys(clip.bytes);
    double tmin = std::numeric_limits<double>::infinity();
    for (const Copied_Key& k : keys) tmin = std::min(tmin, k.key.position);
    // Once the type matches, the selection is cleared even when no record survives or the graph is
    // missing.
    state->selection.selected.clear();
    graph::Context* g = state->host->graph;
    if (g == nullptr || keys.empty()) return;
    // The shift that moves the earliest copied key to the mouse time, held at 0 or later: keys at
    // 2 and 3.5 s pasted with the mouse at 10 s land at 10 and 11.5 s.
    const double offset = std::max(mouse_time, 0.0) - tmin;
    for (const Copied_Key& k : keys) {
        graph::Node* node = graph::find_node_by_id(g, k.node_id);
        // Keys whose node id or parameter automation is not found in this graph are skipped.
        if (node == nullptr) continue;
        const auto automation = node->parameter_automation.find(k.param_idx);
        if (automation == node->parameter_automation.end()) continue;
        graph::Lane& lane = automation->second.lanes[size_t(k.component)];
        auto key = std::make_unique<curve::Key>(k.key);
        key->position += offset;
        selection::select(&state->selection, key.get());
        lane.keys.push_back(std::move(key));
        // Sorting after each append keeps the lane ordered by position.
        sort_lane(lane);
    }
    // With the new keys in place, the automatic tangents of the whole graph are recomputed.
    update_all_auto_tangents(g);
}

void select_all_keys(Timeline_State* state) {
    // The selection is cleared, then every lane (-1) of each automated parameter of each node is
    // selected.
    state->selection.selected.clear();
    graph::Context* g = state->host->graph;
    if (g == nullptr) return;
    for (graph::Node* node : g->nodes)
        for (const auto& [parameter, automation] : node->parameter_automation)
            select_automation_keys(&state->selection, node, parameter, -1);
}

void update_all_auto_tangents(graph::Context* g) {
    if (g == nullptr) return;
    for (graph::Node* node : g->nodes)
        for (auto& [parameter, automation] : node->parameter_automation)
            for (graph::Lane& lane : automation.lanes) curve::update_auto_tangents(lane.keys);
}

}  // namespace tessel_graph_timeline
