#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// The blurred levels blended back into the first one, finer levels weighing more.
#include "shaders/Common/sample_tricubic.glinc"

layout(binding = 0) uniform sampler3D mip0_sampler;
layout(binding = 1) uniform sampler3D mip1_sampler;
layout(binding = 2) uniform sampler3D mip2_sampler;
layout(binding = 3) uniform sampler3D mip3_sampler;
layout(binding = 0) writeonly uniform image3D out_image;

void main() {
    ivec3 i = ivec3(gl_GlobalInvocationID);
    vec3 size = vec3(textureSize(mip0_sampler, 0));
    if (any(greaterThanEqual(i, ivec3(size)))) return;
    vec3 uvw = vec3(i) / size;
    vec4 e = 0.4 * sample_tricubic(mip0_sampler, uvw, size) + 0.3 * sample_tricubic(mip1_sampler, uvw, size / 2.0) +
             0.2 * sample_tricubic(mip2_sampler, uvw, size / 4.0) + 0.1 * sample_tricubic(mip3_sampler, uvw, size / 8.0);
    imageStore(out_image, i, vec4(texelFetch(mip0_sampler, i, 0).x, e.yzw));
}
