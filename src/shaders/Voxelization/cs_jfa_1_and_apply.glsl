#version 460 core

// The last step, then the exact distance to the seed's triangle and the surface velocity
// there, the mask at seeds, the 8^3 tile flags and the half-resolution collision cells.
#include "shaders/Voxelization/Includes/jfa_search.glinc"
#include "shaders/Voxelization/Includes/jfa_tiles.glinc"
layout(std430, binding = 0) readonly buffer Transformed { vec4 transformed[]; };
layout(binding = 2) uniform usampler3D mask_r;
layout(binding = 3) uniform usampler3D mask_g;
layout(binding = 4) uniform usampler3D mask_b;
layout(binding = 5) uniform usampler3D mask_a;
layout(binding = 6) uniform usampler3D dist_tri;
layout(binding = 0) writeonly uniform image3D sdf_velocity;
layout(binding = 1) writeonly uniform image3D model_mask;
layout(binding = 2) writeonly uniform image3D half_cells;
layout(binding = 3) writeonly uniform image3D tiles8;
uniform vec3 to_voxel_offset;
uniform float to_voxel_scale;
uniform float thickness_collision;

vec3 to_voxel(vec3 p) { return (p + to_voxel_offset) * to_voxel_scale; }

float area(vec3 a, vec3 b, vec3 c) { return 0.5 * length(cross(b - a, c - a)); }

// Squared distance from p to the segment and the parameter of the nearest point.
vec2 edge(vec3 p, vec3 s, vec3 e) {
    vec3 d = e - s;
    float t = clamp(dot(p - s, d) / max(dot(d, d), 1e-20), 0.0, 1.0);
    vec3 q = s + t * d - p;
    return vec2(dot(q, q), t);
}

void apply(ivec3 g, uint code) {
    ivec3 s = g + jfa_decode(code);
    uint t = texelFetch(dist_tri, s, 0).r & 0xFFFFFFu;
    vec3 wa = transformed[12u * t].xyz, wb = transformed[12u * t + 4u].xyz, wc = transformed[12u * t + 8u].xyz;
    vec3 va = transformed[12u * t + 1u].xyz, vb = transformed[12u * t + 5u].xyz, vc = transformed[12u * t + 9u].xyz;
    vec3 n = normalize(cross(wb - wa, wc - wa));
    vec3 a = to_voxel(wa), b = to_voxel(wb), c = to_voxel(wc);
    vec3 p = vec3(g) + 0.5;
    float ab = dot(p - a, cross(b - a, n)), bc = dot(p - b, cross(c - b, n)), ca = dot(p - c, cross(a - c, n));
    float d2;
    vec3 velocity;
    if (ab < 0.0 && bc < 0.0 && ca < 0.0) {
        vec3 P = p - dot(p - a, n) * n;
        d2 = dot(p - P, p - P);
        float whole = area(a, b, c);
        velocity = (area(b, c, P) * va + area(c, a, P) * vb + area(a, b, P) * vc) / whole;
    } else {
        vec2 eab = edge(p, a, b), ebc = edge(p, b, c), eca = edge(p, c, a);
        if (eab.x < ebc.x && eab.x < eca.x) {
            d2 = eab.x;
            velocity = mix(va, vb, eab.y);
        } else if (ebc.x < eca.x) {
            d2 = ebc.x;
            velocity = mix(vb, vc, ebc.y);
        } else {
            d2 = eca.x;
            velocity = mix(vc, va, eca.y);
        }
    }
    if (s == g) {
        uvec4 m = uvec4(texelFetch(mask_r, s, 0).r, texelFetch(mask_g, s, 0).r, texelFetch(mask_b, s, 0).r,
                        texelFetch(mask_a, s, 0).r);
        imageStore(model_mask, g, vec4(m) / 255.0);
    }
    if (d2 < 289.0) imageStore(sdf_velocity, g, vec4(velocity, min(17.0, sqrt(d2))));
    imageStore(tiles8, g / 8, vec4(1.0));
    float th = clamp(thickness_collision, 0.5, 16.0);
    if (d2 <= th * th) imageStore(half_cells, g / 2, vec4(1.0));
}

void main() {
    if (!tile_active(ivec3(16))) return;
    for (int k = 0; k < 8; ++k) {
        ivec3 g = covered_voxel(ivec3(16), k, 2);
        if (!jfa_inside(g)) continue;
        uint code = jfa_search(g, false, 0u);
        if (code != 0u) apply(g, code);
    }
}
