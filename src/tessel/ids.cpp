/*
 * Turns labels, pointers and integers into widget ids by hashing them from the seed at the top of
 * the id stack, and stores every result in last_id. The push functions also make that id the seed
 * for nested widgets, and pop_id restores the previous seed, so each push needs a matching pop.
 * Pointer ids are refused for addresses on the current stack.
 */
#include "tessel/ids.h"

#include <algorithm>
#include <functional>

#include "runtime/log.h"
#include "tessel/context.h"

namespace tessel {

namespace {

// Whether ptr lies in the stack between this frame and the outermost procedure's.
[[gnu::noinline]] bool points_into_stack(const Context* ctx, const void* ptr) {
    // Without a recorded stack base, no pointer is treated as a stack pointer.
    if (ctx->stack_base_ptr == nullptr) return false;
    // The address of a volatile local marks the current stack depth, and noinline gives this
    // function its own frame below the caller's.
    volatile char here = 0;
    const void* local = const_cast<const char*>(&here);
    std::less_equal<const void*> le;
    // Ordering the bounds with std::less works whichever way the stack grows, and it gives a total
    // order even for unrelated pointers.
    const void* low = std::min(local, ctx->stack_base_ptr, std::less<const void*>());
    const void* high = std::max(local, ctx->stack_base_ptr, std::less<const void*>());
    return le(low, ptr) && le(ptr, high);
}

uint64_t pointer_id(Context* ctx, const void* ptr, std::string_view operation) {
    if (points_into_stack(ctx, ptr))
        runtime::fatal_stop(std::string("Tried to use stack pointer with ") + std::string(operation) + "()");
    // The address is hashed as eight bytes, so the same object under the same seed gives the same
    // id every frame.
    ctx->last_id = hash_u64(id_seed(ctx), uint64_t(reinterpret_cast<uintptr_t>(ptr)));
    return ctx->last_id;
}

}  // namespace

uint64_t id_seed(const Context* ctx) { return ctx->id_stack.empty() ? FNV_OFFSET_BASIS : ctx->id_stack.back(); }

uint64_t get_id(Context* ctx, std::string_view label) {
    ctx->last_id = hash_label(id_seed(ctx), label);
    return ctx->last_id;
}

uint64_t push_id_raw(Context* ctx, std::string_view label) {
    uint64_t id = get_id(ctx, label);
    ctx->id_stack.push_back(id);
    return id;
}

uint64_t get_id_ptr(Context* ctx, const void* ptr) { return pointer_id(ctx, ptr, "get_id_ptr"); }

uint64_t push_id_ptr(Context* ctx, const void* ptr) {
    uint64_t id = pointer_id(ctx, ptr, "push_id_ptr");
    ctx->id_stack.push_back(id);
    return id;
}

uint64_t push_id_int(Context* ctx, int64_t value) {
    ctx->last_id = hash_u64(id_seed(ctx), uint64_t(value));
    ctx->id_stack.push_back(ctx->last_id);
    return ctx->last_id;
}

void pop_id(Context* ctx) { ctx->id_stack.pop_back(); }

std::string_view label_display_text(std::string_view label) {
    size_t at = label.rfind("##");
    if (at == std::string_view::npos) return label;
    // Example: in "Name###id" the last "##" starts at 5, and the '#' before it moves the cut to 4,
    // giving "Name".
    if (at > 0 && label[at - 1] == '#') --at;
    return label.substr(0, at);
}

}  // namespace tessel
