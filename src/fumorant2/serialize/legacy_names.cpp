/*
 * Maps names stored by older files to current ones, so that lookups by name still find their node
 * types and parameters. Node type names go through one rename table. Parameter names are checked
 * first against a per-type table, then against the camera's exposed names and the volume's
 * numbered modulation names, and otherwise come back unchanged. Each table is searched from its
 * start, and the first match wins.
 */
#include "fumorant2/serialize/legacy_names.h"

#include <cctype>
#include <fmt/format.h>

namespace serialize {

namespace {

struct Renamed {
    std::string_view stored;
    std::string_view current;
};

constexpr Renamed node_types[] = {
    {"Node_Particles_Manager", "Node_Particle_Manager"},
    {"Node_Combinator", "Node_Combine"},
};

struct Renamed_Parameter {
    graph::Type_Id type;
    std::string_view stored;
    std::string_view current;
};

constexpr graph::Type_Id oscillator = graph::type_id_from_name("Node_Oscillator");

// The type is part of the match, so the same stored name on another node type is left alone.
constexpr Renamed_Parameter parameters[] = {
    {oscillator, "waveform1", "waveforms.0"},
    {oscillator, "waveform2", "waveforms.1"},
    {oscillator, "waveform3", "waveforms.2"},
    {graph::type_id_from_name("Node_Shading"), "adv_parameters.scattering_radius", "scattering_radius"},
    {graph::type_id_from_name("Node_Render"), "sizes.flipbook_row_col", "sizes.flipbook_col_row"},
    {graph::type_id_from_name("Node_Color_Gradient"), "interpolation_color_space", "color_gradient.color_space"},
};

constexpr graph::Type_Id camera = graph::type_id_from_name("Node_Camera");
constexpr std::string_view camera_exposed[] = {"position", "projection", "orthographic_width", "field_of_view",
                                                "yaw",      "roll",       "pitch"};

constexpr graph::Type_Id volume = graph::type_id_from_name("Node_Volume");
constexpr std::string_view volume_prefix = "modulation_";

}  // namespace

std::string_view current_node_type_name(std::string_view stored) {
    for (const Renamed& renamed : node_types)
        if (renamed.stored == stored) return renamed.current;
    // An unknown name comes back as the caller's own view, not a copy.
    return stored;
}

std::string current_parameter_name(graph::Type_Id type, std::string_view stored) {
    for (const Renamed_Parameter& renamed : parameters)
        if (renamed.type == type && renamed.stored == stored) return std::string(renamed.current);
    // For a camera, each listed name moves under "exposed.", so "yaw" becomes "exposed.yaw".
    if (type == camera) {
        for (std::string_view name : camera_exposed)
            if (name == stored) return fmt::format("exposed.{}", stored);
    }
    // "modulation_<field>_<digit>" names the field of one modulation slot.
    if (type == volume && stored.size() >= 13 && stored.starts_with(volume_prefix) &&
        std::isdigit(static_cast<unsigned char>(stored.back()))) {
        // The field lies between the prefix and the last two characters, which are taken as the
        // separator and the slot digit. The size check of at least 13 keeps that length from going
        // negative. "modulation_gain_2" (17 characters) gives substr(11, 4) = "gain" and the name
        // "modulations.2.gain".
        const std::string_view field = stored.substr(volume_prefix.size(), stored.size() - volume_prefix.size() - 2);
        return fmt::format("modulations.{}.{}", stored.back(), field);
    }
    return std::string(stored);
}

}  // namespace serialize
