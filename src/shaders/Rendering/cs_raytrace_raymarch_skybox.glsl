#version 460 core
layout(local_size_x = 16, local_size_y = 16) in;
#include "shaders/Common/spread_groups.glinc"

// The sky behind the volume, one invocation per pixel; the invocation of pixel (0, 0)
// also moves the sky palette (sun colour, sky ambient colour) towards the current sky.

#include "shaders/Common/enums.glinc"
#include "shaders/Common/math.glinc"
#include "shaders/Rendering/Includes/types_raymarch.glinc"
#include "shaders/Rendering/Includes/camera_ray.glinc"

uniform bool hasSun;
uniform float light_azimuth;
uniform float light_elevation;
uniform float time_in_seconds;
uniform bool render_volume;
uniform ivec2 pixel_offset;

#include "shaders/Rendering/Includes/skybox.glinc"

layout(binding = 0) uniform sampler2D skypalette;
layout(binding = 1, rgba32f) writeonly uniform image2D skypalette_image;
layout(binding = 0) writeonly uniform image2D raytrace_image;

const float PALETTE_SMOOTHING = 0.15;

vec3 sun_direction() {
    if (use_precomputed_light_dir) return precomputed_light_dir;
    float a = degrees_to_radians(light_azimuth);
    float e = 0.99 * degrees_to_radians(light_elevation);
    return vec3(sin(a) * cos(e), cos(a) * cos(e), sin(e));
}

void update_palette(vec3 o, vec3 s) {
    vec3 right = safe_normalize(cross(-s, vec3(0.0, 0.0, 1.0)));
    vec3 sun = vec3(0.0);
    for (int i = -4; i <= 4; ++i) sun += sky_background(o, normalize(s + 0.01 * float(i) * right), s, 0.0);
    sun = max(sun / 9.0, vec3(0.0));
    vec3 ambient = vec3(0.0);
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j) ambient += sky_background(o, normalize(vec3(0.5 * float(i), 0.5 * float(j), 1.0)), s, 0.0);
    ambient = max(ambient / 81.0, vec3(0.0));
    vec4 old_sun = texelFetch(skypalette, ivec2(0, 0), 0);
    vec4 old_ambient = texelFetch(skypalette, ivec2(1, 0), 0);
    imageStore(skypalette_image, ivec2(0, 0), vec4(mix(old_sun.rgb, 0.3 * sun, PALETTE_SMOOTHING), 1.0));
    imageStore(skypalette_image, ivec2(1, 0), vec4(mix(old_ambient.rgb, 2.0 * ambient, PALETTE_SMOOTHING), 1.0));
}

void main() {
    ivec2 invocation = pixel_offset + ivec2(spread_global_invocation_id().xy);
    ivec2 index = pixel_of_invocation(invocation);
    ivec2 size = imageSize(raytrace_image);
    vec3 s = sun_direction();
    vec3 o, d;
    camera_ray(vec2(index) + 0.5, vec2(size), o, d);
    if (invocation == ivec2(0)) update_palette(o, s);
    if (any(greaterThanEqual(index, size))) return;
    imageStore(raytrace_image, index, vec4(sky_background(o, d, s, 1.0), 0.0));
}
