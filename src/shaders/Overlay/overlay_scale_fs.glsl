#version 440 core
// The scale gizmo's colours: guides fade across their width, stripes towards their edges.
// Premultiplied output.

flat in vec4 vertex_col;
flat in int is_axis;
in vec2 vertex;
in float vertex_y;
layout(location = 0) out vec4 o_color;

void main() {
    vec4 c = vertex_col;
    if (is_axis == 1) {
        c.a = 0.9 * smoothstep(1.0, 0.0, abs(vertex_y));
    } else if (is_axis == 2) {
        c.a *= 1.0 - abs(vertex.y);
    }
    o_color = vec4(pow(c.rgb, vec3(2.2)) * c.a, c.a);
}
