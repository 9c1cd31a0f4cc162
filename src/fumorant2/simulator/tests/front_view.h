#pragma once
// The ray-march tests' starting settings: a camera on the -y side of the grid looking at
// its centre, steps of one voxel and plain smoke and blackbody fire.

#include "fumorant2/simulator/uniform_types.h"

namespace fumorant_simulator {

// `tangent`: of half the vertical field of view; `aspect`: width over height.
inline void front_view(Uniforms_Raymarch& r, float distance, float tangent, float aspect) {
    r.cam_pos = {0, -distance, 0};
    r.cam_f = {0, 1, 0};
    r.cam_r = {tangent * aspect, 0, 0};
    r.cam_u = {0, 0, tangent};
    r.scaling = 1;
    r.raymarch_step_len = 1;
    r.element_smoke_level = r.element_flames_level = r.element_fuel_level = 1;
    r.color_dense_smoke = {0.5f, 0.5f, 0.5f, 1};
    r.flames_remap_scale = 1.0f / 3000;
    r.flames_remap_ramp = 1;
    r.blackbody_scale = 1;
    r.flames_alpha = 1;
    r.flames_masking_by_flames = 1;
    r.translucency_scale = -1;
}

}  // namespace fumorant_simulator
