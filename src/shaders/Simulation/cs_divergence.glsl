#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// The divergence of the velocity at the voxel corners, plus what emitters, forces and
// combustion ask for; optionally the solver's initial guess, one free relaxation step
// from zero. A program built with ALL_OPEN serves a grid with no closed voxel: it reads
// no collision mask.

#define ALL_OPEN COOL_COMPILE_TIME_CONSTANT0

layout(binding = 0) uniform sampler3D velocity_sampler;
layout(binding = 1) uniform sampler3D extra_divergence_sampler;
layout(binding = 2) uniform usampler3D collision_sampler;
layout(binding = 0) writeonly uniform image3D divergence_image;
layout(binding = 1) writeonly uniform image3D pressure_image;
uniform ivec3 size;
uniform bool is_pre_divergence;
uniform bool initialize_pressure;

vec3 v_at(ivec3 c) { return texelFetch(velocity_sampler, c, 0).xyz; }

void main() {
    for (int k = 0; k < 8; ++k) {
        ivec3 i = 2 * ivec3(gl_GlobalInvocationID) + ivec3(k & 1, (k >> 1) & 1, k >> 2);
        if (any(greaterThanEqual(i, size))) continue;
        float divergence = 0.0;
        if (all(greaterThan(i, ivec3(0)))) {
            // Sums over the corner's 2x2x2 voxels, split by side per axis.
            vec3 upper = vec3(0.0), lower = vec3(0.0);
            for (int c = 0; c < 8; ++c) {
                ivec3 o = ivec3(c & 1, (c >> 1) & 1, c >> 2);
                vec3 v = v_at(i - 1 + o);
                upper += vec3(o) * v;
                lower += vec3(1 - o) * v;
            }
            vec3 d = (upper - lower) / 4.0;
            divergence = -(d.x + d.y + d.z) + texelFetch(extra_divergence_sampler, i, 0).x;
#if !ALL_OPEN
            if (!is_pre_divergence && (texelFetch(collision_sampler, i, 0).x & 1u) == 0u) divergence = 0.0;
#endif
        }
        imageStore(divergence_image, i, vec4(divergence));
        if (initialize_pressure) imageStore(pressure_image, i, vec4(divergence / 9.0));
    }
}
