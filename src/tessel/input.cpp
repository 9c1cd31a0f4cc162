/*
 * Turns platform key, text and drop events into the per-frame input record, and clears that record
 * at the frame's end. A key press updates the held, pressed and repeat sets, records the modifiers
 * as they were at that moment, and feeds the key to the sequence matcher. A modifier release is
 * parked in modifiers_released so that reset_input drops it only after the frame's widgets have
 * seen the tap.
 */
#include "tessel/input.h"

#include <algorithm>
#include <cmath>

#include "tessel/context.h"

namespace tessel {

namespace {

// The matcher compares against the tail of a buffer of this many keys, so a longer sequence can
// never match.
constexpr size_t CHEAT_BUFFER_KEYS = 32;

// One code point from the front of `text`, consuming it; U+FFFD for a malformed, overlong,
// surrogate or out-of-range sequence (which consumes one byte, so decoding resumes).
char32_t decode_one(std::string_view& text) {
    const auto byte = [&](size_t i) { return uint8_t(text[i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    char32_t cp = 0, min = 0;
    // A lead byte that fits no branch (a continuation byte, or 0xF8 and above) leaves length at
    // zero and becomes U+FFFD.
    if (lead < 0x80) {
        text.remove_prefix(1);
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    }
    // A sequence cut off by the end of the text fails here, before any of its bytes past the end
    // are read.
    bool ok = length != 0 && text.size() >= length;
    for (size_t i = 1; ok && i < length; ++i) {
        ok = (byte(i) & 0xC0) == 0x80;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Example: C0 80 decodes to 0, which is below the two-byte minimum of 0x80, so this overlong
    // form is rejected; ED A0 80 decodes to 0xD800, a surrogate.
    ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    text.remove_prefix(ok ? length : 1);
    return ok ? cp : U'\uFFFD';
}

}  // namespace

std::optional<Modifier_Key> key_modifier(Key key) {
    const auto k = uint16_t(key);
    if (k < 1 || k > 8) return std::nullopt;
    // Keys 1 to 8 are the left keys, then the right keys, each in the order Ctrl, Shift, Alt,
    // Super, so both sides map to one modifier: Right_Alt (7) gives 6 % 4 = 2, which is Alt.
    return Modifier_Key((k - 1) % 4);
}

void input_key_down(Context* ctx, Key key, bool repeat) {
    Io& io = ctx->io;
    io.key_down.add(key);
    io.key_pressed.add(key);
    if (repeat) io.key_repeat.add(key);
    io.last_key_press_time = ctx->current_time;
    if (auto modifier = key_modifier(key)) {
        io.modifiers.add(*modifier);
        io.modifiers_released.remove(*modifier);  // pressed again: still held at the frame's end
    } else {
        // A modifier let go earlier in this frame stays in `modifiers` until the reset, but
        // it was no longer held when this key went down.
        Modifiers held = io.modifiers;
        held.bits &= ~io.modifiers_released.bits;
        io.pressed_key_stroke = Key_Stroke{held, key};
        io.key_strokes.push_back(io.pressed_key_stroke);
    }
    // Every key, modifiers included, enters the sequence matcher.
    input_cheat_code_key(ctx, key);
}

void input_key_up(Context* ctx, Key key) {
    Io& io = ctx->io;
    io.key_down.remove(key);
    io.key_released.add(key);
    // The modifier stays held until the frame's reset, so a quick tap is seen this frame.
    if (auto modifier = key_modifier(key)) io.modifiers_released.add(*modifier);
}

void input_text(Context* ctx, std::string_view utf8) {
    while (!utf8.empty()) ctx->io.text.push_back(decode_one(utf8));
}

void input_dropped_file(Context* ctx, std::string_view path) { ctx->io.dropped_files.emplace_back(path); }

void register_cheat_code(Context* ctx, std::span<const Key> keys, void (*fn)()) {
    ctx->io.cheat_code.sequences.push_back({{keys.begin(), keys.end()}, fn});
}

void input_cheat_code_key(Context* ctx, Key key) {
    Cheat_Code& cheat = ctx->io.cheat_code;
    // The buffer is filled with Invalid on first use, so the tail comparison always has 32 keys to
    // read.
    if (cheat.key_buffer.empty()) cheat.key_buffer.assign(CHEAT_BUFFER_KEYS, Key::Invalid);
    cheat.key_buffer.erase(cheat.key_buffer.begin());
    cheat.key_buffer.push_back(key);
    for (const Cheat_Code_Sequence& sequence : cheat.sequences) {
        const size_t n = sequence.keys.size();
        if (n > CHEAT_BUFFER_KEYS) continue;
        // Each sequence is compared with the last n keys, so it fires on the key that completes
        // it, every time it is completed; an empty sequence matches every key.
        if (std::equal(sequence.keys.begin(), sequence.keys.end(), cheat.key_buffer.end() - ptrdiff_t(n)) &&
            sequence.fn)
            sequence.fn();
    }
}

void reset_input(Context* ctx, bool full) {
    Io& io = ctx->io;
    io.mouse_pressed.clear();
    io.mouse_released.clear();
    io.mouse_delta = {};
    io.key_pressed.clear();
    io.key_released.clear();
    io.key_repeat.clear();
    io.scroll_steps = {};
    io.scroll_delta = {};
    io.text.clear();
    io.pressed_key_stroke = {};
    io.key_strokes.clear();
    io.last_mouse_pos = io.mouse_pos;
    io.dropped_files.clear();

    Global_Mouse_Click& click = io.global_mouse_click;
    // A click made ready earlier is reported as complete for exactly this frame.
    if (click._ready) {
        click.complete = true;
        click._ready = false;
    } else {
        click.complete = false;
    }

    // Modifiers released during the frame are dropped only now, after the widgets saw them held.
    io.modifiers.bits &= ~io.modifiers_released.bits;
    io.modifiers_released.clear();

    // Held modifier keys alone do not count as ongoing input; held buttons, other held keys or an
    // active widget do.
    Key_Set held_keys = io.key_down;
    for (uint16_t k = 1; k <= 8; ++k) held_keys.remove(Key(k));
    if (!io.mouse_down.empty() || !held_keys.empty() || ctx->active_id != 0) io.last_input_time = ctx->current_time;

    if (full) {
        io.mouse_down.clear();
        io.key_down.clear();
        io.modifiers.clear();
    }
}

void apply_content_scale(Style* style, const Style& default_style, double scale) {
    // Starting from the unscaled values each time keeps repeated scale changes from compounding.
    style->sizes = default_style.sizes;
    style->font_sizes = default_style.font_sizes;
    style->scale = scale;
    // Example: a size of 3 at scale 0.25 rounds to 1, and a size of 1 rounds to 0 and is raised to
    // 1; font sizes get no such floor.
    for (int32_t& size : style->sizes) size = std::max(int32_t(1), int32_t(std::round(size * scale)));
    for (int64_t& size : style->font_sizes) size = int64_t(std::round(double(size) * scale));
}

}  // namespace tessel
