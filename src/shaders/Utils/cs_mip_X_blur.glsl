#version 460 core
#define AXIS 0
#include "shaders/Utils/mip_blur.glinc"
