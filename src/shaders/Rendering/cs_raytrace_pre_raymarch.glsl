#version 460 core
layout(local_size_x = 16, local_size_y = 16) in;

// The ray-march accelerator at a quarter of the render size: per pixel, the distance
// along the ray to the first occupied block (x) and from the exit back to the last one (y).

#include "shaders/Common/math.glinc"
#include "shaders/Rendering/Includes/types_raymarch.glinc"

layout(binding = 0) uniform sampler3D mip0_adv_sampler;
layout(binding = 0) writeonly uniform image2D accelerator_image;

uniform float upscale;
uniform bool render_volume;
uniform vec2 camera_pixel_offset;
uniform vec2 image_size;
uniform vec3 volume_size;

const float EMPTY = 1e6;
// The walks stop after this many voxels whatever the box says.
const int MAX_WALK = 8192;

void main() {
    ivec2 index = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(index, imageSize(accelerator_image)))) return;
    if (!render_volume) {
        imageStore(accelerator_image, index, vec4(1e9));
        return;
    }
    vec2 ndc = 2.0 * (vec2(index) + camera_pixel_offset) / image_size - 1.0;
    vec3 dir = use_orthographic ? cam_f : normalize(cam_f + cam_r * ndc.x + cam_u * ndc.y);
    vec3 ray_origin = cam_pos + (use_orthographic ? (cam_r * ndc.x + cam_u * ndc.y) * orthographic_width : vec3(0.0));
    dir = normalize(dir);
    vec3 S = volume_size * scaling;
    vec3 o = ray_origin + 0.5 * S - 0.5;
    vec2 t = box_intersection(ray_origin, dir, 0.5 * (S - 1.0));
    vec3 start = o + 0.5 + (use_orthographic ? t.x : max(t.x, 0.0)) * dir;
    vec3 entry = o + 0.5 + t.x * dir;
    if (!(t.x <= t.y) || any(lessThan(entry, vec3(0.49))) || any(greaterThan(entry, S - 0.49))) {
        imageStore(accelerator_image, index, vec4(EMPTY));
        return;
    }
    float span = abs(t.y - t.x);
    float front = EMPTY;
    float walked = 0.0;
    vec3 p = start;
    for (int n = 0; n < MAX_WALK && walked < span; ++n) {
        vec3 mid = p + 0.5 * dir;
        p += dir;
        walked += 1.0;
        if (textureLod(mip0_adv_sampler, mid * upscale / volume_size, 0.0).r > 0.0) {
            front = walked;
            break;
        }
    }
    if (walked >= span) front = EMPTY;
    float back = EMPTY;
    vec3 exit_point = o + 0.5 + t.y * dir;
    ivec3 last = textureSize(mip0_adv_sampler, 0) - 1;
    walked = 0.0;
    p = exit_point;
    for (int n = 0; n < MAX_WALK && walked < span; ++n) {
        vec3 mid = p - 0.5 * dir;
        p -= dir;
        walked += 1.0;
        if (texelFetch(mip0_adv_sampler, clamp(ivec3(mid * upscale * 0.5), ivec3(0), last), 0).r > 0.0) {
            back = walked;
            break;
        }
    }
    imageStore(accelerator_image, index, vec4(front, back, front, back));
}
