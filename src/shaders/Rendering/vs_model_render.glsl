#version 460 core

// One vertex of a transformed mesh, straight from the storage buffer, with a constant
// light from +z added to its colour.
layout(std430, binding = 0) readonly buffer Transformed { vec4 transformed[]; };
uniform mat4 pvm;
uniform uint mesh_offset;

out vec3 position;
out vec4 vertex_mask;
out vec3 color;
out vec3 normal;

void main() {
    uint base = 4u * (mesh_offset + uint(gl_VertexID));
    vec4 p = transformed[base];
    vec4 v = transformed[base + 1u];
    vec4 c = transformed[base + 3u];
    position = p.xyz;
    vertex_mask = transformed[base + 2u];
    normal = vec3(p.w, v.w, c.w);
    color = c.rgb + max(0.0, (normal.z + 1.0) * 0.5);
    gl_Position = pvm * vec4(position, 1.0);
}
