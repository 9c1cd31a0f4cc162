#version 460 core
#define RAYMARCHER_SIM_COMBUSTION
#include "shaders/Rendering/Includes/raytrace_raymarch_fixed.glinc"
#include "shaders/Rendering/Includes/raytrace_raymarch.glinc"
