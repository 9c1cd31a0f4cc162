#include "tessel/color_gradient/factory_presets.h"

#include <initializer_list>

namespace tessel_color_gradient {

namespace {

using color_gradient::Color_Gradient;
using color_gradient::Color_Space;

struct Stop {
    double position;
    double r, g, b, a;
};

Color_Gradient make(Color_Space space, std::initializer_list<Stop> stops) {
    Color_Gradient gradient{space, {}};
    for (const Stop& s : stops) gradient.keys.push_back({{s.r, s.g, s.b, s.a}, s.position});
    return gradient;
}

std::vector<Color_Gradient> build() {
    const Color_Space srgb = Color_Space::sRGB, oklab = Color_Space::OKLab, hsv = Color_Space::HSV;
    return {
        // Fire: dark red embers through orange to a pale yellow core.
        make(srgb, {{0, 0, 0, 0, 1}, {0.25, 0.5, 0.04, 0, 1}, {0.55, 1, 0.35, 0.02, 1}, {0.8, 1, 0.72, 0.2, 1},
                    {1, 1, 0.95, 0.75, 1}}),
        // Blue flame: a gas burner's blue turning white.
        make(srgb, {{0, 0, 0, 0.05, 1}, {0.4, 0.05, 0.2, 0.9, 1}, {0.75, 0.35, 0.65, 1, 1}, {1, 0.9, 0.95, 1, 1}}),
        // Smoke greys: black to light grey.
        make(srgb, {{0, 0.05, 0.05, 0.05, 1}, {0.5, 0.35, 0.35, 0.36, 1}, {1, 0.8, 0.8, 0.8, 1}}),
        // Thin smoke: grey fading out.
        make(srgb, {{0, 0.55, 0.55, 0.55, 0}, {1, 0.55, 0.55, 0.55, 1}}),
        // Explosion: white flash, yellow, orange, then soot.
        make(srgb, {{0, 0.08, 0.06, 0.05, 1}, {0.3, 0.45, 0.1, 0.02, 1}, {0.55, 1, 0.45, 0.05, 1},
                    {0.8, 1, 0.85, 0.35, 1}, {1, 1, 1, 1, 1}}),
        // Magic: violet through magenta to cyan.
        make(oklab, {{0, 0.1, 0, 0.3, 1}, {0.4, 0.6, 0.1, 0.9, 1}, {0.7, 1, 0.3, 0.8, 1}, {1, 0.5, 1, 1, 1}}),
        // Toxic: dark green to acid yellow.
        make(srgb, {{0, 0, 0.08, 0, 1}, {0.5, 0.2, 0.75, 0.05, 1}, {1, 0.85, 1, 0.3, 1}}),
        // Ice: deep blue to white.
        make(oklab, {{0, 0, 0.05, 0.2, 1}, {0.6, 0.4, 0.75, 1, 1}, {1, 0.95, 1, 1, 1}}),
        // Blackbody: the colours of a heated body, from red heat to blue-white.
        make(srgb, {{0, 0, 0, 0, 1}, {0.2, 0.6, 0.05, 0, 1}, {0.45, 1, 0.45, 0.05, 1}, {0.7, 1, 0.85, 0.6, 1},
                    {1, 0.75, 0.85, 1, 1}}),
        // Lava: black crust with red and orange glow.
        make(srgb, {{0, 0.02, 0, 0, 1}, {0.5, 0.7, 0.05, 0, 1}, {0.85, 1, 0.4, 0, 1}, {1, 1, 0.8, 0.3, 1}}),
        // Rainbow: the hue circle once round.
        make(hsv, {{0, 1, 0, 0, 1}, {0.33, 0, 1, 0, 1}, {0.66, 0, 0, 1, 1}, {1, 1, 0, 1, 1}}),
        // Sunset: deep purple, pink, orange.
        make(oklab, {{0, 0.15, 0.05, 0.3, 1}, {0.5, 0.9, 0.3, 0.45, 1}, {1, 1, 0.75, 0.3, 1}}),
        // Black to white.
        make(srgb, {{0, 0, 0, 0, 1}, {1, 1, 1, 1, 1}}),
    };
}

}  // namespace

const std::vector<Color_Gradient> factory_presets = build();

}  // namespace tessel_color_gradient
