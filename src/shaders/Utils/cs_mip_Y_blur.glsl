#version 460 core
#define AXIS 1
#include "shaders/Utils/mip_blur.glinc"
