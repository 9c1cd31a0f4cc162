#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;
#include "shaders/Common/spread_groups.glinc"

// The last look pass: pixelisation, colour quantisation, dithering, vignette and palette
// remapping. The result is always written at the invocation's own pixel.
#include "shaders/Common/enums.glinc"
#include "shaders/Common/color_spaces.glinc"

layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 1) uniform sampler1DArray gradients;
layout(binding = 0) writeonly uniform image2D out_image;

uniform float tonemap_dithering;
uniform int rendering_style;
uniform int quantization_RGB;
uniform int pixel_size;
uniform int dither_type;
uniform float quantization_dithering;
uniform int quantization_Hue;
uniform int quantization_Value;
uniform int quantization_Saturation;
uniform int vignette_width;
uniform int vignette_offset;
uniform float vignette_roundness;
uniform float vignette_intensity;
uniform float remap_ramp;
uniform int remap_style;
uniform bool remap_weight_channels;
uniform float remap_dither_intensity;
uniform int remap_dither_type;
uniform int remap_dither_size;
uniform bool reset_alpha;

const int palette_layer = 34;
const int palette_entries = 255;

// Both indexed [x][y], in sixteenths and quarters.
const float bayer4[16] = float[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
const float bayer2[4] = float[4](0, 2, 3, 1);

float b4(ivec2 q) { return bayer4[(q.x & 3) * 4 + (q.y & 3)] / 16.0; }
float b2(ivec2 q) { return bayer2[(q.x & 1) * 2 + (q.y & 1)] / 4.0; }

float ordered_dither(ivec2 q) {
    if (dither_type == 0) return b2(q);
    if (dither_type == 1) return b4(q);
    return 0.0;
}

float quantise(float v, int n, float d) {
    return floor(v * float(n) + 0.5 + quantization_dithering * (d - 0.5)) / float(n);
}

float remap_dither(ivec2 p) {
    int s = remap_dither_size;
    float diagonal = abs(float((p.x + p.y) % s) / float(s) - 0.5);
    float second = abs(float((uint(p.x) + uint(s) - uint(p.y)) % uint(s)) / float(s) - 0.5);
    switch (remap_dither_type) {
        case PALETTE_REMAP_DITHER_BAYER_2X2: return b2(p);
        case PALETTE_REMAP_DITHER_BAYER_4X4: return b4(p);
        case PALETTE_REMAP_DITHER_HORIZONTAL: return abs(float(p.y % s) / float(s) - 0.5);
        case PALETTE_REMAP_DITHER_VERTICAL: return abs(float(p.x % s) / float(s) - 0.5);
        case PALETTE_REMAP_DITHER_DIAGONAL: return diagonal;
        case PALETTE_REMAP_DITHER_SECOND_DIAGONAL: return second;
        case PALETTE_REMAP_DITHER_CROSS_HATCH: return abs(max(diagonal, second) - 0.5);
        case PALETTE_REMAP_DITHER_DOTS: {
            int k = (p.x / s) % 2;
            vec2 v = vec2(p.x % s, (k * (s / 2) + p.y) % s) - float(s / 2);
            return 1.0 - 2.0 * length(v) / float(s);
        }
        default: return 0.0;
    }
}

// The lowest index wins a tie: only a strictly nearer entry replaces the best.
vec3 nearest_palette_entry(vec3 x) {
    vec3 weight = remap_weight_channels ? vec3(0.2126, 0.7152, 0.0722) : vec3(1.0);
    vec3 best = vec3(0.0);
    float best_distance = 1.0e30;
    for (int i = 0; i < palette_entries; ++i) {
        vec3 entry = texelFetch(gradients, ivec2(i, palette_layer), 0).rgb;
        float distance = length((entry - x) * weight);
        if (distance < best_distance) {
            best_distance = distance;
            best = entry;
        }
    }
    return best;
}

float vignette(ivec2 p) {
    vec2 wh = vec2(imageSize(out_image));
    float m = min(wh.x, wh.y) / 2.0;
    vec2 o = abs(vec2(p) - wh / 2.0) / m - vec2(max(0.0, wh.x - wh.y), max(0.0, wh.y - wh.x)) / 2.0 / m;
    o = clamp(o, 0.0, 1.0);
    float nw = float(vignette_width) / m;
    float no = 2.0 * float(vignette_offset) / m;
    float rr = (1.0 - nw) * vignette_roundness;
    float ramp = 1.0 - (clamp((length(max(vec2(0.0), o + rr - (1.0 - nw))) - rr) / nw, no, 1.0 + no) - no);
    return mix(1.0, smoothstep(0.0, 1.0, ramp), vignette_intensity);
}

void main() {
    ivec2 p = ivec2(spread_global_invocation_id().xy);
    float bayer = b4(p);
    ivec2 q = p;
    float d;
    // A block size below one would divide by zero; one pixel per block is the plain image.
    int block = max(1, pixel_size);
    if (rendering_style == RENDERING_STYLE_PIXELIZED) {
        ivec2 cell = (p + block / 2) / block;
        q = cell * block;
        d = ordered_dither(cell);
    } else {
        d = ordered_dither(p);
    }
    q = clamp(q, ivec2(0), textureSize(input_sampler, 0) - 1);
    vec4 col = texelFetch(input_sampler, q, 0);

    if (quantization_RGB < 64) {
        col.r = quantise(col.r, quantization_RGB, d);
        col.g = quantise(col.g, quantization_RGB, d);
        col.b = quantise(col.b, quantization_RGB, d);
    }
    if (quantization_Hue + quantization_Value + quantization_Saturation < 192) {
        vec3 hsv = rgb_to_hsv(col.rgb);
        if (quantization_Hue < 64) hsv.x = quantise(hsv.x, quantization_Hue, d);
        if (quantization_Saturation < 64) hsv.y = quantise(hsv.y, quantization_Saturation, d);
        if (quantization_Value < 64) hsv.z = quantise(hsv.z, quantization_Value, d);
        col.rgb = hsv_to_rgb(hsv);
    }
    if (pixel_size <= 1) col += bayer * tonemap_dithering * 100.0 / 256.0;
    if (vignette_intensity > 0.0) col.rgb *= vignette(p);
    if (reset_alpha) col.a = 1.0;

    if (remap_style != 0) {
        float e = remap_dither(p);
        if (remap_style == 1) {
            float L = pow(clamp(luma(col.rgb), 0.0, 1.0), remap_ramp);
            L = clamp(L + 0.15 * remap_dither_intensity * (e - 0.5), 0.0, 1.0);
            col.rgb = texture(gradients, vec2(L, float(palette_layer))).rgb;
        } else if (remap_style == 2) {
            vec3 x = pow(clamp(col.rgb + 0.15 * remap_dither_intensity * (e - 0.5), 0.0, 1.0), vec3(2.2));
            col.rgb = pow(nearest_palette_entry(x), vec3(1.0 / 2.2));
        }
    }
    imageStore(out_image, p, col);
}
