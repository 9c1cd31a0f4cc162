// The parameter table of "Volume Processing": the slicing mask and the post-process,
// then the rows of the four modulations, which are not grouped by modulation (see
// `append_modulation_rows`).

#include <deque>
#include <string>

#include <fmt/format.h>

#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/parameter_defaults.h"


namespace nodes {

namespace {

using namespace fumorant_simulator;

// Shared maker for the percent rows: unit "%", the given bounds, and a 64-bit float default.
graph::Parameter_Info percent(std::string_view name, std::string_view label, std::string_view description,
                              double value, graph::Min_Max_Float bounds) {
    return {.name = name, .label = label, .description = description, .unit = "%", .bounds = bounds,
            .default_value = f64(value)};
}
// Slicing-mask offsets and widths all default to 0 within 0..100.
graph::Parameter_Info wall(std::string_view name, std::string_view label, std::string_view description) {
    return percent(name, label, description, 0, {0, 100});
}
// Every motion-blur style defaults to Box.
graph::Parameter_Info blur_style(std::string_view name, std::string_view label, std::string_view description) {
    return {.name = name, .label = label, .description = description,
            .default_value = graph::default_enum(MotionBlur_Style::Box)};
}
// Sharpen rows default to 100 within -200..500.
graph::Parameter_Info sharpen(std::string_view name, std::string_view label, std::string_view description) {
    return percent(name, label, description, 100, {-200, 500});
}
// Dilate rows default to 100 within -250..500 unless a value is passed; `dilate_softness` passes
// 0.
graph::Parameter_Info dilate(std::string_view name, std::string_view label, std::string_view description,
                             double value = 100) {
    return percent(name, label, description, value, {-250, 500});
}

// One row of modulation 0; the other modulations' rows differ only in the index of the name.
std::vector<graph::Parameter_Info> modulation_templates() {
    // All four range rows default to 0..100, while their bounds differ: 0..100 for the sources and
    // -200..200 for the targets.
    graph::Parameter_Info ranges_in_percent[] = {
        {.name = "source_range", .label = "Source Range",
         .description = "Range of the source before applying the modulation curve.", .unit = "%", .bounds = {0, 100},
         .default_value = min_max(0, 100)},
        {.name = "target_range", .label = "Target Range", .description = "Output range of the modulation curve.",
         .unit = "%", .bounds = {-200, 200}, .default_value = min_max(0, 100)},
        {.name = "mask_source_range", .label = "Masking Source Range",
         .description = "Range of the source used for the masking of the modulation.", .unit = "%", .bounds = {0, 100},
         .default_value = min_max(0, 100)},
        {.name = "mask_target_range", .label = "Masking Target Range",
         .description = "Masking of the modulation. Values above 100% will amplify the modulation, values under 0% will "
                        "invert the effect of modulation",
         .unit = "%", .bounds = {-200, 200}, .default_value = min_max(0, 100)},
    };
    // These rows carry bare field names. `modulation_row` copies one and renames it per
    // modulation, and it finds rows by name, so the order within this table does not matter.
    std::vector<graph::Parameter_Info> rows = {
        {.name = "noise_seed", .label = "Noise Seed", .description = "Each seed is giving a unique noise.",
         .bounds = {0, 65536}, .enforced = Enforce_Min, .default_value = integer(0)},
        {.name = "noise_position", .label = "Noise Position",
         .description = "The local position of the center of the noise.", .unit = "m", .bounds = {-50, 50},
         .default_value = f64x3(0, 0, 0)},
        {.name = "noise_size", .label = "Noise scale",
         .description = "Size of turbulence. Higher values means bigger turbulences.", .bounds = {0.25, 50},
         .default_value = f64(20)},
        {.name = "noise_adv", .label = "Noise advection intensity",
         .description = "Intensity of the advection applied to the noise. 0% is a static noise, 100% follows the "
                        "velocity field completely",
         .unit = "%", .bounds = {0, 100}, .default_value = f64(0)},
        {.name = "noise_speed", .label = "Noise animation speed",
         .description = "Animation speed of the turbulence, a value of zero give a static turbulence.",
         .bounds = {0, 2}, .default_value = f64(0.2)},
        {.name = "noise_octaves", .label = "Noise Octaves",
         .description = "Number of layers of noise used for turbulence.", .bounds = {1, 8}, .enforced = Enforce_Both,
         .default_value = integer(3)},
        {.name = "noise_lacunarity", .label = "Noise FBM Lacunarity",
         .description = "The lucanarity determines how the frequency change for each octave.\nA lucanarity of 2.0 will "
                        "double the frequency every octave.",
         .bounds = {0, 10}, .default_value = f64(2)},
        {.name = "noise_gain", .label = "Noise FBM Gain",
         .description = "The gain determines how to amplitude change for each octave.\nA gain larger than 1.0 will "
                        "amplify the noise every octave, while a value less than 1.0 will dampen it.",
         .bounds = {0, 2}, .default_value = f64(0.5)},
        {.name = "constant_amplitude", .label = "Constant Amplitude",
         .description = "The constant amplitude by which the target will be modulated.", .bounds = {0, 1},
         .default_value = f64(1)},
        {.name = "active", .label = "Active", .description = "If checked, the modulation will alter the component.",
         .default_value = boolean(false)},
        {.name = "source_combustion", .label = "Source", .description = "The component used to compute the modulation.",
         .default_value = graph::default_enum(Modulation_Source_Elements_Combustion::Smoke)},
        {.name = "target_combustion", .label = "Target", .description = "The component that will be modulated.",
         .default_value = graph::default_enum(Modulation_Target_Elements_Combustion::Smoke)},
        {.name = "operator_combustion", .label = "Operator",
         .description = "The modulation type applied to the component.",
         .default_value = graph::default_enum(Modulation_Operator_Combustion::Replace)},
        {.name = "mask_source", .label = "Masking Source",
         .description = "Defines the source of masking used in the modulation.",
         .default_value = graph::default_enum(Masking_Source_Elements_Combustion::None)},
    };
    // The range rows go after the others; they are found by name, so their position does not
    // matter either.
    rows.insert(rows.end(), std::begin(ranges_in_percent), std::end(ranges_in_percent));
    return rows;
}

// The row of modulation i for the field, its name owned by `names`.
graph::Parameter_Info modulation_row(const std::vector<graph::Parameter_Info>& templates, size_t i,
                                     std::string_view field, std::deque<std::string>* names) {
    // Linear search over the templates; the first row with a matching field name is used.
    for (const graph::Parameter_Info& t : templates) {
        if (t.name != field) continue;
        graph::Parameter_Info row = t;
        // `emplace_back` on a deque never moves the strings already stored, so the string_views
        // held by earlier rows stay valid; a vector could reallocate and leave them dangling.
        row.name = names->emplace_back(fmt::format("modulations.{}.{}", i, field));
        return row;
    }
    return {};  // every field asked for has a template
}

// Noise rows of every modulation (modulation 0 keeps size before advection, the others
// swap the two), modulation 0's selectors, the range rows of every modulation, then the
// selectors of modulations 1 to 3.
void append_modulation_rows(std::vector<graph::Parameter_Info>* rows) {
    // The rows keep views of the names, so they live until the process ends.
    static std::deque<std::string> names;
    // The templates are built once per call and only read through `add`.
    const std::vector<graph::Parameter_Info> templates = modulation_templates();
    auto add = [&](size_t i, std::initializer_list<std::string_view> fields) {
        // Rows are appended in the order the fields are listed. By the header, a row's position is
        // its parameter index, so reordering these fields shifts the index of every row after
        // them.
        for (std::string_view field : fields) rows->push_back(modulation_row(templates, i, field, &names));
    };
    auto add_selectors = [&](size_t i) { add(i, {"active", "source_combustion", "target_combustion", "operator_combustion"}); };
    // Nine noise rows per modulation, 36 in all. The 32 base rows come first, so modulation 0's
    // rows take indices 32..40 and `modulations.1.noise_seed` lands at 41.
    for (size_t i = 0; i < volume_modulation_count; ++i) {
        add(i, {"noise_seed", "noise_position"});
        if (i == 0)
            add(i, {"noise_size", "noise_adv"});
        else
            add(i, {"noise_adv", "noise_size"});
        add(i, {"noise_speed", "noise_octaves", "noise_lacunarity", "noise_gain", "constant_amplitude"});
    }
    // Modulation 0's four selectors take indices 68..71.
    add_selectors(0);
    // Five range and mask rows per modulation take indices 72..91.
    for (size_t i = 0; i < volume_modulation_count; ++i)
        add(i, {"source_range", "target_range", "mask_source", "mask_source_range", "mask_target_range"});
    // The selectors of modulations 1 to 3 take the last twelve indices, 92..103.
    for (size_t i = 1; i < volume_modulation_count; ++i) add_selectors(i);
}

}  // namespace

std::vector<graph::Parameter_Info> volume_parameters() {
    // The 32 base rows: twelve slicing walls, the ramp, the sharpening toggle, the blur intensity,
    // five blur styles, five sharpen rows, five dilate rows, the post-process selector and the
    // softness. Their order fixes indices 0..31.
    std::vector<graph::Parameter_Info> rows = {
        wall("x_minus_border", "X- wall offset", "Border on negative X side"),
        wall("x_plus_border", "X+ wall offset", "Border on positive X side"),
        wall("y_minus_border", "Y- wall offset", "Border on negative Y side"),
        wall("y_plus_border", "Y+ wall offset", "Border on positive Y side"),
        wall("z_minus_border", "Z- ground offset", "Border on negative Z side"),
        wall("z_plus_border", "Z+ roof offset", "Border on positive Z side"),
        wall("x_minus_width", "X- wall width", "Width of X- slicing mask"),
        wall("x_plus_width", "X+ wall width", "Width of X+ slicing mask"),
        wall("y_minus_width", "Y- wall width", "Width of Y- slicing mask"),
        wall("y_plus_width", "Y+ wall width", "Width of Y+ slicing mask"),
        wall("z_minus_width", "Z- ground width", "Width of Z- slicing mask"),
        wall("z_plus_width", "Z+ roof width", "Width of Z+ slicing mask"),
        {.name = "border_mask_ramp", .label = "Mask ramp", .description = "Mask ramp, 1 is linear.", .bounds = {0.2, 5},
         .default_value = f64(1)},
        {.name = "toggle_sharpening_technique", .label = "Toggle sharpening method", .description = ".",
         .default_value = boolean(false)},
        {.name = "motionblur_intensity", .label = "Motion blur intensity", .description = "Motion blur intensity.",
         .unit = "%", .bounds = {0, 250}, .enforced = Enforce_Min, .default_value = f64(100)},
        blur_style("smoke_mb_style", "Smoke style", "Smoke motion blur style."),
        blur_style("temperature_mb_style", "Temperature style", "Temperature motion blur style."),
        blur_style("fuel_mb_style", "Fuel style", "Fuel motion blur style"),
        blur_style("flames_mb_style", "Flames style", "Flames motion blur style"),
        blur_style("colored_smoke_mb_style", "Colored smoke style", "Colored motion blur smoke"),
        sharpen("sharpen_smoke_intensity", "Sharpen smoke", "Sharpening of the smoke channel."),
        sharpen("sharpen_fuel_intensity", "Sharpen fuel", "Sharpening of the fuel channel."),
        sharpen("sharpen_flames_intensity", "Sharpen flames", "Sharpening of the flames channel."),
        sharpen("sharpen_temperature_intensity", "Sharpen temperature", "Sharpening of the temperature channel."),
        sharpen("sharpen_colored_smoke_intensity", "Sharpen colors", "Sharpening of the color smoke channel."),
        dilate("dilate_smoke", "Smoke dilate", "Dilate of the smoke channel."),
        dilate("dilate_temperature", "Temperature dilate", "Dilate of the temperature channel."),
        dilate("dilate_flames", "Flames dilate", "Dilate of the flames channel."),
        dilate("dilate_fuel", "Fuel dilate", "Dilate of the fuel channel."),
        dilate("dilate_colored_smoke", "Colored smoke dilate", "Dilate of the colored smoke channel."),
        {.name = "volume_post_process", .label = "Volume post process", .description = "Volume post process style.",
         .default_value = graph::default_enum(Volume_Post_Process_Type::None)},
        dilate("dilate_softness", "Dilate softness", "Softness of the dilation.", 0),
    };
    // The modulation rows follow the base rows, bringing the table to 104 rows.
    append_modulation_rows(&rows);
    return rows;
}

}  // namespace nodes
