// The Scene node type: its description and pins, and the entries of its tabs, with the
// colour ramp's warning when no gradient drives it.

#include "fumorant2/nodes/node_scene.h"

#include <array>
#include <span>

#include "fumorant2/nodes/parameter_lists.h"

namespace nodes {

graph::Node_Info scene_node_info;

// The parameters each rendering style adds, by the style's value.
namespace {
using Keys = std::span<const std::string_view>;
// Each array lists the parameter keys, in display order, that follow "rendering_style" in the
// Style tab when that style is chosen. A key may sit in several arrays; post_proc_extra_GAU_sigma
// is shared by five of them.
constexpr std::string_view pixelized[] = {"pixel_size"};
constexpr std::string_view edge_detect[] = {"edge_detect_color", "edge_detect_ramp", "edge_detect_style",
                                            "edge_detect_base"};
constexpr std::string_view chromatic[] = {"chromatic_abb_distort", "chromatic_abb_iterations"};
constexpr std::string_view kuwahara[] = {"kuwahara_intensity", "post_proc_extra_AKF_radius"};
constexpr std::string_view anisotropic_kuwahara[] = {"post_proc_extra_GAU_sigma", "post_proc_extra_AKF_radius",
                                                     "post_proc_extra_AKF_aniso", "post_proc_extra_AKF_sharpness"};
constexpr std::string_view thin_strokes[] = {"post_proc_extra_GAU_sigma", "post_proc_extra_LIC_sigma"};
constexpr std::string_view thick_strokes[] = {"post_proc_extra_GAU_sigma", "post_proc_extra_P_FXDOG_sigma",
                                              "post_proc_extra_FXDOG_sigma_m", "post_proc_extra_FXDOG_contrast",
                                              "post_proc_extra_FXDOG_luminosity"};
constexpr std::string_view high_contrast_strokes[] = {"post_proc_extra_GAU_sigma", "post_proc_extra_P_FDOG_sigma_r",
                                                      "post_proc_extra_FDOG_sigma_m", "post_proc_extra_FDOG_phi"};
constexpr std::string_view colored_thick_strokes[] = {
    "post_proc_extra_GAU_sigma",     "post_proc_extra_AKF_radius",    "post_proc_extra_AKF_aniso",
    "post_proc_extra_AKF_sharpness", "post_proc_extra_FXDOG_sigma_m", "post_proc_extra_FXDOG_contrast",
    "post_proc_extra_FXDOG_luminosity", "post_proc_extra_P_FXDOG_sigma"};
// The index is the numeric value of the scene's rendering_style, so the order here must follow
// that enum. Entry 0 is empty, so style value 0 adds no keys, and style value 2 adds the four
// edge_detect keys. A style whose value is 10 or more falls past the end and adds nothing.
constexpr std::array<Keys, 10> style_entries = {
    Keys{}, pixelized, edge_detect, chromatic, kuwahara, anisotropic_kuwahara, thin_strokes, thick_strokes,
    high_contrast_strokes, colored_thick_strokes};
}  // namespace

// The remapping's colour ramp is a gradient that reaches the node through the parameter
// pin of `remap_color`; without one the parameter shows a warning that says what to do.
static std::string_view color_ramp_warning(const graph::Node* node) {
    // The result is an empty view, meaning no warning, only when the first node linked to the pin
    // is a colour gradient node. A pin linked to any other node gets the connect message.
    graph::Input_Pin* pin = graph::find_input_pin_by_label(node, "Color ramp");
    if (pin == nullptr) return "Expose the Color ramp to use a color gradient";
    if (is_color_gradient_node(first_linked_node(pin))) return {};
    return "Connect the Color ramp pin to a gradient node";
}

// Builds the Style tab in display order: the style selector, the chosen style's keys, the
// quantisation and translucency entries, then a remapping block that grows with remap_style.
static void append_style(const Node_Scene* scene, Entries* res) {
    res->emplace_back("rendering_style");
    // A style value from a file that names no style adds nothing.
    const size_t style = size_t(scene->rendering_style);
    if (style < style_entries.size())
        for (std::string_view key : style_entries[style]) res->emplace_back(key);
    // These come after whatever the style added, so every style lists them.
    append(res, {"quantization_RGB", "quantization_Hue", "quantization_Value", "quantization_Saturation",
                 "quantization_dithering", "dither_type", "translucency_limit", "translucency_sharpen",
                 "remap_style"});
    // With no remapping the list ends at remap_style, so the colour, dithering, ramp and weight
    // entries are hidden.
    if (scene->remap_style == fs::Color_Remap_Style::None) return;
    // The warning is empty when a gradient drives the Color ramp pin.
    append_with_optional_warning(res, "remap_color", color_ramp_warning(scene));
    append(res, {"remap_dither_type", "remap_dither_intensity", "remap_dither_size"});
    // At most one of these two entries is added, because remap_style holds a single value.
    if (scene->remap_style == fs::Color_Remap_Style::Greyscale_to_colorramp) res->emplace_back("remap_ramp");
    if (scene->remap_style == fs::Color_Remap_Style::Use_as_palette) res->emplace_back("remap_weight_channels");
}

// Adds the entries of the named tab to the end of res. A tab name that matches none of the four
// adds nothing. Only the Style tab depends on the node's values; the other three tabs are fixed
// lists.
static void get_parameters(graph::Node* node, std::string_view tab, std::vector<std::string>* res) {
    const auto* scene = graph::node_as<Node_Scene>(node);
    if (tab == "Tonemapping")
        append(res, {"real_gamma", "exposure", "color_vibrance", "hdr_tonemapping_mode", "tonemap_dithering",
                     "contrast", "brightness", "saturation"});
    else if (tab == "Colors")
        append(res, {"channels_swizzling", "bloom_intensity", "bloom_radius"});
    else if (tab == "Vignetting")
        append(res, {"vignette_width", "vignette_offset", "vignette_roundness", "vignette_intensity"});
    else if (tab == "Style")
        append_style(scene, res);
}

namespace {
// Each array names the node types a pin accepts, using type ids computed at compile time from type
// names. The Volume input accepts both Node_Volume and Node_Simulation, and Node_Simulation also
// feeds Particles.
constexpr graph::Type_Id shading_types[] = {graph::type_id_from_name("Node_Shading")};
constexpr graph::Type_Id skybox_types[] = {graph::type_id_from_name("Node_Skybox")};
constexpr graph::Type_Id ground_types[] = {graph::type_id_from_name("Node_Ground")};
constexpr graph::Type_Id volume_types[] = {graph::type_id_from_name("Node_Volume"),
                                           graph::type_id_from_name("Node_Simulation")};
constexpr graph::Type_Id particles_types[] = {graph::type_id_from_name("Node_Simulation")};
constexpr graph::Type_Id render_types[] = {graph::type_id_from_name("Node_Render")};
}  // namespace

// The whole description is reset first, so a second call rebuilds it rather than adding to it.
void init_scene_node_info() {
    graph::Node_Info& info = scene_node_info;
    info = {};
    info.label = "Scene";
    info.description = "This node represent a scene.";
    info.max_instances = 1;
    info.tabs = {"Tonemapping", "Colors", "Vignetting", "Style"};
    // Only get_parameters is set here. The Shading node, by contrast, also sets update and
    // get_tabs.
    info.vtable = {.get_parameters = get_parameters};
    info.parameters = scene_parameters();
    // All five inputs are marked singleton, and each accepts only the types in its array above.
    info.input_pins = {
        {.label = "Shading", .description = "Represents shading data.", .singleton = true,
         .compatible_types = shading_types},
        {.label = "Skybox", .description = "Represents skybox data.", .singleton = true,
         .compatible_types = skybox_types},
        {.label = "Ground", .description = "Represents ground data.", .singleton = true,
         .compatible_types = ground_types},
        {.label = "Volume", .description = "Represents volume data.", .singleton = true,
         .compatible_types = volume_types},
        {.label = "Particles", .description = "Particle data from simulation node", .singleton = true,
         .compatible_types = particles_types},
    };
    // The single output accepts Render nodes.
    info.output_pins = {
        {.label = "Scene", .description = "Represents scene data.", .compatible_types = render_types},
    };
}

}  // namespace nodes
