#version 460 core
#define AXIS 2
#define TAKE_EXT_X
#include "shaders/Utils/mip_blur.glinc"
