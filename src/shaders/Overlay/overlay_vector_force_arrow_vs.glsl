#version 440 core
// The solid-arrow preview: one lit arrow per cell of the whole grid, turned from +z onto
// its cell's vector, its length following the vector's. Each drawn vertex reads a
// position entry and the normal entry after it.

#include "shaders/Overlay/overlay_vector_force_field.glinc"

layout(std430, binding = 0) readonly buffer Vertices { vec4 vertices[]; };

uniform mat4 PVM;
uniform mat4 M;
uniform vec3 cam_pos;
uniform int vertex_offset;
uniform float arrow_shaft_thiccness;
uniform int color_mode;

const int MANIP_ARROW_SHAFT = 1 << 2;
const vec4 COL_ARROW = vec4(115.0, 192.0, 254.0, 255.0) / 255.0;

flat out vec4 vertex_col;
out vec3 normal;
out float dist_to_cam;

void main() {
    const int e = (gl_VertexID - vertex_offset) * 2 + vertex_offset;
    const vec4 entry = vertices[e];
    const ivec3 cell = grid_cell(gl_InstanceID);
    const vec3 v = grid_vector(gl_InstanceID);
    const float r = magnitude_fraction(v);

    vec3 p = entry.xyz;
    if ((floatBitsToInt(entry.w) & MANIP_ARROW_SHAFT) != 0) {
        p.xy *= arrow_shaft_thiccness;
    } else {
        // The head thickens about its base.
        p.z -= 0.105;
        p *= arrow_shaft_thiccness;
        p.z += 0.105;
    }
    p *= (arrow_min_size + r * (1.0 - arrow_min_size)) * (1.0 + (1.0 - arrow_min_size) * 0.625) * arrow_size;
    const mat3 turn = turn_onto(vec3(0.0, 0.0, 1.0), vec3(1.0, 0.0, 0.0), v);
    const vec3 placed = cell_point(turn * p, cell);
    gl_Position = PVM * vec4(placed, 1.0);
    const vec4 world = M * vec4(placed, 1.0);
    dist_to_cam = distance(world.xyz / world.w, cam_pos) / voxel_size;
    normal = (M * vec4(turn * vertices[e + 1].xyz, 0.0)).xyz;

    vertex_col = COL_ARROW;
    if (color_mode == 2) vertex_col = vec4(heat_colour(sqrt(r)), 1.0);
    else if (color_mode == 1) vertex_col = vec4(position_colour(cell), 1.0);
}
