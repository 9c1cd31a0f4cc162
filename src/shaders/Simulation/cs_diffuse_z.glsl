#version 460 core
layout(local_size_x = 8, local_size_y = 4, local_size_z = 8) in;

// The z-axis pass of the Gaussian diffusion.
#define DIFFUSE_AXIS 2
#include "shaders/Simulation/diffuse.glinc"
