#version 440 core
// One triangle that covers the screen when drawn with three vertices and no buffers;
// v_uv runs from 0 to 1 across the visible part.

out vec2 v_uv;

void main() {
    const int i = gl_VertexID;
    v_uv = 3.0 * vec2(i % 2, i / 2);
    gl_Position = vec4(v_uv * 2.0 - 1.0, 0.0, 1.0);
}
