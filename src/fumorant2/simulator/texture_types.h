/*
 * Declares the texture target, addressing, client format, component type, internal format and
 * sampler enumerations, the Pixel_Layout pair, and the lookups into OpenGL enumerants. Each
 * enumerator's value is used directly as a table index in texture_types.cpp, so reordering or
 * inserting members here needs the matching tables changed too.
 */
#pragma once
// The texture enumerations of the simulator and their OpenGL equivalents.

#include <cstdint>

#include "binser/names.h"

namespace fumorant_simulator {

// Five members, matching the five-entry table in gl_target.
enum class Texture_Target : uint8_t { Texture_1D, Texture_1D_Array, Texture_2D, Texture_2D_Array, Texture_3D };
FUMO_ENUM_NAMES(Texture_Target, Texture_1D, Texture_1D_Array, Texture_2D, Texture_2D_Array, Texture_3D)

enum class Texture_Addressing_Mode : uint8_t { Wrap, Mirrored, Clamp, Border };
FUMO_ENUM_NAMES(Texture_Addressing_Mode, Wrap, Mirrored, Clamp, Border)

enum class Texture_Format : uint8_t { Invalid, RI, R, RG, RGB, RGBA };
// RI is the single-channel integer layout (GL_RED_INTEGER); R is the normalized or float one
// (GL_RED).
FUMO_ENUM_NAMES(Texture_Format, Invalid, RI, R, RG, RGB, RGBA)

enum class Texture_Type : uint8_t { Unsigned_Byte, Byte, Unsigned_Short, Unsigned_Int, Int, Short, Half_Float, Float };
FUMO_ENUM_NAMES(Texture_Type, Unsigned_Byte, Byte, Unsigned_Short, Unsigned_Int, Int, Short, Half_Float, Float)

enum class Internal_Texture_Format : uint8_t {
    // internal_infos has exactly one row per member in this order; Invalid is rejected at lookup.
    Invalid, R8, RG8, RGB8, RGBA8, R8_SNORM, RG8_SNORM, RGB8_SNORM, RGBA8_SNORM, R16F, RG16F, RGB16F, RGBA16F,
    R16_SNORM, RG16_SNORM, RGB16_SNORM, RGBA16_SNORM, R32F, RG32F, RGB32F, RGBA32F, R8UI, R16UI, R32UI
};
FUMO_ENUM_NAMES(Internal_Texture_Format, Invalid, R8, RG8, RGB8, RGBA8, R8_SNORM, RG8_SNORM, RGB8_SNORM,
                RGBA8_SNORM, R16F, RG16F, RGB16F, RGBA16F, R16_SNORM, RG16_SNORM, RGB16_SNORM, RGBA16_SNORM, R32F,
                RG32F, RGB32F, RGBA32F, R8UI, R16UI, R32UI)

enum class Sampler_Mode : uint8_t {
    // Sampler modes pair an addressing mode with nearest or linear filtering, after None. The
    // order gives value = 1 + 2 * addressing + (linear ? 1 : 0), so Clamp (2) with linear
    // filtering is 6, Clamp_Linear.
    None, Wrap_Nearest, Wrap_Linear, Mirrored_Nearest, Mirrored_Linear, Clamp_Nearest, Clamp_Linear,
    Border_Nearest, Border_Linear
};
FUMO_ENUM_NAMES(Sampler_Mode, None, Wrap_Nearest, Wrap_Linear, Mirrored_Nearest, Mirrored_Linear, Clamp_Nearest,
                Clamp_Linear, Border_Nearest, Border_Linear)
inline constexpr int sampler_mode_count = 9;

// The client format and type pair for an internal format. Its defaults equal the Invalid row of
// internal_infos.
struct Pixel_Layout {
    Texture_Format format = Texture_Format::Invalid;
    Texture_Type type = Texture_Type::Unsigned_Byte;
};

// The pixel format and type that uploads and clears of an internal format use.
Pixel_Layout internal_format_to_format(Internal_Texture_Format internal);
// Stop the program on a value outside the enumeration: a programming error.
uint32_t format_to_components(Texture_Format format);
uint32_t type_to_size(Texture_Type type);

// GL enumerants.
uint32_t gl_target(Texture_Target target);
uint32_t gl_wrap(Texture_Addressing_Mode mode);
uint32_t gl_format(Texture_Format format);
uint32_t gl_type(Texture_Type type);
uint32_t gl_internal_format(Internal_Texture_Format internal);

}  // namespace fumorant_simulator
