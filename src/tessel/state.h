#pragma once
// What widgets remember between frames, keyed by widget id: windows, panels, small values
// and state objects. Entries live as long as the context, at fixed addresses, so widgets
// may keep pointers to them across frames.

#include <cstdint>
#include <string>

#include "runtime/log.h"
#include "tessel/context.h"

namespace tessel {

// The window of the id. A new one (not with No_Create, which gives nullptr) is open and on
// top of every earlier window.
Window* get_window_by_id(Context* ctx, uint64_t id, uint64_t window_flags);
// The panel of the id, made zeroed on first use.
Panel* get_panel_by_id(Context* ctx, uint64_t id);

// The stored value, or `fallback` when the id has none; stores nothing.
Basic get_state(const Context* ctx, uint64_t id, Basic fallback);
void set_state(Context* ctx, uint64_t id, Basic value);

// The state object of the id, made value-initialised on first use. `finalizer`, when
// given, is registered once, with the new object, and runs at teardown. A value of another
// kind under the id means two widgets share it: that stops the program.
template <typename T>
T* get_state_object_by_id(Context* ctx, uint64_t id, Finalizer_Proc finalizer = nullptr) {
    Basic stored = get_state(ctx, id, Basic{static_cast<void*>(nullptr)});
    void** pointer = std::get_if<void*>(&stored);
    if (pointer == nullptr)
        runtime::fatal_stop("The state of widget " + std::to_string(id) + " is not a state object");
    if (*pointer != nullptr) return static_cast<T*>(*pointer);
    T* object = ctx->arena.make<T>();
    set_state(ctx, id, Basic{static_cast<void*>(object)});
    if (finalizer != nullptr) ctx->finalizers.push_back({finalizer, object});
    return object;
}

}  // namespace tessel
