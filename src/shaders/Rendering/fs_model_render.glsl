#version 460 core

// An opaque, simply lit surface; alpha carries the eye distance in voxels, scaled by the
// rendered mask.
in vec3 position;
in vec4 vertex_mask;
in vec3 color;
in vec3 normal;

layout(binding = 0) uniform sampler3D shadow;
layout(binding = 1) uniform sampler3D mip0;
uniform vec3 center_pos;
uniform vec3 num_voxels;
uniform float to_voxel_scale;
uniform float lighting;
uniform float lighting_bias;
uniform float scattering_intensity;
uniform bool occlusion_pass;
uniform bool volumetric_shading;
uniform float shadow_scale;
uniform vec3 cam_p;
uniform vec3 albedo;
uniform float ground_height;
uniform float outside_brightness;
uniform float default_rendered_mask;
uniform vec4 rendered_masks;

out vec4 frag_color;

void main() {
    if (position.z + center_pos.z < -ground_height) discard;
    vec4 m = vertex_mask * rendered_masks;
    float mask = max(default_rendered_mask, max(max(m.x, m.y), max(m.z, m.w)));
    if (mask == 0.0) discard;
    vec3 uvw = (position + center_pos) * to_voxel_scale / num_voxels;
    vec3 scatter = texture(mip0, uvw).yzw;
    vec3 c = color;
    if (volumetric_shading) {
        vec3 coord = uvw * shadow_scale + lighting_bias * normal * shadow_scale / num_voxels;
        vec3 lightmap = mix(vec3(1.0), texture(shadow, coord).rgb, lighting);
        vec3 d = abs(coord / shadow_scale - 0.5);
        float edge = max(d.x, max(d.y, d.z)) <= 0.5 ? 1.0 : 0.0;
        vec3 outside = occlusion_pass ? vec3(outside_brightness, outside_brightness, 0.0) : vec3(outside_brightness);
        c = mix(outside, lightmap, edge) * lighting * c;
    }
    c += scatter * scattering_intensity * c;
    frag_color = vec4(c * albedo, length(cam_p - position) * to_voxel_scale * mask);
}
