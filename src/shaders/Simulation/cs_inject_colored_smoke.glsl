#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

#define INJECT_SIM_COLORED_SMOKE
#define SDF_STACK_SIZE COOL_COMPILE_TIME_CONSTANT0
#define FORCE_KINDS COOL_COMPILE_TIME_CONSTANT1
#define INJECT_FEATURES COOL_COMPILE_TIME_CONSTANT2
#define SDF_KINDS COOL_COMPILE_TIME_CONSTANT3
#include "shaders/Simulation/Includes/inject.glinc"
