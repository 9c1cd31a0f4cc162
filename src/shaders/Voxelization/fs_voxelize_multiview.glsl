#version 460 core

// Seeds the voxel a triangle crosses: its mask channels, the seed code, the closest
// triangle and the 8^3 tile flag.
in vec3 voxel_position;
in vec4 vertex_mask;
flat in vec3 corner_a;
flat in vec3 corner_b;
flat in vec3 corner_c;
flat in vec3 face_normal;
flat in uint triangle;

uniform ivec3 num_voxels;
layout(binding = 0) writeonly uniform uimage3D jfa;
layout(r32ui, binding = 1) uniform uimage3D mask_r;
layout(r32ui, binding = 2) uniform uimage3D mask_g;
layout(r32ui, binding = 3) uniform uimage3D mask_b;
layout(r32ui, binding = 4) uniform uimage3D mask_a;
layout(r32ui, binding = 5) uniform uimage3D dist_tri;
layout(binding = 6) writeonly uniform image3D tile_mask;
out vec4 color;

float edge_distance2(vec3 p, vec3 s, vec3 e) {
    vec3 d = e - s;
    float t = clamp(dot(p - s, d) / max(dot(d, d), 1e-20), 0.0, 1.0);
    vec3 q = s + t * d - p;
    return dot(q, q);
}

float triangle_distance2(vec3 p) {
    vec3 n = face_normal;
    bool outside = dot(cross(corner_b - corner_a, n), p - corner_a) > 0.0 ||
                   dot(cross(corner_c - corner_b, n), p - corner_b) > 0.0 ||
                   dot(cross(corner_a - corner_c, n), p - corner_c) > 0.0;
    if (outside)
        return min(edge_distance2(p, corner_a, corner_b),
                   min(edge_distance2(p, corner_b, corner_c), edge_distance2(p, corner_c, corner_a)));
    float h = dot(p - corner_a, n);
    return h * h;
}

void main() {
    color = vec4(0.0);
    ivec3 v = ivec3(floor(voxel_position));
    if (any(lessThan(v, ivec3(0))) || any(greaterThanEqual(v, num_voxels))) return;
    float d = triangle_distance2(vec3(v) + 0.5);
    vec4 m = vertex_mask;
    if (m.r > 0.0) imageAtomicMax(mask_r, v, uint(floor(255.0 * min(1.0, m.r))));
    if (m.g > 0.0) imageAtomicMax(mask_g, v, uint(floor(255.0 * min(1.0, m.g))));
    if (m.b > 0.0) imageAtomicMax(mask_b, v, uint(floor(255.0 * min(1.0, m.b))));
    if (m.a > 0.0) imageAtomicMax(mask_a, v, uint(floor(255.0 * min(1.0, m.a))));
    imageStore(jfa, v, uvec4((1u << 15) | (15u << 10) | (15u << 5) | 15u));
    imageAtomicMax(dist_tri, v, (uint(clamp(int(256.0 * (1.0 - d)), 0, 255)) << 24) | triangle);
    imageStore(tile_mask, v / 8, vec4(1.0));
}
