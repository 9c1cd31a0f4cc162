#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// Composites the simulator's image over the backplate in linear space. The backplate
// covers the camera frame: an image wider than the frame fills its height and is cropped
// at the sides, a taller one fills its width. Where the viewport shows more than the
// camera frame the border addressing gives transparent black. Stores beyond the image
// are dropped.
layout(binding = 0) uniform sampler2D backplate_sampler;
layout(binding = 1) uniform sampler2D simulator_sampler;
layout(binding = 0) writeonly uniform image2D out_image;

uniform float cam_aspect_ratio;
uniform float tex_aspect_ratio;
uniform vec2 scale;
uniform vec2 size;
uniform bool straight_alpha;

void main() {
    ivec2 idx = ivec2(gl_GlobalInvocationID.xy);
    vec2 uv = (vec2(idx) + 0.5) / size;
    vec2 backplate_uv = uv * scale - (scale - 1.0) * 0.5;
    backplate_uv.y = 1.0 - backplate_uv.y;
    if (cam_aspect_ratio < tex_aspect_ratio)
        backplate_uv.x = (backplate_uv.x - 0.5) * (cam_aspect_ratio / tex_aspect_ratio) + 0.5;
    else
        backplate_uv.y = (backplate_uv.y - 0.5) * (tex_aspect_ratio / cam_aspect_ratio) + 0.5;

    vec4 b = texture(backplate_sampler, backplate_uv);
    vec4 s = clamp(texture(simulator_sampler, uv), 0.0, 1.0);
    vec3 s_lin = pow(s.rgb, vec3(2.2));
    vec3 b_lin = pow(b.rgb, vec3(2.2));
    if (straight_alpha) b_lin *= b.a;
    vec3 rgb = pow(b_lin * (1.0 - s.a) + s_lin, vec3(1.0 / 2.2));
    float alpha = b.a * (1.0 - s.a) + s.a;
    imageStore(out_image, idx, vec4(rgb, alpha));
}
