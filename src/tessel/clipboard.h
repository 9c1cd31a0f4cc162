#pragma once
// One clipboard for plain text and typed values. A typed value travels as text on the
// system clipboard, a marker then the base64 of {type id, bytes}, so other programs see
// ordinary text and only a reader of the same type pastes it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/fnv1a.h"

namespace tessel {

struct Context;

// A type's id: FNV-1a-64 of a fixed type name, so it is the same in every run and every
// instance of the program.
constexpr uint64_t clipboard_type_id(std::string_view type_name) { return runtime::fnv1a_64(type_name); }
inline constexpr uint64_t CLIPBOARD_TEXT_TYPE = clipboard_type_id("text");
inline constexpr std::string_view CLIPBOARD_MARKER = "NVK681I9ZQZRTZQX";

struct Clipboard_Value {
    std::string bytes;
    uint64_t type_id = CLIPBOARD_TEXT_TYPE;
};

void set_clipboard(Context* ctx, uint64_t type_id, std::span<const uint8_t> bytes);
inline void set_clipboard_text(Context* ctx, std::string_view text) {
    set_clipboard(ctx, CLIPBOARD_TEXT_TYPE, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// A marked text too short to hold a type id, or naming the text type, is read whole as text.
Clipboard_Value get_clipboard(Context* ctx);
uint64_t get_clipboard_type(Context* ctx);

// The same readings of a clipboard text already in hand.
Clipboard_Value clipboard_value_of(std::string text);
// Decodes only as far as the type id, so asking is cheap for a large payload.
uint64_t clipboard_type_of(std::string_view text);

// Decodes up to the first character outside the alphabet; padding ends the text.
std::string base64_decode(std::string_view text);

}  // namespace tessel
