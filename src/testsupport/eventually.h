#pragma once
// Waiting in tests for what another thread does, bounded so that a failing test
// cannot hang the run.

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Polls until the condition holds (true) or five seconds pass (false).
inline bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

}  // namespace testsupport
