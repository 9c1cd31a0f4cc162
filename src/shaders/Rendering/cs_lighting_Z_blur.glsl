#version 460 core
#define AXIS 2
#include "shaders/Rendering/Includes/lighting_blur.glinc"
