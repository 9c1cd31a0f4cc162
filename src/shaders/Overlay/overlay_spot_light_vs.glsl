#version 440 core
// The spot light: its cone from the light to the target, and the dashed look-at stripe.
// Depth nearer than the middle of the range is raised to it.

#include "shaders/Overlay/overlay_look_at_lines.glinc"

void main() {
    look_at_line_vertex();
    gl_Position.z = max(gl_Position.z, 0.0);
}
