// The timeline's reader of copied keys on arbitrary clipboard payloads: whatever it keeps
// must be a list copy could have made, since paste writes it straight into the curves.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tessel/graph/timeline/key_clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessel_graph_timeline;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<Copied_Key> keys = read_copied_keys(bytes);
    if (!keys.empty() && size % sizeof(Copied_Key) != 0) std::abort();
    if (keys.size() > MAX_COPIED_KEYS) std::abort();
    for (const Copied_Key& k : keys) {
        if (k.component < 0 || k.component > 3) std::abort();
        if (!std::isfinite(k.key.position)) std::abort();
        if (!(k.key.value >= 0 && k.key.value <= 1)) std::abort();
    }
    return 0;
}
