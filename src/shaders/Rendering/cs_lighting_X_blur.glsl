#version 460 core
#define AXIS 0
#include "shaders/Rendering/Includes/lighting_blur.glinc"
