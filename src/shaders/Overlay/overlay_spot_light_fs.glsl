#version 440 core

#include "shaders/Overlay/overlay_look_at_lines_fs.glinc"
