#include "graph/signal/graph_signal.h"

#include <algorithm>

#include "runtime/log.h"

namespace graph_signal {

void subscribe(Context& ctx, Handler_Func func, void* udata) { ctx.handlers.push_back({func, udata}); }

void unsubscribe(Context& ctx, Handler_Func func, void* udata) {
    const Handler wanted{func, udata};
    auto newest = std::find(ctx.handlers.rbegin(), ctx.handlers.rend(), wanted);
    if (newest == ctx.handlers.rend()) runtime::fatal_stop("Failed to find handler");
    ctx.handlers.erase(std::next(newest).base());
}

void emit(Context& ctx, int64_t event_id, void* event_data) {
    // The walk follows a snapshot, because handlers may change the list under it; before
    // each call the handler is checked to be still subscribed, so one that another handler
    // removed (and whose user data may be gone) is skipped.
    const std::vector<Handler> snapshot = ctx.handlers;
    for (auto h = snapshot.rbegin(); h != snapshot.rend(); ++h) {
        if (std::find(ctx.handlers.begin(), ctx.handlers.end(), *h) == ctx.handlers.end()) continue;
        h->func(&ctx, event_id, event_data, h->udata);
    }
}

}  // namespace graph_signal
