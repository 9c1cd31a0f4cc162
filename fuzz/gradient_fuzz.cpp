// Colour gradients from their two stored forms: the Base64 text, and node data (a key,
// normally "color_gradient", then the gradient's object). Whatever loads is sampled as
// the gradient's image export samples it.

#include <string_view>

#include "binser/binser.h"
#include "color_gradient/color_gradient.h"
#include "color_gradient/serialize.h"
#include "runtime/context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    color_gradient::Color_Gradient from_text;
    if (color_gradient::from_string(from_text, std::string_view(reinterpret_cast<const char*>(data), size)))
        color_gradient::to_image_data(from_text);

    color_gradient::Color_Gradient from_node;
    binser::Reader reader = binser::make_memory_reader({data, size});
    binser::read_value(reader);
    if (color_gradient::load_color_gradient(reader, from_node)) color_gradient::to_image_data(from_node);
    runtime::temp_allocator().free_all();
    return 0;
}
