#version 460 core
#define AXIS 0
#include "shaders/Rendering/Includes/bloom_blur.glinc"
