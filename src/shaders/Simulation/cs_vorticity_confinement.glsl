#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 4) in;

// Vorticity confinement at the grid scale and at the 4x coarser scale, weighted by a mask
// of velocity, temperature and smoke. Each invocation handles 2 x 2 x 2 voxels; the group's
// corners' curl is staged once as packed halves (w, |w|). A tile is 16 x 16 x 8 voxels:
// a 16-voxel-deep tile would stage 17^3 corners, 39 KB, beyond the 32 KB a group is
// guaranteed. Without LARGE_SCALE the coarse scale's code is left out of the program, for
// steps whose large vorticity is 0.

#define LARGE_SCALE COOL_COMPILE_TIME_CONSTANT0

layout(binding = 0) uniform sampler3D vorticity_sampler;
layout(binding = 1) uniform sampler3D velocity_sampler;
layout(binding = 2) uniform sampler3D advection_sampler;
layout(binding = 3) uniform sampler3D vorticity_small_sampler;
layout(binding = 4) uniform sampler3D velocity_coarse_sampler;
layout(binding = 0, rgba16f) uniform image3D velocity_image;

uniform float vorticity;
uniform float vorticity_velocity;
uniform float vorticity_temperature;
uniform float vorticity_smoke;
uniform float vorticity_constant;
uniform vec2 vorticity_temperature_thresholds;
uniform vec2 vorticity_smoke_thresholds;
uniform float large_vorticity;
uniform float vorticity_ramp;
uniform float u_dt;
uniform ivec3 size;

const ivec3 TILE = 2 * ivec3(gl_WorkGroupSize);
const ivec3 STAGE = TILE + 1;
shared uvec2 staged[STAGE.x * STAGE.y * STAGE.z];

int stage_index(ivec3 c) { return c.x + STAGE.x * (c.y + STAGE.y * c.z); }

vec4 staged_curl(ivec3 c) {
    uvec2 p = staged[stage_index(c)];
    return vec4(unpackHalf2x16(p.x), unpackHalf2x16(p.y));
}

// Normalised, then faded out where the curl is weak unless the ramp is off.
vec3 confinement_direction(vec3 gradient, vec3 mean_curl) {
    vec3 n = gradient / (length(gradient) + 1e-6);
    if (vorticity_ramp <= 1000.0) {
        float r = min(length(mean_curl) * vorticity_ramp, 1.0);
        n *= r * r * r;
    }
    return n;
}

vec3 grid_scale(ivec3 local_voxel) {
    vec4 c[8];  // c[x + 2y + 4z] is the corner at the voxel + (x, y, z)
    for (int k = 0; k < 8; ++k) c[k] = staged_curl(local_voxel + ivec3(k & 1, (k >> 1) & 1, k >> 2));
    vec4 mean = 0.125 * (c[0] + c[1] + c[2] + c[3] + c[4] + c[5] + c[6] + c[7]);
    vec3 gradient = 0.25 * vec3((c[1].w + c[3].w + c[5].w + c[7].w) - (c[0].w + c[2].w + c[4].w + c[6].w),
                                (c[2].w + c[3].w + c[6].w + c[7].w) - (c[0].w + c[1].w + c[4].w + c[5].w),
                                (c[4].w + c[5].w + c[6].w + c[7].w) - (c[0].w + c[1].w + c[2].w + c[3].w));
    return cross(confinement_direction(gradient, mean.xyz), mean.xyz);
}

float coarse_magnitude(vec3 uvw) { return length(texture(vorticity_small_sampler, uvw).xyz); }

vec3 coarse_scale(vec3 uvw) {
    vec3 s = vec3(textureSize(vorticity_small_sampler, 0));
    vec3 uvw2 = uvw + 0.5 / s;
    vec3 d = 1.0 / s;
    vec3 gradient = vec3(coarse_magnitude(uvw2 + vec3(d.x, 0, 0)) - coarse_magnitude(uvw2 - vec3(d.x, 0, 0)),
                         coarse_magnitude(uvw2 + vec3(0, d.y, 0)) - coarse_magnitude(uvw2 - vec3(0, d.y, 0)),
                         coarse_magnitude(uvw2 + vec3(0, 0, d.z)) - coarse_magnitude(uvw2 - vec3(0, 0, d.z)));
    vec3 mean = texture(vorticity_small_sampler, uvw2).xyz;
    return cross(confinement_direction(gradient, mean), mean);
}

void main() {
    ivec3 curl_size = textureSize(vorticity_sampler, 0);
    ivec3 base = ivec3(gl_WorkGroupID) * TILE;
    if (vorticity > 0.0) {
        uint count = uint(STAGE.x * STAGE.y * STAGE.z);
        for (uint k = gl_LocalInvocationIndex; k < count; k += gl_WorkGroupSize.x * gl_WorkGroupSize.y * gl_WorkGroupSize.z) {
            ivec3 c = ivec3(int(k) % STAGE.x, (int(k) / STAGE.x) % STAGE.y, int(k) / (STAGE.x * STAGE.y));
            ivec3 at = clamp(base + c, ivec3(1), size - 1);
            vec3 w = texelFetch(vorticity_sampler, at, 0).xyz;
            staged[k] = uvec2(packHalf2x16(w.xy), packHalf2x16(vec2(w.z, length(w))));
        }
    }
    barrier();

    for (int k = 0; k < 8; ++k) {
        ivec3 local_voxel = 2 * ivec3(gl_LocalInvocationID) + ivec3(k & 1, (k >> 1) & 1, k >> 2);
        ivec3 i = base + local_voxel;
        if (any(greaterThanEqual(i, size))) continue;
        vec3 uvw = (vec3(i) + 0.5) / vec3(curl_size);
        float cv = length(texture(velocity_coarse_sampler, uvw).xyz);
        if (cv > 0.0) cv = log2(cv + 1.0);
        vec4 voxel = texelFetch(advection_sampler, i, 0);
        float mask = vorticity_velocity * cv + vorticity_temperature * voxel.y * 0.00025 +
                     vorticity_smoke * voxel.x + vorticity_constant;
        if (voxel.y < vorticity_temperature_thresholds.x || voxel.y > vorticity_temperature_thresholds.y ||
            voxel.x < vorticity_smoke_thresholds.x || voxel.x > vorticity_smoke_thresholds.y)
            mask = 0.0;
        if (mask == 0.0) continue;

        vec3 force = vec3(0.0);
        if (vorticity > 0.0) force += vorticity * grid_scale(local_voxel);
        if (LARGE_SCALE != 0 && large_vorticity > 0.0) force += large_vorticity * coarse_scale(uvw);
        float inside = all(greaterThan(i, ivec3(0))) && all(lessThan(i, curl_size - 1)) ? 1.0 : 0.0;
        vec3 velocity = texelFetch(velocity_sampler, i, 0).xyz;
        velocity += inside * mask * force * u_dt * 60.0;
        imageStore(velocity_image, i, vec4(velocity, 0.0));
    }
}
