/*
 * Brings an Import node's output pins in line with a file that has just been read. Camera pins are
 * matched by position: existing pins are renamed, missing ones are added and extra ones are
 * removed from the back. Bone and mesh pins are matched by label through follow_names, which
 * stores each pin's item index and removes each pin whose name no longer exists.
 */
#include "fumorant2/setup/import_pin_sync.h"

#include <algorithm>

#include "graph/pin.h"

namespace fumorant2 {

namespace {

template <typename T>
int64_t first_named(const std::vector<T>& list, std::string_view name) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const T& item) { return item.name == name; });
    // Gives -1 when no item has the name; when two items share a name, the earlier one wins.
    return it == list.end() ? -1 : int64_t(it - list.begin());
}

// Walks the pins in order, pointing each at the first item of its name; a pin with none
// is removed (through `remove`, which keeps pins and indices parallel).
template <typename T>
void follow_names(nodes::Node_Import* node, std::vector<graph::Output_Pin*>& pins, std::vector<int64_t>& indices,
                  const std::vector<T>* items, void (*remove)(nodes::Node_Import*, size_t)) {
    for (size_t k = 0; k < pins.size();) {
        // With no item list, as when there is no model, no pin is matched and every pin is
        // removed.
        const int64_t found = items ? first_named(*items, pins[k]->info->label) : -1;
        if (found < 0) {
            remove(node, k);
            // k stays where it is, because the removal moves the next pin into slot k.
            continue;
        }
        indices[k] = found;
        ++k;
    }
}

}  // namespace

void sync_import_pins(nodes::Node_Import* node, const fumorant_simulator::Asset& asset,
                      const fumorant_simulator::Model* model) {
    const auto& cameras = asset.cameras;
    for (size_t i = 0; i < std::min(cameras.size(), node->camera_pins.size()); ++i)
        nodes::node_import_rename_camera_pin(node, i, cameras[i].name);
    for (size_t i = node->camera_pins.size(); i < cameras.size(); ++i)
        nodes::node_import_add_camera_pin(node, cameras[i].name);
    while (node->camera_pins.size() > cameras.size()) {
        graph::Output_Pin* pin = node->camera_pins.back();
        node->camera_pins.pop_back();
        graph::remove_pin(node, pin);
    }
    follow_names(node, node->bone_pins, node->bone_indices, model ? &model->bones : nullptr,
                 nodes::node_import_remove_bone_pin);
    follow_names(node, node->mesh_pins, node->mesh_indices, model ? &model->meshes : nullptr,
                 nodes::node_import_remove_mesh_pin);
}

}  // namespace fumorant2
