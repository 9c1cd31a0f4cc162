// FGA vector-field text.

#include <string>
#include <string_view>

#include "assetry/fga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    assetry::FGA* record = nullptr;
    std::string error;
    // Only a successful parse yields a record to free; on failure nothing is released here.
    if (assetry::fga_parse(std::string_view(reinterpret_cast<const char*>(data), size), &record, &error))
        assetry::fga_free(record);
    return 0;
}
