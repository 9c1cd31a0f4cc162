#include "tessel/clipboard.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "runtime/base64.h"
#include "tessel/context.h"

namespace tessel {

namespace {

constexpr size_t TYPE_ID_BYTES = 8;
// 16 base64 characters hold 12 bytes: enough for the type id.
constexpr size_t TYPE_ID_BASE64_CHARS = 16;

uint64_t read_type_id(std::string_view block) {
    uint64_t id = 0;
    for (size_t i = 0; i < TYPE_ID_BYTES; ++i) id |= uint64_t(uint8_t(block[i])) << (8 * i);
    return id;
}

// The decoded block of a marked text, or nothing when the text is not a typed payload.
std::optional<std::string> payload_block(std::string_view text, size_t max_chars) {
    if (!text.starts_with(CLIPBOARD_MARKER)) return std::nullopt;
    std::string block = base64_decode(text.substr(CLIPBOARD_MARKER.size(), max_chars));
    // Too short for a type id, or claiming the text type that no payload carries: the text
    // is someone's plain text and is read whole.
    if (block.size() < TYPE_ID_BYTES || read_type_id(block) == CLIPBOARD_TEXT_TYPE) return std::nullopt;
    return block;
}

std::string system_text(Context* ctx) {
    return ctx->io.get_clipboard ? ctx->io.get_clipboard(ctx->io.udata) : std::string();
}

}  // namespace

std::string base64_decode(std::string_view text) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const int value = runtime::base64_value(c);
        if (value < 0) break;
        bits = (bits << 6) | uint32_t(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xFF);
        }
    }
    return out;
}

void set_clipboard(Context* ctx, uint64_t type_id, std::span<const uint8_t> bytes) {
    if (!ctx->io.set_clipboard) return;
    if (type_id == CLIPBOARD_TEXT_TYPE) {
        ctx->io.set_clipboard(ctx->io.udata, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        return;
    }
    std::vector<uint8_t> block(TYPE_ID_BYTES + bytes.size());
    for (size_t i = 0; i < TYPE_ID_BYTES; ++i) block[i] = uint8_t(type_id >> (8 * i));
    std::copy(bytes.begin(), bytes.end(), block.begin() + TYPE_ID_BYTES);
    const std::string text = std::string(CLIPBOARD_MARKER) + runtime::base64_encode(block);
    ctx->io.set_clipboard(ctx->io.udata, text);
}

Clipboard_Value clipboard_value_of(std::string text) {
    if (std::optional<std::string> block = payload_block(text, std::string_view::npos))
        return {block->substr(TYPE_ID_BYTES), read_type_id(*block)};
    return {std::move(text), CLIPBOARD_TEXT_TYPE};
}

uint64_t clipboard_type_of(std::string_view text) {
    const std::optional<std::string> block = payload_block(text, TYPE_ID_BASE64_CHARS);
    return block ? read_type_id(*block) : CLIPBOARD_TEXT_TYPE;
}

Clipboard_Value get_clipboard(Context* ctx) { return clipboard_value_of(system_text(ctx)); }

uint64_t get_clipboard_type(Context* ctx) { return clipboard_type_of(system_text(ctx)); }

}  // namespace tessel
