#pragma once
// A CPU evaluation of the volume's colour models that the GLSL is checked against,
// written plainly from the formulas: shaping, blackbody, fire and smoke colours with the
// three colouring sources, the combustion and coloured-smoke models.

#include <array>
#include <cstdint>

#include "fumorant2/simulator/uniform_types.h"

namespace shading_reference {

using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;
using fumorant_simulator::Uniforms_Raymarch;

// The gradient texture's layers the models read: 256 texels each.
struct Ramps {
    uint32_t flags = 0;  // bit 0 smoke ramp present, bit 1 fire ramp present
    std::array<Vec4, 256> smoke{}, fire{}, smoke_sum{}, fire_sum{};
};

Vec3 blackbody(float temperature);

Vec4 fire_color(const Uniforms_Raymarch& u, const Ramps& ramps, float prev_temperature, float temperature,
                float smoke, float flames, float ignore_translucency);

Vec4 smoke_color(const Uniforms_Raymarch& u, const Ramps& ramps, float prev_density, float density,
                 float prev_temperature, float temperature);

struct Combustion_Result {
    Vec4 colour{};
    Vec3 emission_free{};
};

Combustion_Result combustion_color(const Uniforms_Raymarch& u, const Ramps& ramps, float flames,
                                   float prev_temperature, float temperature, float fuel, float prev_smoke,
                                   float smoke, Vec3 shadow, Vec3 emission, Vec4 mask);

Vec4 colored_smoke_color(const Uniforms_Raymarch& u, Vec3 colour, float density, Vec3 shadow, Vec3 emission,
                         Vec4 mask);

}  // namespace shading_reference
