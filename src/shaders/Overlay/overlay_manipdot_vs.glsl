#version 440 core
// A manipulator dot: the plane template's square (corners at +-1) placed by PVM as a
// square of fixed pixel size around the projected point.

layout(std430, binding = 0) readonly buffer Vertices { vec4 vertices[]; };

uniform mat4 PVM;

out vec4 vertex;

void main() {
    vertex = vec4(vertices[gl_VertexID].xyz, 1.0);
    gl_Position = PVM * vertex;
}
