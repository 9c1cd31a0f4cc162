// The clipboard reader on arbitrary system-clipboard text: marked payloads with broken or
// short base64, and plain text. The type read alone must agree with the full read, and
// text must come back whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tessel/clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const tessel::Clipboard_Value value = tessel::clipboard_value_of(text);
    if (tessel::clipboard_type_of(text) != value.type_id) std::abort();
    if (value.type_id == tessel::CLIPBOARD_TEXT_TYPE && value.bytes != text) std::abort();
    return 0;
}
