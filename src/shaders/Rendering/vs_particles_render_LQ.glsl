#version 460 core

// The LQ variant of the particle raster program.

#include "shaders/Rendering/vs_particles_render.glinc"
