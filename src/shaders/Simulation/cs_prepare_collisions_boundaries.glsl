#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Opens or closes the corners on one face of a collision mask; on the top level a closed
// face also stops the fluid in its voxel layer.

layout(binding = 0) uniform usampler3D collision_sampler;
layout(binding = 0, r8ui) uniform writeonly uimage3D collision_image;
layout(binding = 1, rgba16f) uniform writeonly image3D velocity_image;
uniform int u_offset;
uniform uint u_face_mask;
uniform uint u_dir_id;
uniform bool u_is_top_level;
uniform bool u_should_set;

void main() {
    ivec2 ab = ivec2(gl_GlobalInvocationID.xy);
    ivec3 c = u_dir_id == 0u ? ivec3(u_offset, ab) : u_dir_id == 1u ? ivec3(ab.x, u_offset, ab.y) : ivec3(ab, u_offset);
    if (any(greaterThanEqual(c, imageSize(collision_image)))) return;
    if (u_should_set) {
        imageStore(collision_image, c, uvec4(u_face_mask));
        return;
    }
    imageStore(collision_image, c, uvec4(texelFetch(collision_sampler, c, 0).x & u_face_mask));
    if (u_is_top_level) imageStore(velocity_image, c, vec4(0.0));
}
