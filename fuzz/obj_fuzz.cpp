// Wavefront OBJ text through the "OBJ" reader's parser.

#include <string>
#include <string_view>

#include "assetry/obj_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    assetry::obj_free(assetry::obj_parse(std::string_view(reinterpret_cast<const char*>(data), size), error));
    return 0;
}
