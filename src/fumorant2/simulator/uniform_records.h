#pragma once
// Uploading a uniform record field by field: every field of a record with a field table
// (FUMO_RECORD_FIELDS) becomes the uniform named prefix + field name, through the setter
// its type calls for: floats and their 2-, 3- and 4-vectors, signed integers and
// enumerations, unsigned integers and bit sets, bools, 4 x 4 float matrices (flat, or as
// four columns of four). The record
// setters of the advection, collider, ray-march and post-processing records are built on
// this, so the names the shaders see are the record's own.

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "binser/names.h"
#include "fumorant2/simulator/dispatch.h"

namespace fumorant_simulator {

template <typename T>
inline constexpr bool uniform_field_type_v =
    std::is_same_v<T, float> || std::is_same_v<T, std::array<float, 2>> || std::is_same_v<T, std::array<float, 3>> ||
    std::is_same_v<T, std::array<float, 4>> || std::is_same_v<T, std::array<float, 16>> ||
    std::is_same_v<T, std::array<std::array<float, 4>, 4>> ||
    std::is_same_v<T, int32_t> || std::is_same_v<T, std::array<int32_t, 2>> ||
    std::is_same_v<T, std::array<int32_t, 3>> || std::is_same_v<T, std::array<int32_t, 4>> ||
    std::is_same_v<T, uint32_t> || std::is_same_v<T, std::array<uint32_t, 3>> ||
    std::is_same_v<T, std::array<uint32_t, 4>> || std::is_same_v<T, bool> || std::is_enum_v<T>;

template <typename T>
void set_uniform_value(Context& ctx, Program_Type type, std::string_view name, const T& v) {
    static_assert(uniform_field_type_v<T>, "no uniform setter for this field type");
    if constexpr (std::is_same_v<T, float>) set_uniform_f32(ctx, type, name, v);
    else if constexpr (std::is_same_v<T, std::array<float, 2>>) set_uniform_f32x2(ctx, type, name, v);
    else if constexpr (std::is_same_v<T, std::array<float, 3>>) set_uniform_f32x3(ctx, type, name, v);
    else if constexpr (std::is_same_v<T, std::array<float, 4>>) set_uniform_f32x4(ctx, type, name, v);
    else if constexpr (std::is_same_v<T, std::array<float, 16>>) set_uniform_f32x4x4(ctx, type, name, v);
    else if constexpr (std::is_same_v<T, std::array<std::array<float, 4>, 4>>)
        set_uniform_f32x4x4(ctx, type, name, std::bit_cast<std::array<float, 16>>(v));
    else if constexpr (std::is_same_v<T, int32_t>) set_uniform_i32(ctx, type, name, v);
    else if constexpr (std::is_same_v<T, std::array<int32_t, 2>>) set_uniform_i32x2(ctx, type, name, v);
    else if constexpr (std::is_same_v<T, std::array<int32_t, 3>>) set_uniform_i32x3(ctx, type, name, v);
    else if constexpr (std::is_same_v<T, std::array<int32_t, 4>>) set_uniform_i32x4(ctx, type, name, v);
    else if constexpr (std::is_same_v<T, uint32_t>) set_uniform_u32(ctx, type, name, v);
    else if constexpr (std::is_same_v<T, std::array<uint32_t, 3>>) set_uniform_u32x3(ctx, type, name, v);
    else if constexpr (std::is_same_v<T, std::array<uint32_t, 4>>) set_uniform_u32x4(ctx, type, name, v);
    else if constexpr (std::is_same_v<T, bool>) set_uniform_bool(ctx, type, name, v);
    else set_uniform_i32(ctx, type, name, int32_t(v));
}

// Sets prefix + name for every field of the record in field order, except those named in
// `skip`.
template <binser::Named_Record Record>
void set_uniform_fields(Context& ctx, Program_Type type, const Record& record, std::string_view prefix,
                        std::initializer_list<std::string_view> skip = {}) {
    std::string name(prefix);
    binser::for_each_field(record, [&](std::string_view field, const auto& value) {
        for (std::string_view s : skip)
            if (s == field) return;
        name.resize(prefix.size());
        name += field;
        set_uniform_value(ctx, type, name, value);
    });
}

}  // namespace fumorant_simulator
