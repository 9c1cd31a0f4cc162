#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Pixels whose alpha is practically zero take the background colour; alpha is unchanged.
layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 0) writeonly uniform image2D out_image;
uniform ivec2 size;
uniform vec3 color;

void main() {
    ivec2 idx = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(idx, size))) return;
    vec4 c = texelFetch(input_sampler, idx, 0);
    c.rgb = mix(color, c.rgb, smoothstep(1e-8, 1e-7, c.a));
    imageStore(out_image, idx, c);
}
