#version 440 core
// The solid arrows lit from the camera, never darker than 0.6, and hidden behind the
// scene.

#include "shaders/Overlay/overlay_force_shading.glinc"
#include "shaders/Overlay/overlay_vector_force_distance.glinc"

uniform vec3 cam_f;

flat in vec4 vertex_col;
in vec3 normal;
in float dist_to_cam;
layout(location = 0) out vec4 o_color;

void main() {
    vec4 c = vertex_col;
    // The tip's normal is zero: its fragments take the floor.
    const float facing = dot(normal, normal) > 0.0 ? dot(normalize(normal), normalize(-cam_f)) : 0.0;
    c.rgb *= max(0.6, facing);
    o_color = overlay_output(c);
    if (behind_scene(dist_to_cam)) discard;
}
