#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Removes the checkerboard velocity modes that the corner discretisation cannot see:
// the filter weighs the voxel, its 6 face and its 8 corner neighbours (not the edges).

layout(binding = 0) uniform sampler3D velocity_sampler;
layout(binding = 0) writeonly uniform image3D velocity_image;
uniform float hourglass_filter_strength;
uniform ivec3 size;

vec3 v_at(ivec3 c) { return texelFetch(velocity_sampler, clamp(c, ivec3(0), size - 1), 0).xyz; }

void main() {
    for (int k = 0; k < 8; ++k) {
        ivec3 i = 2 * ivec3(gl_GlobalInvocationID) + ivec3(k & 1, (k >> 1) & 1, k >> 2);
        if (any(greaterThanEqual(i, size))) continue;
        vec3 v = v_at(i);
        vec3 faces = v_at(i + ivec3(1, 0, 0)) + v_at(i - ivec3(1, 0, 0)) + v_at(i + ivec3(0, 1, 0)) +
                     v_at(i - ivec3(0, 1, 0)) + v_at(i + ivec3(0, 0, 1)) + v_at(i - ivec3(0, 0, 1));
        vec3 corners = vec3(0.0);
        for (int c = 0; c < 8; ++c) corners += v_at(i + ivec3((c & 1) * 2 - 1, (c & 2) - 1, (c >> 2) * 2 - 1));
        vec3 w = (16.0 * v - 4.0 * faces + corners) / 32.0;
        imageStore(velocity_image, i, vec4(v - hourglass_filter_strength * w, 0.0));
    }
}
