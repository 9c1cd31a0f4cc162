/*
 * Maps the texture enumerations to OpenGL enumerants, component counts and byte sizes through
 * constant tables indexed by enumerator value. Internal formats go through internal_info, which
 * prints a message and aborts for Invalid and for any value past its table. Component counts and
 * type sizes check their ranges the same way. The other gl_* lookups index their tables directly,
 * so each table must follow its enumeration's declaration order.
 */
#include "fumorant2/simulator/texture_types.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace fumorant_simulator {

namespace {

// Writes the message to stderr and aborts; used only for enumerator values outside a table.
[[noreturn]] void stop(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

// One row per internal format: its GL enumerant and the client layout used for uploads and clears.
struct Internal_Info {
    GLenum gl;
    Pixel_Layout layout;
};

using F = Texture_Format;
using T = Texture_Type;

// Rows follow Internal_Texture_Format's declaration order one to one. The index-0 row, Invalid, is
// never returned.
constexpr std::array<Internal_Info, 24> internal_infos = {{
    {GL_NONE, {F::Invalid, T::Unsigned_Byte}},
    {GL_R8, {F::R, T::Unsigned_Byte}},
    {GL_RG8, {F::RG, T::Unsigned_Byte}},
    {GL_RGB8, {F::RGB, T::Unsigned_Byte}},
    {GL_RGBA8, {F::RGBA, T::Unsigned_Byte}},
    {GL_R8_SNORM, {F::R, T::Byte}},
    {GL_RG8_SNORM, {F::RG, T::Byte}},
    {GL_RGB8_SNORM, {F::RGB, T::Byte}},
    {GL_RGBA8_SNORM, {F::RGBA, T::Byte}},
    {GL_R16F, {F::R, T::Half_Float}},
    {GL_RG16F, {F::RG, T::Half_Float}},
    {GL_RGB16F, {F::RGB, T::Half_Float}},
    {GL_RGBA16F, {F::RGBA, T::Half_Float}},
    {GL_R16_SNORM, {F::R, T::Short}},
    {GL_RG16_SNORM, {F::RG, T::Short}},
    {GL_RGB16_SNORM, {F::RGB, T::Short}},
    {GL_RGBA16_SNORM, {F::RGBA, T::Short}},
    {GL_R32F, {F::R, T::Float}},
    {GL_RG32F, {F::RG, T::Float}},
    {GL_RGB32F, {F::RGB, T::Float}},
    {GL_RGBA32F, {F::RGBA, T::Float}},
    {GL_R8UI, {F::RI, T::Unsigned_Byte}},
    {GL_R16UI, {F::RI, T::Unsigned_Short}},
    {GL_R32UI, {F::RI, T::Unsigned_Int}},
}};

const Internal_Info& internal_info(Internal_Texture_Format internal) {
    size_t i = static_cast<size_t>(internal);
    // Rejects Invalid (0) as well as out-of-range values, so callers never see GL_NONE.
    if (i == 0 || i >= internal_infos.size()) stop("Unknown internal texture format.");
    return internal_infos[i];
}

}  // namespace

Pixel_Layout internal_format_to_format(Internal_Texture_Format internal) { return internal_info(internal).layout; }

uint32_t gl_internal_format(Internal_Texture_Format internal) { return internal_info(internal).gl; }

uint32_t format_to_components(Texture_Format format) {
    // Index 0 is Invalid and is rejected before lookup. RI and R both have one component. For
    // example, RGBA16F has layout RGBA with Half_Float, so a texel is 4 components * 2 bytes = 8
    // bytes.
    static constexpr uint32_t components[] = {0, 1, 1, 2, 3, 4};
    size_t i = static_cast<size_t>(format);
    if (i < 1 || i > 5) stop("Unknown texture format.");
    return components[i];
}

uint32_t type_to_size(Texture_Type type) {
    // Bytes per component, in Texture_Type order: the byte types take 1, the short types and
    // Half_Float take 2, and the int types and Float take 4.
    static constexpr uint32_t sizes[] = {1, 1, 2, 4, 4, 2, 2, 4};
    size_t i = static_cast<size_t>(type);
    if (i > 7) stop("Unknown texture type.");
    return sizes[i];
}

uint32_t gl_target(Texture_Target target) {
    static constexpr GLenum targets[] = {GL_TEXTURE_1D, GL_TEXTURE_1D_ARRAY, GL_TEXTURE_2D, GL_TEXTURE_2D_ARRAY,
                                         GL_TEXTURE_3D};
    // The five entries follow Texture_Target's order: 1D, 1D array, 2D, 2D array, 3D.
    return targets[static_cast<size_t>(target)];
}

uint32_t gl_wrap(Texture_Addressing_Mode mode) {
    static constexpr GLenum wraps[] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER};
    return wraps[static_cast<size_t>(mode)];
}

uint32_t gl_format(Texture_Format format) {
    // RI maps to GL_RED_INTEGER, the integer upload format, while R maps to GL_RED.
    static constexpr GLenum formats[] = {GL_NONE, GL_RED_INTEGER, GL_RED, GL_RG, GL_RGB, GL_RGBA};
    return formats[static_cast<size_t>(format)];
}

uint32_t gl_type(Texture_Type type) {
    // This order must match Texture_Type and the sizes table in type_to_size.
    static constexpr GLenum types[] = {GL_UNSIGNED_BYTE, GL_BYTE,  GL_UNSIGNED_SHORT, GL_UNSIGNED_INT,
                                       GL_INT,           GL_SHORT, GL_HALF_FLOAT,     GL_FLOAT};
    return types[static_cast<size_t>(type)];
}

}  // namespace fumorant_simulator
