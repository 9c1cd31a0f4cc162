#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

layout(binding = 0) writeonly uniform image3D out_image;
uniform vec4 init_value;

#include "shaders/Utils/init_masked8.glinc"
