// The home screen's feed reader on arbitrary documents from the feed site: malformed
// input adds nothing for its element and never stops the program.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tessel/home_screen/home_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessel_home_screen;
    Context ctx;
    add_feed_items(&ctx, std::string_view(reinterpret_cast<const char*>(data), size));
    for (const Item& item : ctx.items)
        if (item.kind != Item_Kind::Video) std::abort();
    return 0;
}
