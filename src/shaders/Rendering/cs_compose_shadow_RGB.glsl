#version 460 core
layout(local_size_x = 16, local_size_y = 16) in;

// Shadow-catcher composition: the occlusion image (white surfaces lit with shadows) darkens
// the colour image, and the colour leans to white where the occlusion is coloured.

layout(binding = 0) uniform sampler2D occlusion_sampler;
layout(binding = 1) uniform sampler2D rgb_sampler;
layout(binding = 0) writeonly uniform image2D output_image;

void main() {
    ivec2 index = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(index, imageSize(output_image)))) return;
    vec3 rgb = texelFetch(rgb_sampler, index, 0).rgb;
    vec3 o = sqrt(max(texelFetch(occlusion_sampler, index, 0).rgb, vec3(0.0)));
    float occlusion = 0.5 * (o.r + o.g + o.b);
    if (occlusion != o.b && occlusion != 0.0) rgb = mix(rgb, vec3(1.0), 1.0 - o.b / occlusion);
    imageStore(output_image, index, vec4(rgb * occlusion + (1.0 - occlusion), 1.0));
}
