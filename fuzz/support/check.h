#pragma once
// A broken promise of the code under test stops the run as a crash, which libFuzzer
// keeps as a reproducer and the replay test reports as a failure.

namespace fuzz {

inline void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace fuzz
