/*
 * Chooses and starts a session back end by name. It falls back to the null back end when the name
 * is not offered or its init fails, and tears down whichever one was started.
 */
#include "tessel/session/session.h"

#include "runtime/log.h"

namespace tessel_session {

void init(Context* ctx, std::string_view name, std::span<const Backend* const> tables) {
    const Backend* chosen = nullptr;
    for (const Backend* table : tables)
        if (table != nullptr && table->name == name) chosen = table;

    void* instance = nullptr;
    if (chosen == nullptr || !chosen->init(ctx, &instance)) {
        runtime::log_error("Failed to initialize '{}' session. Falling back to the null session...", name);
        chosen = &null_backend;
        instance = nullptr;
        if (!chosen->init(ctx, &instance)) return;
    }
    ctx->backend = chosen;
    ctx->instance = instance;
    runtime::log_info("Using '{}' session type", chosen->name);
}

void fini(Context* ctx) {
    if (ctx->backend != nullptr) ctx->backend->fini(ctx->instance);
    ctx->backend = nullptr;
    ctx->instance = nullptr;
}

}  // namespace tessel_session
