#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

// Writes one sprite into its cell of a flipbook atlas, rows flipped, blended with what the
// cell held by the given weight. Cells past the bottom of the atlas are dropped.

layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 1) uniform sampler2D atlas_sampler;
layout(binding = 0) writeonly uniform image2D output_image;
uniform ivec2 sprite_size;
uniform ivec2 flipbook_size;
uniform int flipbook_index;
uniform float flipbook_weight;

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, sprite_size))) return;
    int columns = max(1, flipbook_size.x / max(1, sprite_size.x));
    ivec2 cell = ivec2(flipbook_index % columns, flipbook_index / columns);
    if (cell.y * sprite_size.y >= flipbook_size.y) return;
    ivec2 at = cell * sprite_size + ivec2(p.x, sprite_size.y - 1 - p.y);
    vec4 old = texelFetch(atlas_sampler, at, 0);
    vec4 sprite = texelFetch(input_sampler, p, 0);
    imageStore(output_image, at, mix(old, sprite, clamp(flipbook_weight, 0.0, 1.0)));
}
