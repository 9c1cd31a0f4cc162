#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Combines the particle image with the ray-marched image (mode 0), or lays the combined
// image over the background (mode 1). The sign of the image's alpha is a flag of the
// ray-march and is kept.

layout(binding = 0) uniform sampler2D image_texture;
layout(binding = 1) uniform sampler2D particles_texture;
layout(binding = 0, rgba32f) uniform image2D destination;

uniform int mode;
uniform bool alpha_blend;
uniform bool rendering_depth;
uniform bool sixpoint_white_background;

void main() {
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(pixel, imageSize(destination)))) return;
    vec4 particle = texelFetch(particles_texture, pixel, 0);
    vec4 image = texelFetch(image_texture, pixel, 0);
    float flag = image.a < 0.0 ? -1.0 : 1.0;
    float a = abs(image.a);
    vec4 result;
    if (mode == 0) {
        if (sixpoint_white_background) {
            a = a + (1.0 - a) * particle.a;
            image.rgb = a == 0.0 ? vec3(1.0) : max(image.rgb, vec3(0.0001)) / max(0.0001, a);
            if (a == 0.0) a = 1.0;
        }
        vec3 rgb = rendering_depth ? max(particle.rgb, image.rgb) : particle.rgb + image.rgb;
        float alpha = alpha_blend ? a + (1.0 - a) * particle.a : a;
        result = vec4(rgb, flag * alpha);
    } else {
        result = vec4(particle.rgb * (1.0 - a) + image.rgb, image.a);
    }
    imageStore(destination, pixel, result);
}
