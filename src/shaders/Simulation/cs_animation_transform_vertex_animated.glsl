#version 460 core
layout(local_size_x = 256) in;

#define ANIMATED_MODEL
#include "shaders/Simulation/Includes/animation_transform_vertex.glinc"
