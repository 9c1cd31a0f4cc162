/*
 * Holds the no-op dialog result handler, which ignores both arguments.
 */
#include "tessel/state_finalizers.h"

namespace tessel {

void ignore_dialog_result(void*, int64_t) {}

}  // namespace tessel
