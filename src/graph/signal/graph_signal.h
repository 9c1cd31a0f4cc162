#pragma once
// Listeners for the events of a graph or subgraph: whoever owns a dispatcher defines its
// event ids and data; listeners subscribe a procedure with their own user data.
//
//   graph_signal::subscribe(ctx.signal_ctx, on_event, this);
//   graph_signal::emit(ctx.signal_ctx, 2, node);     // newest subscriber first
//   graph_signal::unsubscribe(ctx.signal_ctx, on_event, this);

#include <cstdint>
#include <vector>

namespace graph_signal {

struct Context;

using Handler_Func = void (*)(Context* ctx, int64_t event_id, void* event_data, void* udata);

struct Handler {
    Handler_Func func = nullptr;
    void* udata = nullptr;
    bool operator==(const Handler&) const = default;
};

struct Context {
    std::vector<Handler> handlers;  // in subscription order
};

void subscribe(Context& ctx, Handler_Func func, void* udata);

// Removes the most recently subscribed handler with that procedure and user data. Having
// none is a programming error that stops the program ("Failed to find handler").
void unsubscribe(Context& ctx, Handler_Func func, void* udata);

// Calls the handlers from the most recently subscribed to the first. A handler may
// subscribe or unsubscribe during the call: a handler removed before its turn is not
// called, and one added during the call waits for the next event.
void emit(Context& ctx, int64_t event_id, void* event_data);

}  // namespace graph_signal
