#version 460 core

// The export variant of the particle raster program.
#define HQ
#define EXPORT

#include "shaders/Rendering/vs_particles_render.glinc"
