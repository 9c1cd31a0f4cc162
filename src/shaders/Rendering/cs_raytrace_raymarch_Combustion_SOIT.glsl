#version 460 core
#define RAYMARCHER_FULL
#define RAYMARCHER_SIM_COMBUSTION
#define RAYMARCHER_SOIT
#include "shaders/Rendering/Includes/raytrace_raymarch.glinc"
