#pragma once
// "Mod: ADSR": an attack-decay-sustain-release envelope gated by its "active" switch.

#include <array>
#include <cstdint>

#include "graph/node.h"

namespace graph {

enum class Node_Adsr_State : int64_t { None, Attack, Decay, Sustain, Release };
FUMO_ENUM_NAMES(Node_Adsr_State, None, Attack, Decay, Sustain, Release)

struct Node_Adsr : Node {
    bool prev_active = false;  // the gate at the previous update
    double value = 0;          // envelope level, 0..1
    double elapsed = 0;        // seconds in the current stage
    Node_Adsr_State state = Node_Adsr_State::None;
    bool active = false;
    double release_value = 0;  // level when the release started
    std::array<double, 3> base{};
    std::array<double, 3> amount{};
    double attack = 0;
    double decay = 0;
    double sustain = 0;
    double release = 0;
    std::array<double, 3> slopes{};  // of attack, decay and release
};
FUMO_DERIVED_RECORD_FIELDS(Node_Adsr, prev_active, value, elapsed, state, active, release_value, base, amount, attack,
                           decay, sustain, release, slopes)

Node_Info node_adsr_info();

}  // namespace graph
