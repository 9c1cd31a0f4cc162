#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

#include "shaders/Common/enums.glinc"

// The injection's advectionMode value of the same name means something else here.
#undef ADVECTION_MODE_VELOCITY
#define ADVECTION_MODE_VOXEL COOL_COMPILE_TIME_CONSTANT0
#define ADVECTION_MODE_VELOCITY COOL_COMPILE_TIME_CONSTANT1
#define ADVECTION_ACCURACY_MODE COOL_COMPILE_TIME_CONSTANT2
#define UPSCALE_MODE COOL_COMPILE_TIME_CONSTANT3
#define DIRECT_FALLBACK COOL_COMPILE_TIME_CONSTANT4
#define COMBUSTION_VOXELS COOL_COMPILE_TIME_CONSTANT5

#include "shaders/Simulation/Includes/advect_only.glinc"
