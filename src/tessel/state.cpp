/*
 * Looks up or creates per-id state in the context's maps. Windows and panels are made in the
 * context arena on first request and kept by pointer, while basic values are stored by value.
 */
#include "tessel/state.h"

#include "tessel/options.h"

namespace tessel {

Window* get_window_by_id(Context* ctx, uint64_t id, uint64_t window_flags) {
    if (auto it = ctx->window_state.find(id); it != ctx->window_state.end()) return it->second;
    if (window_flags & No_Create) return nullptr;
    Window* window = ctx->arena.make<Window>();
    // Each new window takes the next z index, so it sorts above every window made before it.
    ctx->top_z_index += 1;
    window->z_index = ctx->top_z_index;
    window->open = true;
    ctx->window_state.emplace(id, window);
    return window;
}

Panel* get_panel_by_id(Context* ctx, uint64_t id) {
    // try_emplace inserts only on a miss, so each id gets exactly one arena allocation.
    auto [it, made] = ctx->panel_state.try_emplace(id, nullptr);
    if (made) it->second = ctx->arena.make<Panel>();
    return it->second;
}

Basic get_state(const Context* ctx, uint64_t id, Basic fallback) {
    auto it = ctx->basic_state.find(id);
    return it == ctx->basic_state.end() ? fallback : it->second;
}

void set_state(Context* ctx, uint64_t id, Basic value) { ctx->basic_state.insert_or_assign(id, value); }

}  // namespace tessel
