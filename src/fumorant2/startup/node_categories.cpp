/*
 * Builds the table of add-node categories that node_categories.h exports. Each category pairs a
 * label and an icon name with a constexpr array of node type ids, each computed by
 * graph::type_id_from_name from a type's name. The arrays and the 16-entry table are constant data
 * with static storage, so init_node_categories only points the exported span at the table.
 */
#include "fumorant2/startup/node_categories.h"

#include <array>

namespace fumorant2 {

using graph::Type_Id;
using graph::type_id_from_name;

// Default-constructed, so empty until init_node_categories runs; a reader before then finds no
// categories.
std::span<const Node_Category> node_categories;

namespace {

// The order in each array is kept through the span that callers read.
constexpr Type_Id shape[] = {
    type_id_from_name("Node_Shape_Primitive"), type_id_from_name("Node_Shape_Burst"),
    type_id_from_name("Node_Shape_Particles"), type_id_from_name("Node_Shape_Noise"),
    type_id_from_name("Node_Shape_Transform"), type_id_from_name("Node_Shape_Blend"),
    type_id_from_name("Node_Shape_Modifier"),
};
constexpr Type_Id emitter[] = {type_id_from_name("Node_Emitter"), type_id_from_name("Node_Particles_Emitter")};
constexpr Type_Id collider[] = {type_id_from_name("Node_Collider")};
constexpr Type_Id force[] = {
    type_id_from_name("Node_Force_Line"),  type_id_from_name("Node_Force_Toroidal"),
    type_id_from_name("Node_Force_Noise"), type_id_from_name("Node_Force_Point"),
    type_id_from_name("Node_Force_Vector_Field"), type_id_from_name("Node_Force_Vorticles"),
};
constexpr Type_Id light[] = {
    type_id_from_name("Node_Light_Ambient"), type_id_from_name("Node_Light_Directional"),
    type_id_from_name("Node_Light_Point"),   type_id_from_name("Node_Light_Spot"),
};
constexpr Type_Id camera[] = {type_id_from_name("Node_Camera"), type_id_from_name("Node_Camera_Utility_Look_At")};
constexpr Type_Id import[] = {type_id_from_name("Node_Import")};
// The trailing underscore is needed because export is a C++ keyword.
constexpr Type_Id export_[] = {
    type_id_from_name("Node_Render"), type_id_from_name("Node_Export_VDB"), type_id_from_name("Node_Export_Particles"),
};
constexpr Type_Id modulator[] = {
    type_id_from_name("Node_Constant"),   type_id_from_name("Node_Oscillator"), type_id_from_name("Node_Cycle"),
    type_id_from_name("Node_Math"),       type_id_from_name("Node_Time_Shift"), type_id_from_name("Node_Combine"),
    type_id_from_name("Node_Adsr"),       type_id_from_name("Node_Midi"),
};
constexpr Type_Id color[] = {
    type_id_from_name("Node_Color"), type_id_from_name("Node_Color_Gradient"), type_id_from_name("Node_Color_Selector"),
};
constexpr Type_Id skybox[] = {type_id_from_name("Node_Skybox")};
constexpr Type_Id ground[] = {type_id_from_name("Node_Ground")};
constexpr Type_Id scene[] = {type_id_from_name("Node_Scene")};
constexpr Type_Id simulation[] = {type_id_from_name("Node_Simulation")};
constexpr Type_Id shading[] = {type_id_from_name("Node_Shading")};
constexpr Type_Id volume[] = {type_id_from_name("Node_Volume")};

// The size must match the initialisers: with fewer, the rest would be value-initialised, and more
// fails to compile.
constexpr std::array<Node_Category, 16> categories = {{
    {"Shape", "shape_node_small", shape},
    {"Emitter", "emitter_node_group", emitter},
    {"Collider", "collider_node_small", collider},
    {"Force", "force_node_small", force},
    {"Light", "light_node_small", light},
    {"Camera", "camera_node_small", camera},
    {"Import", "animation_node_small", import},
    {"Export", "export_node_group", export_},
    {"Modulator", "oscillator_node_small", modulator},
    {"Color", "color", color},
    {"Skybox", "sky_node_small", skybox},
    {"Ground", "ground_node_small", ground},
    {"Scene", "scene_node_small", scene},
    {"Simulation", "simulation_node_small", simulation},
    {"Shading", "shading_node_small", shading},
    {"Volume", "volume_node_small", volume},
}};

}  // namespace

// The span views the std::array's storage, which lives for the whole program, so the view never
// dangles; a repeat call sets the same view.
void init_node_categories() { node_categories = categories; }

}  // namespace fumorant2
