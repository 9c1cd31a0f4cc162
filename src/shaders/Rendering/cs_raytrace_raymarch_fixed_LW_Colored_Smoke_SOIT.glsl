#version 460 core
#define RAYMARCHER_SIM_COLORED_SMOKE
#define RAYMARCHER_SOIT
#include "shaders/Rendering/Includes/raytrace_raymarch_fixed.glinc"
#include "shaders/Rendering/Includes/raytrace_raymarch.glinc"
