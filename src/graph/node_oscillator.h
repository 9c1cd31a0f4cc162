#pragma once
// "Mod: Oscillator": three independent waveforms (sine, saw, pulse, value noise, three
// per-cycle random shapes or a drawn curve), scaled and offset, as a modulator signal. The
// signal is a pure function of the time and the node's values.

#include <array>
#include <cstdint>

#include "curve/curve.h"
#include "graph/node.h"

namespace graph {

struct Node_Oscillator : Node {
    std::array<Waveform, 3> waveforms{};
    std::array<double, 3> frequency{};  // cycles per second
    std::array<double, 3> phase{};      // degrees
    std::array<double, 3> base{};       // percent
    std::array<double, 3> amount{};     // percent
    double attenuation = 0;             // percent, for all three
    curve::Key_Array custom_waveform_keys{};  // one cycle: positions 0..1, values 0..1
};
FUMO_DERIVED_RECORD_FIELDS(Node_Oscillator, waveforms, frequency, phase, base, amount, attenuation,
                           custom_waveform_keys)

Node_Info node_oscillator_info();

// The lattice value of the noise and random waveforms at n, in (-1, 1].
double oscillator_hash(uint32_t n);

}  // namespace graph
