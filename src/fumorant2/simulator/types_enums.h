/*
 * Declares the simulator's option enumerations as scoped enums, each followed by a FUMO_ENUM_NAMES
 * line that repeats its members in declaration order. Because each member's position is its value,
 * inserting a member anywhere but the end shifts every later value, and the names line must list
 * the new member in the same place. A zero-initialized field holds its enum's first member.
 * Several enums share member names at different values, so a value of one cannot be read as the
 * same-named member of another.
 */
#pragma once
// The simulator's enumerations with their name tables. Node parameters store them by
// member name and the setup copies them into its records, so node code includes this
// header too: it stays free of GL and of every other simulator header. Members count
// from 0 in declaration order; parameter kinds are one byte wide.

#include <cstdint>

#include "binser/names.h"

namespace fumorant_simulator {

// No_Looping is 0, Loop_Simulation 1 and Repeat_Simulation 2.
enum class Simulation_Looping_Mode : uint8_t { No_Looping, Loop_Simulation, Repeat_Simulation };
FUMO_ENUM_NAMES(Simulation_Looping_Mode, No_Looping, Loop_Simulation, Repeat_Simulation)

enum class Blending_Mode : uint8_t { First_Interval, Second_Interval, Static_Blend, Dynamic_Blend };
// The two intervals are 0 and 1; Static_Blend is 2 and Dynamic_Blend is 3.
FUMO_ENUM_NAMES(Blending_Mode, First_Interval, Second_Interval, Static_Blend, Dynamic_Blend)

enum class Blending_Curve : uint8_t { Linear, Smoothstep, Quadratic_Smoothstep, Quadratic, Cubic, Quintic };
FUMO_ENUM_NAMES(Blending_Curve, Linear, Smoothstep, Quadratic_Smoothstep, Quadratic, Cubic, Quintic)

enum class Simulation_Mode : uint8_t { Combustion, Colored_Smoke };
FUMO_ENUM_NAMES(Simulation_Mode, Combustion, Colored_Smoke)

enum class Upscaler_Setting : uint8_t { None, X2, X3, X4 };
// Each factor named here is one more than the member's value: X2 is 1 and X4 is 3, and None is 0.
FUMO_ENUM_NAMES(Upscaler_Setting, None, X2, X3, X4)

enum class Zero_Positioning : uint8_t { Min, Center, Max };
FUMO_ENUM_NAMES(Zero_Positioning, Min, Center, Max)

enum class Advection_Mode : uint8_t { Linear, Cubic };
FUMO_ENUM_NAMES(Advection_Mode, Linear, Cubic)

enum class Advection_Accuracy : uint8_t { First_Order, Second_Order, Fourth_Order };
// The order in a name is not its value plus one: Fourth_Order is 2.
FUMO_ENUM_NAMES(Advection_Accuracy, First_Order, Second_Order, Fourth_Order)

enum class Main_Rendering_Mode : uint8_t {
    // Four members, 0 to 3; Volumetric is the zero default.
    Volumetric,
    Volumetric_Inject,
    Particles_Experimental,
    Hybrid_Experimental
};
FUMO_ENUM_NAMES(Main_Rendering_Mode, Volumetric, Volumetric_Inject, Particles_Experimental,
                Hybrid_Experimental)

enum class Particles_Trail_Type : uint8_t { Follow, Sphere };
FUMO_ENUM_NAMES(Particles_Trail_Type, Follow, Sphere)

enum class Particles_Trail_Size : uint8_t { _1, _4, _8, _16, _32, _64, _128, _256, _512, _1024 };
// A leading underscore is needed because an identifier cannot begin with a digit. From _4 on, the
// number named is 2^(value + 1): _4 is 1 and _1024 is 9. _1 is 0.
FUMO_ENUM_NAMES(Particles_Trail_Size, _1, _4, _8, _16, _32, _64, _128, _256, _512, _1024)

enum class Particles_Trail_Folding : uint8_t { _1, _2, _4, _8, _16, _32 };
// The number named is 1 << value: _1 is 0 and _32 is 5.
FUMO_ENUM_NAMES(Particles_Trail_Folding, _1, _2, _4, _8, _16, _32)

enum class Vorticles_Position_Type : uint8_t { FillVolume, Box, Sphere, Line, Spiral };
// The names lists spell FillVolume, ShapeAligned and PointToCenter exactly as declared, without
// underscores.
FUMO_ENUM_NAMES(Vorticles_Position_Type, FillVolume, Box, Sphere, Line, Spiral)

enum class Vorticles_Orientation_Type : uint8_t { Constant, ShapeAligned, PointToCenter, Random };
FUMO_ENUM_NAMES(Vorticles_Orientation_Type, Constant, ShapeAligned, PointToCenter, Random)

enum class Vorticles_Orientation_Axis : uint8_t { Primary, Secondary, Tertiary };
FUMO_ENUM_NAMES(Vorticles_Orientation_Axis, Primary, Secondary, Tertiary)

enum class Vorticles_Min_Max_Use : uint8_t { Random, RampUp, RampDown, RampUpDown, RampDownUp };
// Random is 0; the four ramps are 1 to 4.
FUMO_ENUM_NAMES(Vorticles_Min_Max_Use, Random, RampUp, RampDown, RampUpDown, RampDownUp)

enum class Component_Emission_Type : uint8_t { No_Emission, Add, Add_Clamped, Replace };
FUMO_ENUM_NAMES(Component_Emission_Type, No_Emission, Add, Add_Clamped, Replace)

enum class Emit_Type : uint8_t {
    // Eighteen members, 0 to 17. Particle_System is 13 and Particle_System_Capsule 14, while
    // Particle_System_Impact is last at 17.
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
    Spiral,
    Particle_System,
    Particle_System_Capsule,
    Noise,
    RT_Voxelized_Mesh,
    Particle_System_Impact
};
FUMO_ENUM_NAMES(Emit_Type, Sphere, Box, Rounded_Box, Capsule, Torus, Cylinder, Rounded_Cylinder, Tube, Cone,
                Rounded_Cone, Ellipsoid, Hemisphere, Spiral, Particle_System, Particle_System_Capsule, Noise,
                RT_Voxelized_Mesh, Particle_System_Impact)

enum class Particles_Spawn_Type : uint8_t { Single_Burst, Multi_Burst, Continuous };
FUMO_ENUM_NAMES(Particles_Spawn_Type, Single_Burst, Multi_Burst, Continuous)

enum class Particles_Initial_Speed_Type : uint8_t { Velocity_Range, Velocity_Cone, Velocity_From_Position };
// Velocity_Range is 0 here but 1 in Particles_Initial_Velocity_Type, which puts Velocity_None
// first.
FUMO_ENUM_NAMES(Particles_Initial_Speed_Type, Velocity_Range, Velocity_Cone, Velocity_From_Position)

enum class Particles_Initial_Position_Type : uint8_t { Center_Position, Range, Sphere };
FUMO_ENUM_NAMES(Particles_Initial_Position_Type, Center_Position, Range, Sphere)

enum class Particles_Collision_Type : uint8_t {
    // Five members; the two that generate impacts are 2 and 4.
    Ignore,
    Kill,
    Kill_and_Generate_Impacts,
    Collide,
    Collide_and_Generate_Impacts
};
FUMO_ENUM_NAMES(Particles_Collision_Type, Ignore, Kill, Kill_and_Generate_Impacts, Collide,
                Collide_and_Generate_Impacts)

enum class Mask_Shape : uint8_t { Sphere, Box, Cylinder };
FUMO_ENUM_NAMES(Mask_Shape, Sphere, Box, Cylinder)

enum class Smoke_Coloring_Type : uint8_t { Single_Color, Color_Ramp, Exposed_Color_Gradient };
FUMO_ENUM_NAMES(Smoke_Coloring_Type, Single_Color, Color_Ramp, Exposed_Color_Gradient)

enum class Flames_Coloring_Type : uint8_t { Blackbody, Color_Ramp, Exposed_Color_Gradient };
// Color_Ramp and Exposed_Color_Gradient are 1 and 2 here as in Smoke_Coloring_Type; only the first
// member differs.
FUMO_ENUM_NAMES(Flames_Coloring_Type, Blackbody, Color_Ramp, Exposed_Color_Gradient)

enum class Background_Style : uint8_t { None, Uniform_Color, Atmosphere, Shade };
FUMO_ENUM_NAMES(Background_Style, None, Uniform_Color, Atmosphere, Shade)

enum class Ground_Style : uint8_t { None, Grid, Checkerboard, Noise, Uniform_Color };
// Both this and Background_Style start at None = 0, but Uniform_Color is 1 there and 4 here.
FUMO_ENUM_NAMES(Ground_Style, None, Grid, Checkerboard, Noise, Uniform_Color)

enum class Rendering_Style : uint8_t {
    // Ten members, Realistic 0 to Colored_thick_strokes 9; Kuwahara is 4 and Anisotropic_Kuwahara
    // 5.
    Realistic,
    Pixelized,
    Edge_detect_filter,
    Chromatic_abberation,
    Kuwahara,
    Anisotropic_Kuwahara,
    Colored_thin_strokes,
    Thick_strokes,
    High_contrast_strokes,
    Colored_thick_strokes
};
FUMO_ENUM_NAMES(Rendering_Style, Realistic, Pixelized, Edge_detect_filter, Chromatic_abberation, Kuwahara,
                Anisotropic_Kuwahara, Colored_thin_strokes, Thick_strokes, High_contrast_strokes,
                Colored_thick_strokes)

enum class Volume_Post_Process_Type : uint8_t { None, Motion_Blur, Sharpen, Dilate };
FUMO_ENUM_NAMES(Volume_Post_Process_Type, None, Motion_Blur, Sharpen, Dilate)

enum class MotionBlur_Style : uint8_t { None, Box, Gaussian, Maximum };
FUMO_ENUM_NAMES(MotionBlur_Style, None, Box, Gaussian, Maximum)

enum class SDF_Aa_Mode : uint8_t { None, FXAA };
FUMO_ENUM_NAMES(SDF_Aa_Mode, None, FXAA)

enum class SOIT_Quality : uint8_t { Low, High };
FUMO_ENUM_NAMES(SOIT_Quality, Low, High)

enum class Blend_Mode : uint8_t { Premultiplied_Alpha, Straight_Alpha };
FUMO_ENUM_NAMES(Blend_Mode, Premultiplied_Alpha, Straight_Alpha)

enum class Render_Layer : int32_t {
    // This is the one enum here declared as int32_t, four bytes wide, unlike the uint8_t of all
    // the others. Its 26 members run 0 to 25: Shapes_Shadow is 13, and Shapes_Shadow_RGB comes
    // last at 25.
    Render_Combined,
    Render_Key,
    Render_Ambient,
    Render_Emissive,
    Render_Scattering,
    Render_Emissive_Scattering,
    Render_Alpha,
    Shapes_Combined,
    Shapes_Key,
    Shapes_Ambient,
    Shapes_Emissive,
    Shapes_Scattering,
    Shapes_Emissive_Scattering,
    Shapes_Shadow,
    Shapes_Alpha,
    Motion_Vector,
    Albedo,
    Depth,
    Smoke_mask,
    Temperature,
    Flames_mask,
    Normal,
    Derivative_Normal,
    SixPoints1,
    SixPoints2,
    Shapes_Shadow_RGB
};
FUMO_ENUM_NAMES(Render_Layer, Render_Combined, Render_Key, Render_Ambient, Render_Emissive, Render_Scattering,
                Render_Emissive_Scattering, Render_Alpha, Shapes_Combined, Shapes_Key, Shapes_Ambient,
                Shapes_Emissive, Shapes_Scattering, Shapes_Emissive_Scattering, Shapes_Shadow, Shapes_Alpha,
                Motion_Vector, Albedo, Depth, Smoke_mask, Temperature, Flames_mask, Normal, Derivative_Normal,
                SixPoints1, SixPoints2, Shapes_Shadow_RGB)

enum class Tonemapping_Mode : uint8_t {
    // Ten members; ACES is 1 and ACES_fitted 9.
    Linear,
    ACES,
    Hable,
    Reinhard,
    Reinhard2,
    Reinhard_Jodie,
    Hejl,
    Uchimura,
    Lottes,
    ACES_fitted
};
FUMO_ENUM_NAMES(Tonemapping_Mode, Linear, ACES, Hable, Reinhard, Reinhard2, Reinhard_Jodie, Hejl, Uchimura,
                Lottes, ACES_fitted)

enum class Dither_Mode : uint8_t { Bayer_2x2, Bayer_4x4 };
// Bayer_2x2 is 0 and Bayer_4x4 is 1 here. In Color_Remap_Dither_type, where None comes first, the
// same names are 1 and 2.
FUMO_ENUM_NAMES(Dither_Mode, Bayer_2x2, Bayer_4x4)

enum class Color_Remap_Style : uint8_t { None, Greyscale_to_colorramp, Use_as_palette };
FUMO_ENUM_NAMES(Color_Remap_Style, None, Greyscale_to_colorramp, Use_as_palette)

enum class Color_Remap_Dither_type : uint8_t {
    None,
    Bayer_2x2,
    Bayer_4x4,
    Horizontal,
    Vertical,
    Diagonal,
    Second_Diagonal,
    Cross_Hatch,
    Dots
};
FUMO_ENUM_NAMES(Color_Remap_Dither_type, None, Bayer_2x2, Bayer_4x4, Horizontal, Vertical, Diagonal,
                Second_Diagonal, Cross_Hatch, Dots)

enum class Edge_Detect_Style : uint8_t { Sobel_Color, Sobel_Alpha, Frei_Chen_Color, Frei_Chen_Alpha };
FUMO_ENUM_NAMES(Edge_Detect_Style, Sobel_Color, Sobel_Alpha, Frei_Chen_Color, Frei_Chen_Alpha)

enum class Swizzle_Components : uint8_t { RGB, RBG, GRB, GBR, BRG, BGR };
// The six members are the six orders of R, G and B, with RGB at 0.
FUMO_ENUM_NAMES(Swizzle_Components, RGB, RBG, GRB, GBR, BRG, BGR)

enum class Modulation_Source_Elements_Combustion : uint8_t {
    // Eighteen members, 0 to 17: Fuel is 2, Flames is 3, and Constant comes last.
    Smoke,
    Temperature,
    Fuel,
    Flames,
    Velocity,
    Vorticity,
    Height,
    Post_processed_smoke,
    Post_processed_temperature,
    Post_processed_fuel,
    Post_processed_flames,
    Pre_processed_smoke,
    Pre_processed_temperature,
    Pre_processed_fuel,
    Pre_processed_flames,
    Masking_shapes_SDF,
    Noise,
    Constant
};
FUMO_ENUM_NAMES(Modulation_Source_Elements_Combustion, Smoke, Temperature, Fuel, Flames, Velocity, Vorticity,
                Height, Post_processed_smoke, Post_processed_temperature, Post_processed_fuel,
                Post_processed_flames, Pre_processed_smoke, Pre_processed_temperature, Pre_processed_fuel,
                Pre_processed_flames, Masking_shapes_SDF, Noise, Constant)

enum class Modulation_Target_Elements_Combustion : uint8_t {
    // Flames is 2 and Fuel is 3, the reverse of their order in the source enumeration.
    Smoke,
    Temperature,
    Flames,
    Fuel,
    Smoke_and_flames,
    All_Components
};
FUMO_ENUM_NAMES(Modulation_Target_Elements_Combustion, Smoke, Temperature, Flames, Fuel, Smoke_and_flames,
                All_Components)

enum class Modulation_Operator_Combustion : uint8_t { Replace, Add_Sub, Min, Max, Multiply };
FUMO_ENUM_NAMES(Modulation_Operator_Combustion, Replace, Add_Sub, Min, Max, Multiply)

enum class Masking_Source_Elements_Combustion : uint8_t {
    // None at 0 shifts each shared member one higher than in the modulation source: Smoke is 1
    // here, against 0 there. This enum has no Constant.
    None,
    Smoke,
    Temperature,
    Fuel,
    Flames,
    Velocity,
    Vorticity,
    Height,
    Post_processed_smoke,
    Post_processed_temperature,
    Post_processed_fuel,
    Post_processed_flames,
    Pre_processed_smoke,
    Pre_processed_temperature,
    Pre_processed_fuel,
    Pre_processed_flames,
    Masking_shapes_SDF,
    Noise
};
FUMO_ENUM_NAMES(Masking_Source_Elements_Combustion, None, Smoke, Temperature, Fuel, Flames, Velocity,
                Vorticity, Height, Post_processed_smoke, Post_processed_temperature, Post_processed_fuel,
                Post_processed_flames, Pre_processed_smoke, Pre_processed_temperature, Pre_processed_fuel,
                Pre_processed_flames, Masking_shapes_SDF, Noise)

enum class Particle_Blend_Type : uint8_t { Translucent, Additive, Translucent_Additive };
FUMO_ENUM_NAMES(Particle_Blend_Type, Translucent, Additive, Translucent_Additive)

enum class Particle_Type : uint8_t { Lit, Emissive };
FUMO_ENUM_NAMES(Particle_Type, Lit, Emissive)

enum class Particle_Emission_Type : uint8_t {
    // Sixteen members, with Not_Allowed at 9 between From_Polygons and Rounded_Box. Shared shape
    // names take other values than in Emit_Type: Sphere is 2 here and 0 there.
    Point,
    Box,
    Sphere,
    Ellipsoid,
    Hemisphere,
    Cylinder,
    Spiral,
    Torus,
    From_Polygons,
    Not_Allowed,
    Rounded_Box,
    Tube,
    Capsule,
    Rounded_Cylinder,
    Cone,
    Rounded_Cone
};
FUMO_ENUM_NAMES(Particle_Emission_Type, Point, Box, Sphere, Ellipsoid, Hemisphere, Cylinder, Spiral, Torus,
                From_Polygons, Not_Allowed, Rounded_Box, Tube, Capsule, Rounded_Cylinder, Cone, Rounded_Cone)

enum class Particle_Emission_Style : uint8_t { Regular, Entangled, Clumped };
FUMO_ENUM_NAMES(Particle_Emission_Style, Regular, Entangled, Clumped)

enum class Particle_Emission_Condition : uint8_t {
    Always,
    Velocity_Higher_Than,
    Velocity_Lower_Than,
    Inside_Masking_Shape,
    Outside_Masking_Shape
};
FUMO_ENUM_NAMES(Particle_Emission_Condition, Always, Velocity_Higher_Than, Velocity_Lower_Than,
                Inside_Masking_Shape, Outside_Masking_Shape)

enum class Particle_Color_Filter_Type : uint8_t {
    Uniform_Color_Modulation,
    Modulation_Over_Life,
    Modulation_Over_Size,
    Modulation_Over_Speed
};
FUMO_ENUM_NAMES(Particle_Color_Filter_Type, Uniform_Color_Modulation, Modulation_Over_Life,
                Modulation_Over_Size, Modulation_Over_Speed)

enum class Particles_Initial_Velocity_Type : uint8_t {
    // Velocity_None at 0 puts each shared member one above its Particles_Initial_Speed_Type value.
    Velocity_None,
    Velocity_Range,
    Velocity_Cone,
    Velocity_From_Position
};
FUMO_ENUM_NAMES(Particles_Initial_Velocity_Type, Velocity_None, Velocity_Range, Velocity_Cone,
                Velocity_From_Position)

enum class Particle_OOB_Type : uint8_t { Ignore, Kill, Stop, Bounce };
FUMO_ENUM_NAMES(Particle_OOB_Type, Ignore, Kill, Stop, Bounce)

enum class Particle_Render_Type : uint8_t {
    Camera_Aligned,
    Camera_Aligned_Fixed_Size,
    Velocity_Aligned,
    Velocity_Aligned_Fixed_Size
};
FUMO_ENUM_NAMES(Particle_Render_Type, Camera_Aligned, Camera_Aligned_Fixed_Size, Velocity_Aligned,
                Velocity_Aligned_Fixed_Size)

enum class Particle_Blur_Type : uint8_t { Uniform, Symmetric, Assymmetric, Reverse_Assymmetric };
// Assymmetric and Reverse_Assymmetric are spelled as declared, and the names list matches them.
FUMO_ENUM_NAMES(Particle_Blur_Type, Uniform, Symmetric, Assymmetric, Reverse_Assymmetric)

enum class Particle_Initial_Color_Type : uint8_t {
    // Values 1 to 7 carry the same names as in Particle_Initial_Temperature_Type; only member 0
    // differs.
    Uniform_Color,
    Random_Per_Particle,
    Per_Particle_Matching_Size,
    Per_Particle_Matching_Lifetime,
    Position_Based,
    Cycle_With_Time,
    Ping_Pong_With_Time,
    Velocity_Based
};
FUMO_ENUM_NAMES(Particle_Initial_Color_Type, Uniform_Color, Random_Per_Particle, Per_Particle_Matching_Size,
                Per_Particle_Matching_Lifetime, Position_Based, Cycle_With_Time, Ping_Pong_With_Time,
                Velocity_Based)

enum class Particle_Initial_Temperature_Type : uint8_t {
    Uniform_Temperature,
    Random_Per_Particle,
    Per_Particle_Matching_Size,
    Per_Particle_Matching_Lifetime,
    Position_Based,
    Cycle_With_Time,
    Ping_Pong_With_Time,
    Velocity_Based
};
FUMO_ENUM_NAMES(Particle_Initial_Temperature_Type, Uniform_Temperature, Random_Per_Particle,
                Per_Particle_Matching_Size, Per_Particle_Matching_Lifetime, Position_Based, Cycle_With_Time,
                Ping_Pong_With_Time, Velocity_Based)

enum class Capture_Type : uint8_t {
    // Twenty-seven members, 0 to 26. Names shared with Render_Layer have other values: Depth is 9
    // here and 17 there, and Albedo is 15 here and 16 there.
    Render_Viewport,
    Render_All,
    Smoke,
    Emissive_Scattering,
    Emissive,
    Scattering,
    Direct_Light,
    Ambient_Light,
    Alpha,
    Depth,
    Motion_Vector,
    Sixpoint_TLR,
    Sixpoint_BBF,
    Sixpoint_Normal_Map,
    Gradient_Normal_Map,
    Albedo,
    Smoke_Mask,
    Flames_Mask,
    Temperature,
    Shapes_All,
    Shapes_Direct_Light,
    Shapes_Ambient_Light,
    Shapes_Emissive,
    Shapes_Scattering,
    Shapes_Emissive_Scattering,
    Shapes_Shadow_RGB,
    Shapes_Alpha
};
FUMO_ENUM_NAMES(Capture_Type, Render_Viewport, Render_All, Smoke, Emissive_Scattering, Emissive, Scattering,
                Direct_Light, Ambient_Light, Alpha, Depth, Motion_Vector, Sixpoint_TLR, Sixpoint_BBF,
                Sixpoint_Normal_Map, Gradient_Normal_Map, Albedo, Smoke_Mask, Flames_Mask, Temperature,
                Shapes_All, Shapes_Direct_Light, Shapes_Ambient_Light, Shapes_Emissive, Shapes_Scattering,
                Shapes_Emissive_Scattering, Shapes_Shadow_RGB, Shapes_Alpha)

enum class Emissive_Alpha_Mode : uint8_t { None, Black_To_Alpha, Luminance };
FUMO_ENUM_NAMES(Emissive_Alpha_Mode, None, Black_To_Alpha, Luminance)

enum class Shape_Rendering_Mode : uint8_t { Ignore, Regular_lit, Regular_unlit, Regular_black, Holdout };
FUMO_ENUM_NAMES(Shape_Rendering_Mode, Ignore, Regular_lit, Regular_unlit, Regular_black, Holdout)

enum class Shape_Masking_Mode : uint8_t { No_masking, Mask_RGB, Mask_RGBA };
FUMO_ENUM_NAMES(Shape_Masking_Mode, No_masking, Mask_RGB, Mask_RGBA)

enum class Vector_Grid_Vis_Mode : uint8_t { _3D_Grid, _2D_Grid };
// The leading underscore is needed because an identifier cannot begin with a digit.
FUMO_ENUM_NAMES(Vector_Grid_Vis_Mode, _3D_Grid, _2D_Grid)

enum class Vector_Grid_Vis_Arrow_Type : uint8_t { Arrow, Line };
FUMO_ENUM_NAMES(Vector_Grid_Vis_Arrow_Type, Arrow, Line)

enum class Vector_Grid_Vis_Axis : uint8_t { X, Y, Z };
FUMO_ENUM_NAMES(Vector_Grid_Vis_Axis, X, Y, Z)

enum class Vector_Grid_Vis_Arrow_Color : uint8_t { Mono, RGB, Heatmap };
FUMO_ENUM_NAMES(Vector_Grid_Vis_Arrow_Color, Mono, RGB, Heatmap)

enum class Draw_Mode : uint8_t { Raytracer, Preview, Debug, No_Render };
// Raytracer is the zero default and No_Render is 3.
FUMO_ENUM_NAMES(Draw_Mode, Raytracer, Preview, Debug, No_Render)

enum class Projection_Iteration_Type : uint8_t { Corner, Vertex };
FUMO_ENUM_NAMES(Projection_Iteration_Type, Corner, Vertex)

enum class Master_Scale : uint8_t { X_0_0001, X_0_001, X_0_01, X_0_1, X_1, X_10, X_100, X_1000, X_10000 };
// Nine members, with X_1 at value 4. Each name is ten times the one before it, so the value is 4
// plus the power of ten: X_1000 is 7.
FUMO_ENUM_NAMES(Master_Scale, X_0_0001, X_0_001, X_0_01, X_0_1, X_1, X_10, X_100, X_1000, X_10000)

enum class Model_Mask_Mode : uint8_t { Meshes, Bones };
FUMO_ENUM_NAMES(Model_Mask_Mode, Meshes, Bones)

enum class VDB_Grid_Class : uint8_t { Unknown, Level_Set, Fog_Volume, Staggered };
FUMO_ENUM_NAMES(VDB_Grid_Class, Unknown, Level_Set, Fog_Volume, Staggered)

enum class CoordinateSystem : uint8_t { Y_Up_Left_Handed, Y_Up_Right_Handed, Z_Up_Left_Handed, Z_Up_Right_Handed };
// The value is 2 * (Z up) + (right-handed): Y_Up_Left_Handed is 0 and Z_Up_Right_Handed is 3.
FUMO_ENUM_NAMES(CoordinateSystem, Y_Up_Left_Handed, Y_Up_Right_Handed, Z_Up_Left_Handed, Z_Up_Right_Handed)

enum class Length_Units : uint8_t { Millimeters, Centimeters, Inches, Feet, Meters };
// The members are in ascending order of unit length, from Millimeters at 0 to Meters at 4.
FUMO_ENUM_NAMES(Length_Units, Millimeters, Centimeters, Inches, Feet, Meters)

}  // namespace fumorant_simulator
