#pragma once
// The enumerations of the shape nodes (primitives, bursts and shape operators) with their
// name tables. Like the other simulator enumerations they are one byte wide, count from 0
// in declaration order and stay free of GL, so node code may include this header.

#include <cstdint>

#include "binser/names.h"

namespace fumorant_simulator {

enum class Primitive_Emit_Type : uint8_t {
    Sphere,
    Box,
    Rounded_Box,
    Capsule,
    Torus,
    Cylinder,
    Rounded_Cylinder,
    Tube,
    Cone,
    Rounded_Cone,
    Ellipsoid,
    Hemisphere,
    Spiral
};
FUMO_ENUM_NAMES(Primitive_Emit_Type, Sphere, Box, Rounded_Box, Capsule, Torus, Cylinder, Rounded_Cylinder, Tube,
                Cone, Rounded_Cone, Ellipsoid, Hemisphere, Spiral)

enum class Burst_Shape_Type : uint8_t { Sphere, Cylinder, Ring, Hollow_Sphere, Spike };
FUMO_ENUM_NAMES(Burst_Shape_Type, Sphere, Cylinder, Ring, Hollow_Sphere, Spike)

enum class Burst_Emission_Type : uint8_t { Single_Burst, Repeated_Bursts };
FUMO_ENUM_NAMES(Burst_Emission_Type, Single_Burst, Repeated_Bursts)

enum class Burst_Distribution_Shape : uint8_t {
    Box_Random,
    Box_Evenly_distributed_on_X,
    Box_Evenly_distributed_on_Y,
    Box_Evenly_distributed_on_Z,
    Ellipsoid_Random,
    Ellipsoid_Evenly_Distributed
};
FUMO_ENUM_NAMES(Burst_Distribution_Shape, Box_Random, Box_Evenly_distributed_on_X, Box_Evenly_distributed_on_Y,
                Box_Evenly_distributed_on_Z, Ellipsoid_Random, Ellipsoid_Evenly_Distributed)

enum class Burst_Size_Distribution_Type : uint8_t {
    Evenly_distributed,
    Random,
    Center_To_Outside,
    Outside_To_Center,
    X_Axis_Upward,
    X_Axis_Downward,
    Y_Axis_Upward,
    Y_Axis_Downward,
    Z_Axis_Upward,
    Z_Axis_Downward
};
FUMO_ENUM_NAMES(Burst_Size_Distribution_Type, Evenly_distributed, Random, Center_To_Outside, Outside_To_Center,
                X_Axis_Upward, X_Axis_Downward, Y_Axis_Upward, Y_Axis_Downward, Z_Axis_Upward, Z_Axis_Downward)

// The size distributions with the same values, and one more: all shapes at once.
enum class Burst_Trigger_Order : uint8_t {
    Evenly_distributed,
    Random,
    Center_To_Outside,
    Outside_To_Center,
    X_Axis_Upward,
    X_Axis_Downward,
    Y_Axis_Upward,
    Y_Axis_Downward,
    Z_Axis_Upward,
    Z_Axis_Downward,
    Simultaneous
};
FUMO_ENUM_NAMES(Burst_Trigger_Order, Evenly_distributed, Random, Center_To_Outside, Outside_To_Center, X_Axis_Upward,
                X_Axis_Downward, Y_Axis_Upward, Y_Axis_Downward, Z_Axis_Upward, Z_Axis_Downward, Simultaneous)

enum class Blend_Type : uint8_t {
    Union,
    Smooth_Union,
    Subtraction,
    Smooth_Subtraction,
    Intersection,
    Smooth_Intersection,
    Add,
    Morph
};
FUMO_ENUM_NAMES(Blend_Type, Union, Smooth_Union, Subtraction, Smooth_Subtraction, Intersection, Smooth_Intersection,
                Add, Morph)

enum class Modifier_Type : uint8_t { Rounding, Golf_Ball, Invert, Shell };
FUMO_ENUM_NAMES(Modifier_Type, Rounding, Golf_Ball, Invert, Shell)

enum class Shell_Alignment_Mode : uint8_t { Inward, Centered, Outward };
FUMO_ENUM_NAMES(Shell_Alignment_Mode, Inward, Centered, Outward)

}  // namespace fumorant_simulator
