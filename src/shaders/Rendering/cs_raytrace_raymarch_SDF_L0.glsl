#version 460 core
#define RAYMARCHER_SDF_L0
#include "shaders/Rendering/Includes/raytrace_raymarch_SDF.glinc"
