#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;
#include "shaders/Common/spread_groups.glinc"

// Anti-aliasing of shape and geometry edges (FXAA 3 quality, preset 5), run only where the
// shape depth image or the export's alpha flag marks an edge. The ray-marchers flag
// pixels with a negative alpha; every pixel leaves this pass with |alpha|.

layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 1) uniform sampler2D sdf_sampler;
layout(binding = 0) writeonly uniform image2D out_image;

uniform bool enable_fxaa;
uniform bool enable_fxaa_export;
uniform bool force_fxaa_always;

const float edge_threshold_min = 1.0 / 64.0;
const float edge_threshold = 1.0 / 64.0;
const int search_steps = 32;
const float search_threshold = 0.25;
const float subpix_cap = 0.75;
const float subpix_trim = 0.25;
const float subpix_trim_scale = 1.0 / (1.0 - subpix_trim);
const float sdf_far = 10000.0;

float fxaa_luma(vec4 c) { return dot(c.rgb, vec3(0.299, 0.587, 0.114)) * 2.963210702; }

vec4 positive_alpha(vec4 c) { return vec4(c.rgb, abs(c.a)); }

vec4 sample_at(vec2 uv) { return positive_alpha(textureLod(input_sampler, uv, 0.0)); }

vec4 fetch_clamped(ivec2 q) {
    return positive_alpha(texelFetch(input_sampler, clamp(q, ivec2(0), textureSize(input_sampler, 0) - 1), 0));
}

vec4 bilinear(vec2 uv, vec2 size) {
    vec2 t = uv * size - 0.5;
    ivec2 i = ivec2(floor(t));
    vec2 f = t - floor(t);
    vec4 a = mix(fetch_clamped(i), fetch_clamped(i + ivec2(1, 0)), f.x);
    vec4 b = mix(fetch_clamped(i + ivec2(0, 1)), fetch_clamped(i + ivec2(1, 1)), f.x);
    return mix(a, b, f.y);
}

// The luma range that says whether this pixel sits on a shape or geometry edge.
float edge_range(ivec2 p) {
    if (enable_fxaa_export)
        return (floatBitsToUint(texelFetch(input_sampler, p, 0).a) >> 31) != 0u ? edge_threshold_min * 20.0 : 0.0;
    ivec2 last = textureSize(sdf_sampler, 0) - 1;
    const ivec2 offsets[5] = ivec2[5](ivec2(0, 0), ivec2(-1, 0), ivec2(1, 0), ivec2(0, -1), ivec2(0, 1));
    bool any_sdf = false, any_non = false;
    float dmin = 1.0e30, dmax = -1.0e30, lmin = 1.0e30, lmax = -1.0e30;
    for (int i = 0; i < 5; ++i) {
        vec4 s = texelFetch(sdf_sampler, clamp(p + offsets[i], ivec2(0), last), 0);
        bool sdf = s.a < sdf_far;
        any_sdf = any_sdf || sdf;
        any_non = any_non || !sdf;
        dmin = min(dmin, s.a);
        dmax = max(dmax, s.a);
        float l = fxaa_luma(s);
        lmin = min(lmin, l);
        lmax = max(lmax, l);
    }
    bool large_change = !any_non && dmax - dmin > 20.0;
    if ((any_sdf && any_non) || large_change) return edge_threshold_min * 100.0;
    return any_sdf ? lmax - lmin : 0.0;
}

vec4 fxaa(vec2 pos, vec2 size) {
    vec2 r = 1.0 / size;
    vec4 rgbM = sample_at(pos);
    vec4 rgbN = sample_at(pos + vec2(0.0, -r.y));
    vec4 rgbW = sample_at(pos + vec2(-r.x, 0.0));
    vec4 rgbE = sample_at(pos + vec2(r.x, 0.0));
    vec4 rgbS = sample_at(pos + vec2(0.0, r.y));
    float lumaM = fxaa_luma(rgbM), lumaN = fxaa_luma(rgbN), lumaW = fxaa_luma(rgbW);
    float lumaE = fxaa_luma(rgbE), lumaS = fxaa_luma(rgbS);
    float rangeMax = max(lumaM, max(max(lumaN, lumaW), max(lumaE, lumaS)));
    float rangeMin = min(lumaM, min(min(lumaN, lumaW), min(lumaE, lumaS)));
    float range = rangeMax - rangeMin;
    if (range < max(edge_threshold_min, rangeMax * edge_threshold)) return rgbM;

    float lumaL = (lumaN + lumaW + lumaE + lumaS) * 0.25;
    float blend = min(subpix_cap, max(0.0, abs(lumaL - lumaM) / range - subpix_trim) * subpix_trim_scale);
    vec4 rgbNW = sample_at(pos + vec2(-r.x, -r.y));
    vec4 rgbNE = sample_at(pos + vec2(r.x, -r.y));
    vec4 rgbSW = sample_at(pos + vec2(-r.x, r.y));
    vec4 rgbSE = sample_at(pos + vec2(r.x, r.y));
    vec4 rgbL = (rgbM + rgbN + rgbW + rgbE + rgbS + rgbNW + rgbNE + rgbSW + rgbSE) / 9.0;
    float lumaNW = fxaa_luma(rgbNW), lumaNE = fxaa_luma(rgbNE);
    float lumaSW = fxaa_luma(rgbSW), lumaSE = fxaa_luma(rgbSE);

    float edgeVert = abs(0.25 * lumaNW - 0.5 * lumaN + 0.25 * lumaNE) + abs(0.5 * lumaW - lumaM + 0.5 * lumaE) +
                     abs(0.25 * lumaSW - 0.5 * lumaS + 0.25 * lumaSE);
    float edgeHorz = abs(0.25 * lumaNW - 0.5 * lumaW + 0.25 * lumaSW) + abs(0.5 * lumaN - lumaM + 0.5 * lumaS) +
                     abs(0.25 * lumaNE - 0.5 * lumaE + 0.25 * lumaSE);
    bool horzSpan = edgeHorz >= edgeVert;
    float lengthSign = horzSpan ? -r.y : -r.x;
    if (!horzSpan) {
        lumaN = lumaW;
        lumaS = lumaE;
    }
    float gradientN = abs(lumaN - lumaM);
    float gradientS = abs(lumaS - lumaM);
    lumaN = (lumaN + lumaM) * 0.5;
    lumaS = (lumaS + lumaM) * 0.5;
    if (gradientN < gradientS) {
        lumaN = lumaS;
        gradientN = gradientS;
        lengthSign = -lengthSign;
    }

    vec2 posN = pos + (horzSpan ? vec2(0.0, lengthSign * 0.5) : vec2(lengthSign * 0.5, 0.0));
    vec2 posP = posN;
    vec2 offNP = horzSpan ? vec2(r.x, 0.0) : vec2(0.0, r.y);
    float threshold = gradientN * search_threshold;
    float lumaEndN = lumaN, lumaEndP = lumaN;
    bool doneN = false, doneP = false;
    posN -= offNP;
    posP += offNP;
    for (int i = 0; i < search_steps && !(doneN && doneP); ++i) {
        if (!doneN) {
            lumaEndN = fxaa_luma(sample_at(posN));
            doneN = abs(lumaEndN - lumaN) >= threshold;
            if (!doneN) posN -= offNP;
        }
        if (!doneP) {
            lumaEndP = fxaa_luma(sample_at(posP));
            doneP = abs(lumaEndP - lumaN) >= threshold;
            if (!doneP) posP += offNP;
        }
    }

    float dstN = horzSpan ? pos.x - posN.x : pos.y - posN.y;
    float dstP = horzSpan ? posP.x - pos.x : posP.y - pos.y;
    bool directionN = dstN < dstP;
    float lumaEnd = directionN ? lumaEndN : lumaEndP;
    if (((lumaM - lumaN) < 0.0) == ((lumaEnd - lumaN) < 0.0)) lengthSign = 0.0;
    float spanLength = dstP + dstN;
    float offset = (0.5 - min(dstN, dstP) / spanLength) * lengthSign;
    vec2 posF = pos + (horzSpan ? vec2(0.0, offset) : vec2(offset, 0.0));
    vec4 rgbF = bilinear(posF, size);
    return rgbF + blend * (rgbL - rgbF);
}

void main() {
    ivec2 p = ivec2(spread_global_invocation_id().xy);
    vec4 centre = positive_alpha(texelFetch(input_sampler, p, 0));
    if (!enable_fxaa || (edge_range(p) < edge_threshold_min * 10.0 && !force_fxaa_always)) {
        imageStore(out_image, p, centre);
        return;
    }
    vec2 size = vec2(textureSize(input_sampler, 0));
    imageStore(out_image, p, fxaa((vec2(p) + 0.5) / size, size));
}
