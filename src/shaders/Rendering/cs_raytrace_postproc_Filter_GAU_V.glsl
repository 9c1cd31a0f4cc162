#version 460 core
#define AXIS 1
#include "shaders/Rendering/Includes/gaussian_blur.glinc"
