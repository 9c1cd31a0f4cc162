#version 440 core
// The slice preview: one flat line arrow per cell of the slice across `axis` (0 x, 1 y,
// 2 z), turned in the slice's plane to its cell's vector, its length following the
// vector's, at the fraction `offset` of the grid's extent along the axis.

#include "shaders/Overlay/overlay_lines.glinc"
#include "shaders/Overlay/overlay_vector_force_field.glinc"

uniform float offset;
uniform float density;
uniform bool heatmap;
uniform int axis;

flat out vec4 vertex_col;
out vec2 vertex;
out float dist_to_cam;

void main() {
    const int i = gl_InstanceID;
    // The slice's cell (a, b), its two extents and the extent along the axis.
    ivec2 ab = ivec2(i / grid_size.z, i % grid_size.z);
    ivec3 extent = ivec3(grid_size.y, grid_size.z, grid_size.x);
    vec3 v = grid_vector(i);
    if (axis == 2) {
        ab = ivec2(i / grid_size.y, i % grid_size.y);
        extent = grid_size;
        v.z = 0.0;
    } else if (axis == 1) {
        extent = grid_size.xzy;
        v.y = 0.0;
    } else {
        v.x = 0.0;
    }
    const vec2 in_plane = axis == 2 ? v.xy : axis == 1 ? v.xz : v.yz;
    // A zero vector keeps the glyph's own direction.
    const float phi = in_plane == vec2(0.0) ? 0.0 : atan(in_plane.x, in_plane.y);
    const float r = magnitude_fraction(v);
    const float s = 2.2 * arrow_size * (r * (1.0 - arrow_min_size) + arrow_min_size);
    const float turn = phi + 3.14159265359 / 2.0;
    const float cr = cos(turn), sr = sin(turn);
    const vec3 centre = vec3(vec2(ab + 1) - vec2(extent.xy + 1) / 2.0, 0.0);
    const vec3 lift = vec3(0.0, 0.0, float(extent.z) / density * (offset - 0.5));

    const int id1 = line_index(gl_VertexID);
    vec3 ends[2];
    for (int k = 0; k < 2; ++k) {
        const vec3 p = line_vertices[id1 + k].xyz;
        const vec3 turned = vec3(p.x * cr + p.y * sr, -p.x * sr + p.y * cr, p.z) * s;
        vec3 q = (0.2 * turned + centre) * cell_size + lift;
        if (axis == 0) q = q.zxy;
        else if (axis == 1) q = q.xzy;
        const vec4 w = M * vec4(q, 1.0);
        ends[k] = w.xyz / w.w;
    }
    const vec2 corner = stripe_corner(gl_VertexID);
    vertex = vec2(2.0 * corner.x - 1.0, corner.y);
    vertex_col = heatmap ? vec4(heat_colour(sqrt(r)), 1.0) : line_colour(gl_VertexID);
    vec3 world;
    float screen_length;
    segment_stripe(gl_VertexID, ends[0], ends[1], gl_Position, world, screen_length);
    dist_to_cam = distance(world, cam_pos) / voxel_size;
}
