#pragma once
// The Import node: a model file placed in the scene, its animation's timing, its four
// masks, and the output pins through which its cameras, bones and sub-meshes drive other
// nodes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fumorant2/nodes/transform.h"
#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"
#include "graph/parameter_info.h"
#include "graph/pin.h"

namespace fumorant_simulator {
struct Asset;
}

namespace nodes {

struct Node_Import : graph::Node {
    Node_Import_Transform curr_xform{};
    Node_Import_Transform prev_xform{};
    bool loop_animation = false;
    bool override_fps = false;
    double fps = 0;
    double frame_offset = 0;
    double duration_offset = 0;
    double thickness_emission = 0;
    double thickness_collision = 0;
    graph::Color_Rgb albedo{};
    bool volumetric_shading = false;
    double lighting_bias = 0;
    std::string filename{};
    std::array<fumorant_simulator::Model_Mask_Mode, 4> mask_modes{};
    std::array<std::array<bool, 4>, 4> mask_colors{};  // per mask: red, green, blue, alpha
    std::array<std::array<double, 4>, 4> mask_refs{};
    std::array<std::unordered_map<uint64_t, bool>, 4> mask_meshes{};  // by mesh id
    std::array<std::unordered_map<uint64_t, bool>, 4> mask_bones{};   // by bone id
    bool render_all = false;
    std::array<bool, 4> rendered_masks{};
    bool animated = false;
    int64_t animation_index = 0;
    std::vector<graph::Output_Pin*> camera_pins{};  // owned by `outputs`
    std::vector<graph::Output_Pin*> bone_pins{};
    std::vector<graph::Output_Pin*> mesh_pins{};
    std::vector<int64_t> mesh_indices{};  // the model's sub-mesh behind each mesh pin
    std::vector<int64_t> bone_indices{};  // the model's bone behind each bone pin
    fumorant_simulator::Asset* asset = nullptr;  // not owned
    bool failed = false;  // the last import of `filename` failed
};
FUMO_DERIVED_RECORD_FIELDS(Node_Import, curr_xform, prev_xform, loop_animation, override_fps, fps, frame_offset,
                           duration_offset, thickness_emission, thickness_collision, albedo, volumetric_shading,
                           lighting_bias, filename, mask_modes, mask_colors, mask_refs, mask_meshes, mask_bones,
                           render_all, rendered_masks, animated, animation_index, camera_pins, bone_pins, mesh_pins,
                           mesh_indices, bone_indices, asset, failed)

std::vector<graph::Parameter_Info> import_parameters();

extern graph::Node_Info import_node_info;
// Needs the node type lists.
void init_import_node_info();

// Run-time output pins; an empty name gets the kind's fallback label. Pin and index lists
// stay parallel.
graph::Output_Pin* node_import_add_camera_pin(Node_Import* node, std::string_view name);
graph::Output_Pin* node_import_add_bone_pin(Node_Import* node, int64_t bone_index, std::string_view name);
graph::Output_Pin* node_import_add_mesh_pin(Node_Import* node, int64_t mesh_index, std::string_view name);
// Gives camera pin k the camera's name in place, keeping its links.
void node_import_rename_camera_pin(Node_Import* node, size_t k, std::string_view name);
void node_import_remove_bone_pin(Node_Import* node, size_t k);
void node_import_remove_mesh_pin(Node_Import* node, size_t k);

// The read and write slots of the node metadata.
void set_import_metadata_slots(graph::Node_Vtable* vtable);

}  // namespace nodes
