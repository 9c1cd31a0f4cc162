#version 460 core

#include "shaders/Voxelization/Includes/reduce_tile_mask.glinc"
