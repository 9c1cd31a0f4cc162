#version 460 core
#define RAYMARCHER_SDF_L3
#include "shaders/Rendering/Includes/raytrace_raymarch_SDF.glinc"
