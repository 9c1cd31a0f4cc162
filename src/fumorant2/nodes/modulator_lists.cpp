/*
 * Builds three lists of node type ids at compile time, each made of the same seven modulators
 * followed by its own extra types. It publishes them as spans through
 * init_modulator_and_color_lists. The spans view static constant arrays, so once set they stay
 * valid for the life of the program.
 */
#include "fumorant2/nodes/modulator_lists.h"

#include <array>

namespace fumorant2 {

using graph::Type_Id;
using graph::type_id_from_name;

// Empty until init_modulator_and_color_lists runs, so any lookup made before then finds no
// compatible type.
std::span<const Type_Id> modulator_node_types;
std::span<const Type_Id> color_compatible_node_types;
std::span<const Type_Id> color_gradient_compatible_node_types;

namespace {

// Copies a and then b into one array; joining 7 entries with 1 gives 8, with the entries of b at
// indices 7 onward.
template <size_t N, size_t M>
constexpr std::array<Type_Id, N + M> concat(const std::array<Type_Id, N>& a, const std::array<Type_Id, M>& b) {
    std::array<Type_Id, N + M> joined{};
    for (size_t i = 0; i < N; ++i) joined[i] = a[i];
    for (size_t i = 0; i < M; ++i) joined[N + i] = b[i];
    return joined;
}

// The seven modulators every list starts with; MIDI comes last in each.
constexpr std::array<Type_Id, 7> plain_modulators = {
    type_id_from_name("Node_Constant"), type_id_from_name("Node_Oscillator"), type_id_from_name("Node_Adsr"),
    type_id_from_name("Node_Cycle"),    type_id_from_name("Node_Combine"),    type_id_from_name("Node_Math"),
    type_id_from_name("Node_Time_Shift"),
};
// Eight entries: the seven plain modulators followed by MIDI.
constexpr auto modulators = concat(plain_modulators, std::array{type_id_from_name("Node_Midi")});
// Ten entries, with the two colour types placed before MIDI.
constexpr auto color_compatible =
    concat(plain_modulators, std::array{type_id_from_name("Node_Color"), type_id_from_name("Node_Color_Selector"),
                                        type_id_from_name("Node_Midi")});
// Ten entries, with the colour and gradient types placed before MIDI.
constexpr auto color_gradient_compatible =
    concat(plain_modulators, std::array{type_id_from_name("Node_Color"), type_id_from_name("Node_Color_Gradient"),
                                        type_id_from_name("Node_Midi")});

}  // namespace

// Each span points at a static array, so calling this again only reassigns the same views.
void init_modulator_and_color_lists() {
    modulator_node_types = modulators;
    color_compatible_node_types = color_compatible;
    color_gradient_compatible_node_types = color_gradient_compatible;
}

}  // namespace fumorant2
