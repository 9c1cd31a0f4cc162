#pragma once
// Standard Base64 (RFC 4648: "A"-"Z", "a"-"z", "0"-"9", "+", "/", "=" padding, no line
// breaks). Decoding stays with its callers: how strict it must be differs between them.

#include <cstdint>
#include <span>
#include <string>

namespace runtime {

std::string base64_encode(std::span<const uint8_t> bytes);

// The 6-bit value of an alphabet character; -1 for any other character (padding included).
int base64_value(char c);

}  // namespace runtime
