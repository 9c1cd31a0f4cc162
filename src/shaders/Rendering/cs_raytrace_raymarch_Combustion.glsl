#version 460 core
#define RAYMARCHER_FULL
#define RAYMARCHER_SIM_COMBUSTION
#include "shaders/Rendering/Includes/raytrace_raymarch.glinc"
