#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// The alpha (or its inverse) as an opaque grey image.

layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 0) writeonly uniform image2D output_image;
uniform ivec2 size;
uniform float invert_alpha;

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, size))) return;
    float a = texelFetch(input_sampler, p, 0).a;
    float v = mix(a, 1.0 - a, invert_alpha);
    imageStore(output_image, p, vec4(v, v, v, 1.0));
}
