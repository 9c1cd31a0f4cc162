#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Adds each vorticle's push and swirl to the velocity inside its sphere. A group first
// lists the vorticles that can reach its 8^3 voxels. The sum is kept in fixed point
// (a signed count of 256s and an unsigned fraction with 24 bits below the unit), so that
// it does not depend on the order in which the list was filled.
#include "shaders/Common/vorticles.glinc"

layout(binding = 0) uniform sampler3D velocity_sampler;
layout(binding = 0, rgba16f) writeonly uniform image3D velocity_image;
uniform int u_vorticles_count;
uniform float u_vorticles_ramp;

const uint MAX_VORTICLES = 512u;
shared uint near_count;
shared uint near[MAX_VORTICLES];

struct Fixed {
    ivec3 high;
    uvec3 low;
};

// Splits x into whole 256s and a remainder below 256, so that no contribution, however
// large, overflows the fraction word.
void accumulate(inout Fixed f, vec3 x) {
    for (int c = 0; c < 3; ++c) {
        float v = x[c];
        if (isnan(v) || isinf(v)) continue;
        float whole = trunc(v / 256.0);
        float rest = v - whole * 256.0;
        f.high[c] += int(whole);
        uint add = uint(min(abs(rest), 255.99998) * 16777216.0);
        uint old = f.low[c];
        if (rest >= 0.0) {
            f.low[c] = old + add;
            if (f.low[c] < old) f.high[c] += 1;
        } else {
            f.low[c] = old - add;
            if (add > old) f.high[c] -= 1;
        }
    }
}

vec3 decode(Fixed f) { return vec3(f.high) * 256.0 + vec3(f.low) / 16777216.0; }

void main() {
    if (gl_LocalInvocationIndex == 0u) near_count = 0u;
    barrier();
    vec3 group_centre = vec3(gl_WorkGroupID * 8u + 4u);
    uint l = gl_LocalInvocationIndex;
    if (l < min(uint(max(u_vorticles_count, 0)), MAX_VORTICLES)) {
        Vorticle v = vorticles[l];
        if (length(v.position - group_centre) < 7.0 + v.size) near[atomicAdd(near_count, 1u)] = l;
    }
    barrier();
    uint count = near_count;
    if (count == 0u) return;

    ivec3 g = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(g, textureSize(velocity_sampler, 0)))) return;
    vec3 centre = vec3(g) + 0.5;
    Fixed sum = Fixed(ivec3(0), uvec3(0u));
    for (uint k = 0u; k < count; ++k) accumulate(sum, vorticle_velocity(vorticles[near[k]], centre, u_vorticles_ramp));
    vec3 velocity = texelFetch(velocity_sampler, g, 0).xyz + decode(sum);
    imageStore(velocity_image, g, vec4(velocity, 0.0));
}
