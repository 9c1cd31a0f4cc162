/*
 * A constant table maps each registered node type name to an icon base name and a style colour.
 * Init hashes each name to its type id, stores the info in registry.types and copies the add-node
 * categories. A lookup by type id returns the stored info, or a default UI_Node_Info for an
 * unknown type. Fini resets the registry to a fresh value, which drops both the map and the
 * categories.
 */
#include "fumorant2/app/ui_node_registry.h"

#include <array>

#include "fumorant2/startup/node_categories.h"

namespace fumorant2 {

namespace {

// The name is only used at init, where it becomes the map key through type_id_from_name.
struct Entry {
    std::string_view type_name;  // the registered name
    UI_Node_Info info;
};

using C = tessel::Color_Id;

// Colours follow this table, not the names: "Node_Scene" takes Node_Render and
// "Node_Render" takes Node_Export.
constexpr std::array<Entry, 43> entries{{
    {"Node_Camera", {"camera_node", C::Node_Camera}},
    {"Node_Color", {"color_node", C::Node_Gradient}},
    {"Node_Color_Gradient", {"color_gradient_node", C::Node_Gradient}},
    {"Node_Color_Selector", {"color_selector_node", C::Node_Gradient}},
    {"Node_Light_Point", {"light_point_node", C::Node_Light1}},
    {"Node_Light_Directional", {"light_directional_node", C::Node_Light1}},
    {"Node_Light_Ambient", {"light_ambient_node", C::Node_Light1}},
    {"Node_Light_Spot", {"light_spot_node", C::Node_Light1}},
    {"Node_Shading", {"shading_node", C::Node_Light1}},
    {"Node_Skybox", {"sky_node", C::Node_Sky}},
    {"Node_Ground", {"ground_node", C::Node_Ground}},
    {"Node_Shape_Primitive", {"primitive_node", C::Node_Primitive1}},
    {"Node_Shape_Burst", {"burst_node", C::Node_Primitive1}},
    {"Node_Shape_Noise", {"noise_node", C::Node_Primitive1}},
    {"Node_Shape_Blend", {"blend_node", C::Node_Primitive2}},
    {"Node_Shape_Particles", {"particle_node", C::Node_Primitive2}},
    {"Node_Shape_Modifier", {"modifier_node", C::Node_Primitive1}},
    {"Node_Shape_Transform", {"transform_node", C::Node_Primitive1}},
    {"Node_Simulation", {"simulation_node", C::Node_Simulation}},
    {"Node_Volume", {"volume_node", C::Node_Primitive2}},
    {"Node_Scene", {"scene_node", C::Node_Render}},
    {"Node_Emitter", {"emitter_node", C::Node_Emitter}},
    {"Node_Particles_Emitter", {"particles_emitter_node", C::Node_Particles_Emitter}},
    {"Node_Collider", {"collider_node", C::Node_Collider_Red}},
    {"Node_Force_Point", {"point_node", C::Node_Forces}},
    {"Node_Force_Vorticles", {"vorticles_node", C::Node_Forces}},
    {"Node_Force_Line", {"line_node", C::Node_Forces}},
    {"Node_Force_Toroidal", {"toroidal_node", C::Node_Forces}},
    {"Node_Force_Vector_Field", {"vector_field_node", C::Node_Forces}},
    {"Node_Force_Noise", {"force_noise_node", C::Node_Forces}},
    {"Node_Oscillator", {"oscillator_node", C::Node_Primitive2}},
    {"Node_Midi", {"midi_keyboard_node", C::Node_Primitive3}},
    {"Node_Adsr", {"adsr_node", C::Node_Primitive3}},
    {"Node_Cycle", {"cycle_node", C::Node_Primitive2}},
    {"Node_Constant", {"constant_node", C::Node_Primitive2}},
    {"Node_Combine", {"combine_node", C::Node_Primitive2}},
    {"Node_Math", {"math_node", C::Node_Primitive2}},
    {"Node_Time_Shift", {"time_shift_node", C::Node_Primitive2}},
    {"Node_Import", {"import_node", C::Node_Import}},
    {"Node_Render", {"render_node", C::Node_Export}},
    {"Node_Export_VDB", {"export_vdb_node", C::Node_Export}},
    {"Node_Export_Particles", {"export_particles_node", C::Node_Export}},
    {"Node_Camera_Utility_Look_At", {"camera_node", C::Node_Camera}},
}};

}  // namespace

void init_ui_node_registry(UI_Node_Registry& registry) {
    // Reserving only avoids rehashing while the map is filled; it places no limit on the number of
    // entries.
    registry.types.reserve(88);
    // emplace keeps the first entry if two names ever map to the same id. Two types may share an
    // icon, as the look-at utility reuses camera_node.
    for (const Entry& e : entries) registry.types.emplace(graph::type_id_from_name(e.type_name), e.info);
    registry.categories = node_categories;
}

// Assigning a fresh registry empties the map and the categories in one step, so init can run again
// afterwards.
void fini_ui_node_registry(UI_Node_Registry& registry) { registry = UI_Node_Registry(); }

UI_Node_Info find_ui_node_info(const UI_Node_Registry& registry, graph::Type_Id type) {
    auto it = registry.types.find(type);
    // A missing type gives the default-constructed info rather than an error, so callers need not
    // check for it.
    return it == registry.types.end() ? UI_Node_Info{} : it->second;
}

}  // namespace fumorant2
