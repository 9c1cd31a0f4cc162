#version 460 core
layout(local_size_x = 16, local_size_y = 16) in;

// Packs three lighting directions into one image, one per colour channel, through the
// six-point tone controls.

#include "shaders/Common/color_correction.glinc"

layout(binding = 0) uniform sampler2D u_sampler0;
layout(binding = 1) uniform sampler2D u_sampler1;
layout(binding = 2) uniform sampler2D u_sampler2;
layout(binding = 0) writeonly uniform image2D output_image;

uniform float six_points_exposure;
uniform float six_points_gamma;
uniform float six_points_blacks;
uniform float six_points_whites;

float toned(float x) {
    return Exposure(WhitesBlacks(x, six_points_whites, six_points_blacks), six_points_exposure, six_points_gamma);
}

void main() {
    ivec2 index = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(index, imageSize(output_image)))) return;
    vec3 x = vec3(texelFetch(u_sampler0, index, 0).r, texelFetch(u_sampler1, index, 0).r, texelFetch(u_sampler2, index, 0).r);
    imageStore(output_image, index, vec4(toned(x.r), toned(x.g), toned(x.b), 1.0));
}
