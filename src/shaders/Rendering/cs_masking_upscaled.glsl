#version 460 core
#define UPSCALED
#include "shaders/Rendering/Includes/masking.glinc"
