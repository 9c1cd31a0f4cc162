#version 460 core

#define GROUP_VOXELS ivec3(16, 16, 16)
#define COVER_Z 2
#include "shaders/Voxelization/Includes/jfa_step.glinc"
