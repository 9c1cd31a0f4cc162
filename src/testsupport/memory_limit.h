#pragma once
// Runs work in a child process whose address space may grow by a given number of bytes
// beyond what the process holds at the start: a test of how much memory something takes
// that cannot bring the test process down. The child has only the calling thread, so the
// work must not wait for the process's other threads (job workers, log flushers).

#include <cstdint>
#include <functional>

namespace testsupport {

// True when the work returned true within the limit; false when it returned false, or
// an allocation past the limit ended the child.
bool runs_within_memory(uint64_t bytes, const std::function<bool()>& work);

}  // namespace testsupport
