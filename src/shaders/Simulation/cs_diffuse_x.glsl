#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 4) in;

// The x-axis pass of the Gaussian diffusion.
#define DIFFUSE_AXIS 0
#include "shaders/Simulation/diffuse.glinc"
