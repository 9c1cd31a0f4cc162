#version 440 core
// The line-arrow preview: one line arrow per cell of the whole grid, its head along its
// cell's vector and its length following the vector's.

#include "shaders/Overlay/overlay_lines.glinc"
#include "shaders/Overlay/overlay_vector_force_field.glinc"

uniform int color_mode;

flat out vec4 vertex_col;
out vec2 vertex;
out float dist_to_cam;

void main() {
    const ivec3 cell = grid_cell(gl_InstanceID);
    // The glyph's head points to -x: turned onto the negated vector it points along it.
    const vec3 v = -grid_vector(gl_InstanceID);
    const float r = magnitude_fraction(v);
    const float scale =
        0.4 * (arrow_min_size + r * (1.0 - arrow_min_size)) * (1.0 + (1.0 - arrow_min_size) * 0.625) * arrow_size;
    const mat3 turn = turn_onto(vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), v);

    const int id1 = line_index(gl_VertexID);
    vec3 ends[2];
    for (int k = 0; k < 2; ++k) {
        const vec4 w = M * vec4(cell_point(turn * (line_vertices[id1 + k].xyz * scale), cell), 1.0);
        ends[k] = w.xyz / w.w;
    }
    const vec2 corner = stripe_corner(gl_VertexID);
    vertex = vec2(2.0 * corner.x - 1.0, corner.y);
    vertex_col = line_colour(gl_VertexID);
    if (color_mode == 2) vertex_col = vec4(heat_colour(sqrt(r)), 1.0);
    else if (color_mode == 1) vertex_col = vec4(position_colour(cell), 1.0);
    vec3 world;
    float screen_length;
    segment_stripe(gl_VertexID, ends[0], ends[1], gl_Position, world, screen_length);
    dist_to_cam = distance(world, cam_pos) / voxel_size;
}
