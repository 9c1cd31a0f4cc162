#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Fills a volume with one value. The dispatch covers the texture; stores beyond its
// edge are dropped by the image unit.
layout(binding = 0) writeonly uniform image3D out_image;
uniform vec4 init_value;

void main() {
    imageStore(out_image, ivec3(gl_GlobalInvocationID), init_value);
}
