#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Transparent pixels take the mean colour of their four neighbours, alpha unchanged;
// repeated passes spread colour outward one pixel each, so filtered flipbooks do not
// bleed black. Neighbours past the border are mirrored back inside.

layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 0) writeonly uniform image2D output_image;
uniform ivec2 size;

ivec2 mirrored(ivec2 q) {
    q = abs(q);
    return clamp(min(q, 2 * (size - 1) - q), ivec2(0), size - 1);
}

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, size))) return;
    vec4 col = texelFetch(input_sampler, p, 0);
    if (col.a < 1.0e-8) {
        col.rgb = 0.25 * (texelFetch(input_sampler, mirrored(p + ivec2(-1, 0)), 0).rgb +
                          texelFetch(input_sampler, mirrored(p + ivec2(1, 0)), 0).rgb +
                          texelFetch(input_sampler, mirrored(p + ivec2(0, -1)), 0).rgb +
                          texelFetch(input_sampler, mirrored(p + ivec2(0, 1)), 0).rgb);
    }
    imageStore(output_image, p, col);
}
