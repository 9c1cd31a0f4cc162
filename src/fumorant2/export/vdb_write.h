#pragma once
// The one VDB file write an export run keeps in flight.

namespace fumorant2 {

struct Export_State;

// Waits for the VDB write in flight, if any, and releases it with the volume it reads;
// false when the write did not complete. A VDB capture calls it before building the next
// volume, the run's finish for the last one, and teardown.
bool vdb_write_collect(Export_State* state);

}  // namespace fumorant2
