#version 460 core
#include "shaders/Rendering/Includes/masking.glinc"
