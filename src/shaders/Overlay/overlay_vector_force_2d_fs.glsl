#version 440 core

#include "shaders/Overlay/overlay_vector_force_lines_fs.glinc"
