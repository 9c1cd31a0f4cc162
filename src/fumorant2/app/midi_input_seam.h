#pragma once
// MIDI input through PortMidi for the MIDI nodes: the frame's step polls the chosen port
// while MIDI support is on, and the Preferences list the input ports found.

namespace fumorant2 {

struct App;

void install_midi_input(App& app);

}  // namespace fumorant2
