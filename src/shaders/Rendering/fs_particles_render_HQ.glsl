#version 460 core

// The HQ variant of the particle raster program.
#define HQ

#include "shaders/Rendering/fs_particles_render.glinc"
