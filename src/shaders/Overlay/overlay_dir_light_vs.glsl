#version 440 core
// The directional light: its ring and rays at the light, and the dashed look-at stripe.

#include "shaders/Overlay/overlay_look_at_lines.glinc"

void main() { look_at_line_vertex(); }
