#version 460 core
layout(local_size_x = 16, local_size_y = 16) in;
#include "shaders/Common/spread_groups.glinc"

// The shape pre-pass at a quarter of the render size: per pixel block, how far from the box
// entry the first shown shape lies, in all four channels (1e9 when none).

#define ANIMATION_UNIT -3
#include "shaders/Common/math.glinc"
#include "shaders/Rendering/Includes/types_raymarch.glinc"
#include "shaders/Rendering/Includes/camera_ray.glinc"
#include "shaders/Rendering/Includes/shapes_scene.glinc"

layout(binding = 0) writeonly uniform image2D accelerator_image;

uniform uint gradient_flags;

const int MAX_STEPS = 16384;

float first_shape(ivec2 index) {
    if (!show_shapes || !any_shape_shown(false)) return NO_HIT;
    Box_Ray r;
    if (!box_ray(vec2(index) + camera_pixel_offset, image_size, r)) return NO_HIT;
    vec3 offset = dither_offset(r.dir);
    float walked = 0.0;
    float s = 0.0;
    for (int n = 0; n < MAX_STEPS; ++n) {
        if (walked > r.span) return NO_HIT;
        walked += max(1.0, s);
        vec3 p = r.origin + (r.entry + walked) * r.dir;
        int kind, which;
        float m = shapes_value(p + offset, p, 2.0, true, kind, which);
        if (kind != SHAPE_NONE) return walked;
        s = 2.0 * clamp(m - 1.0, 0.0, 1.0);
    }
    return NO_HIT;
}

void main() {
    ivec2 index = ivec2(spread_global_invocation_id().xy);
    if (any(greaterThanEqual(index, imageSize(accelerator_image)))) return;
    imageStore(accelerator_image, index, vec4(first_shape(index)));
}
