#version 460 core

#define GROUP_VOXELS ivec3(16, 16, 8)
#define COVER_Z 1
#include "shaders/Voxelization/Includes/jfa_step.glinc"
