#pragma once
// The inspector rows of four generic node types: the ADSR envelope with a playhead, the
// MIDI node's warning while MIDI is off and its learn buttons, the colour selector's
// output colour and input gradient, and the gradient node's file row.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fumorant2/ui/param_tag.h"
#include "graph/node_adsr.h"

namespace fumorant2 {

std::span<const Node_Tag_Row> generic_tag_rows();

inline constexpr size_t ENVELOPE_SAMPLES = 512;
inline constexpr double ENVELOPE_SUSTAIN_HOLD = 0.5;  // seconds the preview holds the sustain level

struct Envelope_Preview {
    double span = 0;  // seconds across the graph
    std::vector<double> samples;  // 2 level - 1, ready for the line graph
};
// The envelope from attack through a held sustain to the end of the release, over at least
// three seconds.
Envelope_Preview adsr_envelope_preview(const graph::Node_Adsr& adsr);

// Seconds from the envelope's start to where the node is now; none while it is idle.
std::optional<double> adsr_playhead(const graph::Node_Adsr& adsr);

// Red | green << 8 | blue << 16 | alpha << 24, each component of 0..1 scaled to a byte
// after clamping, so that values outside 0..1 do not wrap into another colour.
uint32_t pack_swatch_color(const std::array<double, 4>& color);

}  // namespace fumorant2
