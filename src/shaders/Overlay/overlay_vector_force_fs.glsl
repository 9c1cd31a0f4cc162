#version 440 core
// The preview box's colours: the slice plane flat and dark, the edges faded across their
// stripes, the hovered axis lines dashed.

#include "shaders/Overlay/overlay_force_shading.glinc"

uniform float manip_scale;

flat in vec4 vertex_col;
flat in int is_plane;
in vec3 model_pos;
in vec2 vertex;
in float horizon_ground;
layout(location = 0) out vec4 o_color;

void main() {
    vec4 c = vertex_col;
    if (is_plane == 0) {
        if (horizon_ground > 0.0 && (int(length(model_pos) * manip_scale * 20.0) & 1) == 1) c.a = 0.0;
        c.a *= 1.0 - abs(vertex.y);
    }
    o_color = overlay_output(c);
}
