#pragma once
// The render quality of the interactive viewport, and of a project's exports (a separate
// record of the same type in the project settings, with its own defaults).

#include <array>
#include <cstdint>

#include "binser/names.h"

namespace fumorant2 {

enum class SDF_Aa_Mode : int64_t { None, FXAA };
FUMO_ENUM_NAMES(SDF_Aa_Mode, None, FXAA)

enum class SOIT_Quality : int64_t { Low, High };
FUMO_ENUM_NAMES(SOIT_Quality, Low, High)

// Zero until set: the start values are the viewport's defaults below, stored by the
// start-up initialiser.
struct Render_Quality_Settings {
    int64_t lighting_quality = 0;
    bool checkerboard_rendering = false;
    bool disable_checkerboard_part = false;
    bool raymarch_tricubic = false;
    bool raymarch_tricubic_smoke = false;
    bool raymarch_tricubic_shadows = false;
    double raymarch_tricubic_intensity = 0;
    bool raymarch_tricubic_ambient = false;
    bool raymarch_HQgradients = false;  // the configuration file's key is "raymarch_hqgradients"
    double raymarch_step_len = 0;
    bool raymarch_dithering = false;
    double raymarch_dithering_intensity = 0;
    SDF_Aa_Mode SDF_aa = SDF_Aa_Mode::None;
    SOIT_Quality SOIT_quality = SOIT_Quality::Low;
    bool operator==(const Render_Quality_Settings&) const = default;
};
FUMO_RECORD_FIELDS(Render_Quality_Settings, lighting_quality, checkerboard_rendering, disable_checkerboard_part,
                   raymarch_tricubic, raymarch_tricubic_smoke, raymarch_tricubic_shadows,
                   raymarch_tricubic_intensity, raymarch_tricubic_ambient, raymarch_HQgradients, raymarch_step_len,
                   raymarch_dithering, raymarch_dithering_intensity, SDF_aa, SOIT_quality)

// The viewport's start values; the configuration file's missing keys keep them.
constexpr Render_Quality_Settings viewport_render_quality_defaults() {
    Render_Quality_Settings q;
    q.lighting_quality = 1;
    q.checkerboard_rendering = true;
    q.disable_checkerboard_part = true;
    q.raymarch_tricubic_intensity = 1.0;
    q.raymarch_step_len = 1.5;
    q.raymarch_dithering = true;
    q.raymarch_dithering_intensity = 1.0;
    q.SDF_aa = SDF_Aa_Mode::FXAA;
    q.SOIT_quality = SOIT_Quality::Low;
    return q;
}

// A new project's export quality.
constexpr Render_Quality_Settings export_render_quality_defaults() {
    Render_Quality_Settings q;
    q.lighting_quality = 2;
    q.raymarch_tricubic = true;
    q.raymarch_tricubic_smoke = true;
    q.raymarch_tricubic_shadows = true;
    q.raymarch_tricubic_intensity = 1.0;
    q.raymarch_tricubic_ambient = true;
    q.raymarch_HQgradients = true;
    q.raymarch_step_len = 0.25;
    q.raymarch_dithering = true;
    q.raymarch_dithering_intensity = 0.25;
    q.SDF_aa = SDF_Aa_Mode::FXAA;
    q.SOIT_quality = SOIT_Quality::High;
    return q;
}

// The presets the viewport's quality menu and commands offer, indexed by the type.
enum class Render_Quality_Preset_Type : int64_t { Low, Medium, High };
FUMO_ENUM_NAMES(Render_Quality_Preset_Type, Low, Medium, High)

constexpr Render_Quality_Settings render_quality_preset(int64_t lighting, bool tricubic, bool hq_gradients,
                                                        double step_len, double dithering, SOIT_Quality soit) {
    Render_Quality_Settings q;
    q.lighting_quality = lighting;
    q.checkerboard_rendering = true;
    q.disable_checkerboard_part = true;
    q.raymarch_tricubic = tricubic;
    q.raymarch_tricubic_smoke = tricubic;
    q.raymarch_tricubic_shadows = tricubic;
    q.raymarch_tricubic_intensity = 1.0;
    q.raymarch_tricubic_ambient = tricubic;
    q.raymarch_HQgradients = hq_gradients;
    q.raymarch_step_len = step_len;
    q.raymarch_dithering = true;
    q.raymarch_dithering_intensity = dithering;
    q.SDF_aa = SDF_Aa_Mode::FXAA;
    q.SOIT_quality = soit;
    return q;
}

inline constexpr std::array<Render_Quality_Settings, 3> render_quality_presets = {
    render_quality_preset(1, false, false, 1.5, 1.0, SOIT_Quality::Low),
    render_quality_preset(1, true, false, 1.0, 1.0, SOIT_Quality::Low),
    render_quality_preset(2, true, true, 0.5, 0.5, SOIT_Quality::High),
};

// The viewport's quality until the settings say otherwise.
inline constexpr Render_Quality_Settings default_viewport_render_quality = viewport_render_quality_defaults();

}  // namespace fumorant2
