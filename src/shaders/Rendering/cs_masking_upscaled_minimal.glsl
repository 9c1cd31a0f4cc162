#version 460 core
#define MINIMAL
#define UPSCALED
#include "shaders/Rendering/Includes/masking.glinc"
