#pragma once
// Widget ids: 64-bit FNV-1a hashes of what the caller passes (a label, a pointer, an
// integer), seeded by the top of the id stack. Nothing is registered: the same id in two
// frames is the same widget.
//
// Labels follow one rule: the id depends only on the bytes after the last "###", so
// "Save###save" and "Load###save" are one widget with two captions. "##" hides the rest of
// the label from display without changing the id.

#include <cstdint>
#include <string_view>

namespace tessel {

struct Context;

inline constexpr uint64_t FNV_OFFSET_BASIS = 0xcbf29ce484222325;
inline constexpr uint64_t FNV_PRIME = 0x100000001b3;

// The label's hash from `seed`, restarting from the seed after every "###".
constexpr uint64_t hash_label(uint64_t seed, std::string_view label) {
    uint64_t h = seed;
    for (size_t i = 0; i < label.size(); ++i) {
        if (i >= 3 && label[i - 3] == '#' && label[i - 2] == '#' && label[i - 1] == '#') h = seed;
        h = (h ^ uint8_t(label[i])) * FNV_PRIME;
    }
    return h;
}

// The 8 bytes of the value, least significant first.
constexpr uint64_t hash_u64(uint64_t seed, uint64_t value) {
    uint64_t h = seed;
    for (int k = 0; k < 8; ++k) h = (h ^ ((value >> (8 * k)) & 0xff)) * FNV_PRIME;
    return h;
}

// The top of the id stack, or the offset basis when it is empty.
uint64_t id_seed(const Context* ctx);

// Each stores its id in last_id.
uint64_t get_id(Context* ctx, std::string_view label);
uint64_t push_id_raw(Context* ctx, std::string_view label);
// Pointer ids are for long-lived objects: a pointer into the current stack stops the
// program, since it would give another id every frame.
uint64_t get_id_ptr(Context* ctx, const void* ptr);
uint64_t push_id_ptr(Context* ctx, const void* ptr);
// One scope per list row and the like.
uint64_t push_id_int(Context* ctx, int64_t value);
void pop_id(Context* ctx);

// The label as shown: up to the last "##" (one byte less when that is part of "###").
std::string_view label_display_text(std::string_view label);

}  // namespace tessel
