#version 460 core
#define MINIMAL
#include "shaders/Rendering/Includes/masking.glinc"
