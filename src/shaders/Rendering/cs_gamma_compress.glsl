#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Linear to display gamma; alpha unchanged.

layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 0) writeonly uniform image2D output_image;
uniform ivec2 size;

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, size))) return;
    vec4 col = texelFetch(input_sampler, p, 0);
    imageStore(output_image, p, vec4(pow(col.rgb, vec3(1.0 / 2.2)), col.a));
}
