#pragma once
// The setup hash: once per frame the setup records and the project time are reduced to
// one 64-bit FNV-1 hash, and a scene whose hash has not changed over the last two frames
// is not simulated or rendered again.
//
// The walk follows the records' field tables, so a field added to a record takes part
// without further code; a field tagged "no_hash" (FUMO_FIELD_TAG) is left out. Only the
// bytes of values are fed, never alignment gaps, pointers or list capacities.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "binser/names.h"
#include "runtime/log.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/model_records.h"

namespace fumorant2 {

inline constexpr uint64_t fnv1_offset_basis = 0xCBF29CE484222325ull;
inline constexpr uint64_t fnv1_prime = 0x100000001B3ull;
// What a null pointer multiplies the hash by; no byte is fed for it.
inline constexpr uint64_t fnv1_null_multiplier = 0x1EFAC7090AEF4A21ull;

// FNV-1 over the bytes: multiply, then XOR each byte.
uint64_t fnv1_bytes(uint64_t h, std::span<const std::byte> bytes);

namespace detail {

template <typename T>
inline constexpr bool is_std_array_v = false;
template <typename T, size_t N>
inline constexpr bool is_std_array_v<std::array<T, N>> = true;
template <typename T>
inline constexpr bool is_vector_v = false;
template <typename T>
inline constexpr bool is_vector_v<std::vector<T>> = true;
template <typename T>
inline constexpr bool is_variant_v = false;
template <typename... T>
inline constexpr bool is_variant_v<std::variant<T...>> = true;

template <typename T>
inline constexpr bool is_scalar_v = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <typename T>
void hash_walk(uint64_t& h, const T& value);

// Per field of the record, in table order: whether the hash leaves it out.
template <typename R>
inline constexpr auto hash_skips = [] {
    constexpr auto names = binser::record_fields<R>.apply(
        [](const auto&... field) { return std::array<std::string_view, sizeof...(field)>{field.name...}; });
    std::array<bool, names.size()> skips{};
    for (size_t i = 0; i < names.size(); ++i) skips[i] = binser::field_tag<R>(names[i]) == "no_hash";
    return skips;
}();

template <typename R>
void hash_fields(uint64_t& h, const R& record) {
    size_t index = 0;
    binser::record_fields<R>.apply([&](const auto&... field) {
        ((hash_skips<R>[index++] ? void() : hash_walk(h, record.*(field.member))), ...);
    });
}

template <typename T>
void hash_walk(uint64_t& h, const T& value) {
    if constexpr (is_scalar_v<T>) {
        h = fnv1_bytes(h, std::as_bytes(std::span(&value, 1)));
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
        // Packed bits have no bytes of their own: each element is fed as a bool.
        for (const bool element : value) hash_walk(h, element);
    } else if constexpr (std::is_same_v<T, std::string>) {
        h = fnv1_bytes(h, std::as_bytes(std::span(value.data(), value.size())));
    } else if constexpr (is_std_array_v<T> || is_vector_v<T>) {
        // Arrays of scalars have no gaps between elements: one run of bytes.
        if constexpr (is_scalar_v<typename T::value_type>)
            h = fnv1_bytes(h, std::as_bytes(std::span(value.data(), value.size())));
        else
            for (const auto& element : value) hash_walk(h, element);
    } else if constexpr (std::is_pointer_v<T>) {
        // A record only declared here (its owner defines it elsewhere) cannot be walked.
        if (value == nullptr)
            h *= fnv1_null_multiplier;
        else if constexpr (requires { sizeof(*value); })
            hash_walk(h, *value);
        else
            runtime::log_error("Unhandled type: pointer to an undefined record");
    } else if constexpr (is_variant_v<T>) {
        std::visit([&](const auto& alternative) { hash_walk(h, alternative); }, value);
    } else if constexpr (binser::Named_Record<T>) {
        hash_fields(h, value);
    } else {
        static_assert(sizeof(T) == 0, "Unhandled type: give the record a field table or tag the field \"no_hash\"");
    }
}

}  // namespace detail

// Feeds the value to the running hash `h` and gives the new hash.
template <typename T>
uint64_t hash_value(uint64_t h, const T& value) {
    detail::hash_walk(h, value);
    return h;
}

// Feeds the value to the simulator context's running hash (hashes[0]).
template <typename T>
void simulator_hash_update_with_type_info(fumorant_simulator::Context& ctx, const T& value) {
    ctx.hashes[0] = hash_value(ctx.hashes[0], value);
}

// The setup records (the simulation, shading and GPU particle contexts) and the project
// time folded into `h`. The frame parity (`frame_oddness`, also copied into the
// post-process and ray-march uniforms) counts as 0, so alternating frames do not look like
// changes; the records are as before on return.
uint64_t setup_records_hash(uint64_t h, fumorant_simulator::Simulation_Context& sim,
                            const fumorant_simulator::Shading_Context& shading,
                            const fumorant_simulator::GPU_Particles_Context& particles, double project_time);

// The hashes of the two frames before this one, read when the frame's hash starts.
struct Setup_Hash_History {
    uint64_t previous = 0;
    uint64_t before_previous = 0;
};

// Starts the frame's hash: remembers the last two final hashes and resets the running
// hash to the offset basis. Call before the setup.
Setup_Hash_History setup_hash_begin(fumorant_simulator::Context& ctx);

// After the setup: folds the records and the project time into the running hash, which
// becomes the frame's final hash.
void setup_hash_finish(fumorant_simulator::Context& ctx, double project_time);

// The draw mode for the simulation frame: No_Render when the final hash equals both
// earlier ones or when there is no viewport to draw into, else `wanted`.
fumorant_simulator::Draw_Mode setup_hash_draw_mode(const fumorant_simulator::Context& ctx, Setup_Hash_History history,
                                                   fumorant_simulator::Draw_Mode wanted, bool has_viewport);

}  // namespace fumorant2
