#version 460 core
#define AXIS 0
#include "shaders/Rendering/Includes/gaussian_blur.glinc"
