#version 460 core
#define RAYMARCHER_FULL
#define RAYMARCHER_SIM_COLORED_SMOKE
#include "shaders/Rendering/Includes/raytrace_raymarch.glinc"
