// "Volume Processing": its description, pins and procedures.

#include "fumorant2/nodes/node_volume.h"

#include <fmt/format.h>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "graph/curve_data.h"

namespace nodes {

// Stays empty until `init_volume_node_info` fills it.
graph::Node_Info volume_node_info;

namespace {

using namespace fumorant_simulator;

void volume_init(graph::Node* node) {
    graph::node_as<Node_Volume>(node);
    // Three curves are added per modulation, in the order per-octave, remapping, masking. Curve k
    // therefore belongs to modulation k / 3 with role k % 3, which is the numbering that the
    // #curve_data rows in `append_modulation` use.
    for (size_t i = 0; i < volume_modulation_count; ++i) {
        graph::add_curve(node, fmt::format("per_octave_curve_{}", i), "Per octave curve", curve::Curve_Preset::Ramp_up);
        graph::add_curve(node, fmt::format("remapping_curve_{}", i), "Remapping curve", curve::Curve_Preset::Ramp_up);
        graph::add_curve(node, fmt::format("masking_curve_{}", i), "Masking curve", curve::Curve_Preset::Ramp_up);
    }
}

// Tab names count from 1: modulation index i has the tab `modulation_tab(i + 1)`.
std::string modulation_tab(size_t n) { return fmt::format("Post Modulation {}", n); }

// The first modulation tab is always offered; each further one as soon as the one before it
// is on, or while it is on itself.
void volume_get_tabs(graph::Node* node, Entries* res) {
    auto* volume = graph::node_as<Node_Volume>(node);
    res->emplace_back("Post Process");
    res->push_back(modulation_tab(1));
    // Tab n stands for modulation n - 1. It appears when modulation n - 2 or modulation n - 1 is
    // active. For example, with only modulation 0 on, tabs 1 and 2 show, and tab 3 shows only once
    // modulation 1 or 2 is on.
    for (size_t n = 2; n <= volume_modulation_count; ++n)
        if (volume->modulations[n - 2].active || volume->modulations[n - 1].active) res->push_back(modulation_tab(n));
    res->emplace_back("Slicing Mask");
}

void append_post_process(const Node_Volume* volume, Simulation_Mode mode, Entries* res) {
    // The mode decides which extra channels are listed: combustion adds temperature, fuel and
    // flames; colored smoke adds its one channel; any other mode lists smoke only.
    const bool combustion = mode == Simulation_Mode::Combustion;
    const bool colored_smoke = mode == Simulation_Mode::Colored_Smoke;
    res->emplace_back("volume_post_process");
    switch (volume->volume_post_process) {
        case Volume_Post_Process_Type::Motion_Blur:
            append(res, {"motionblur_intensity", "smoke_mb_style"});
            if (combustion) append(res, {"temperature_mb_style", "fuel_mb_style", "flames_mb_style"});
            if (colored_smoke) res->emplace_back("colored_smoke_mb_style");
            break;
        case Volume_Post_Process_Type::Sharpen:
            res->emplace_back("sharpen_smoke_intensity");
            if (combustion)
                append(res, {"sharpen_temperature_intensity", "sharpen_flames_intensity", "sharpen_fuel_intensity"});
            if (colored_smoke) res->emplace_back("sharpen_colored_smoke_intensity");
            break;
        case Volume_Post_Process_Type::Dilate:
            res->emplace_back("dilate_smoke");
            if (combustion) append(res, {"dilate_temperature", "dilate_flames", "dilate_fuel"});
            if (colored_smoke) res->emplace_back("dilate_colored_smoke");
            // Softness is listed for Dilate in every mode.
            res->emplace_back("dilate_softness");
            break;
        case Volume_Post_Process_Type::None: break;
    }
}

void append_modulation(const Node_Volume_Modulation& m, size_t i, Entries* res) {
    // Keys take the form "modulations.i.field", the same names `volume_parameters` gives the
    // modulation rows.
    auto key = [&](std::string_view field) { res->push_back(fmt::format("modulations.{}.{}", i, field)); };
    auto curve_row = [&](size_t curve) { res->push_back(fmt::format("#curve_data{}", curve)); };
    key("active");
    // An inactive modulation shows only its switch.
    if (!m.active) return;
    key("source_combustion");
    key("target_combustion");
    key("operator_combustion");
    if (m.source_combustion == Modulation_Source_Elements_Combustion::Constant) key("constant_amplitude");
    // The noise settings, the noise preview and the per-octave curve appear when noise drives
    // either the source or the mask.
    if (m.source_combustion == Modulation_Source_Elements_Combustion::Noise ||
        m.mask_source == Masking_Source_Elements_Combustion::Noise) {
        for (std::string_view field : {"noise_seed", "noise_size", "noise_position", "noise_speed", "noise_octaves",
                                       "noise_lacunarity", "noise_gain"})
            key(field);
        res->push_back(fmt::format("#noise_preview_{}", i));
        curve_row(3 * i);
    }
    key("source_range");
    key("target_range");
    curve_row(3 * i + 1);
    key("mask_source");
    // The mask ranges and the masking curve appear only when a masking source is chosen.
    if (m.mask_source != Masking_Source_Elements_Combustion::None) {
        key("mask_source_range");
        key("mask_target_range");
        curve_row(3 * i + 2);
    }
}

// The modulation a tab name stands for: "Post Modulation 1" to "Post Modulation 4".
std::optional<size_t> modulation_of_tab(std::string_view tab) {
    // Returns the index counted from 0: "Post Modulation 1" gives 0, and any other tab name gives
    // nullopt.
    for (size_t i = 0; i < volume_modulation_count; ++i)
        if (tab == modulation_tab(i + 1)) return i;
    return std::nullopt;
}

void volume_get_parameters(graph::Node* node, std::string_view tab, Entries* res) {
    auto* volume = graph::node_as<Node_Volume>(node);
    // Without a Simulation node upstream the lists are those of combustion.
    const auto* sim = find_connected_simulation_node(volume, Search_Direction::Upstream);
    // The simulation mode only decides which post-process channels are listed.
    const Simulation_Mode mode = sim ? sim->simulation_mode : Simulation_Mode::Combustion;
    if (tab == "Post Process") {
        append_post_process(volume, mode, res);
    } else if (std::optional<size_t> i = modulation_of_tab(tab)) {
        append_modulation(volume->modulations[*i], *i, res);
    } else if (tab == "Slicing Mask") {
        append(res, {"x_minus_border", "x_minus_width", "x_plus_border", "x_plus_width", "y_minus_border",
                     "y_minus_width", "y_plus_border", "y_plus_width", "z_minus_border", "z_minus_width",
                     "z_plus_border", "z_plus_width", "border_mask_ramp"});
    }
}

// Pins view these arrays rather than copies of them, so they are kept static.
constexpr graph::Type_Id simulation_type[] = {graph::type_id_from_name("Node_Simulation")};
constexpr graph::Type_Id scene_type[] = {graph::type_id_from_name("Node_Scene")};
constexpr graph::Type_Id vdb_export_type[] = {graph::type_id_from_name("Node_Export_VDB")};

}  // namespace

void init_volume_node_info() {
    graph::Node_Info& info = volume_node_info;
    info = {};
    info.label = "Volume Processing";
    info.description = "This node represents a volume";
    // Limits a graph to a single Volume Processing node.
    info.max_instances = 1;
    info.vtable.init = volume_init;
    info.vtable.get_tabs = volume_get_tabs;
    info.vtable.get_parameters = volume_get_parameters;
    info.parameters = volume_parameters();
    // `shape_source_node_types` is copied here as it stands, so `init_node_type_lists` has to run
    // first; otherwise the Mask Shapes pin accepts no type.
    info.input_pins = {
        {.label = "Volume", .description = "Represents simulation data.", .singleton = true,
         .compatible_types = simulation_type},
        {.label = "Mask Shapes", .description = "Represents the shapes used to mask the rendering volume.",
         .compatible_types = shape_source_node_types},
    };
    // The Volume output feeds only Scene, and the VDB output feeds only the VDB export node.
    info.output_pins = {
        {.label = "Volume", .description = "Represents volume data.", .compatible_types = scene_type},
        {.label = "VDB", .description = "VDB data for `Export: VDB` export node", .compatible_types = vdb_export_type},
    };
}

}  // namespace nodes
