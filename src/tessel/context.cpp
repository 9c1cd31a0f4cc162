/*
 * Creates and tears down the UI context and backs the state arena that holds windows, panels and
 * state objects. create_context copies the options' style into both the scaled and unscaled slots,
 * points the text editor and the atlas back at members of the new context, installs no-op
 * clipboard callbacks and a clock that can always be called, and starts the session last.
 * fini_context runs every finalizer before touching anything, then empties the state maps and
 * stacks that point into the arena before releasing it.
 */
#include "tessel/context.h"

#include <time.h>

#include <algorithm>
#include <cstring>

namespace tessel {

// The argument is ignored; the reading counts from an arbitrary fixed point, so only differences
// between readings mean anything.
double monotonic_now(void*) {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void* State_Arena::alloc(size_t size, size_t align) {
    // Rounds the fill level up to a multiple of `align`, which the mask needs to be a power of
    // two: offset 13 with align 8 gives (13 + 7) & ~7 = 16.
    size_t start = (offset_ + align - 1) & ~(align - 1);
    // The tail of the previous block is abandoned rather than reused, so small requests after a
    // large one still start a new block.
    if (blocks_.empty() || start + size > block_size_) {
        // A request larger than a block gets a block of its own size.
        block_size_ = std::max(BLOCK_SIZE, size + align);
        // The block's bytes start uninitialised; only the part handed out is zeroed below, which
        // keeps a large block from being written twice.
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(block_size_));
        offset_ = 0;
        start = 0;
    }
    std::byte* p = blocks_.back().get() + start;
    std::memset(p, 0, size);
    offset_ = start + size;
    return p;
}

void State_Arena::release() {
    // Objects are destroyed before their blocks are freed, newest first.
    for (auto it = destructors_.rbegin(); it != destructors_.rend(); ++it) it->destroy(it->object);
    destructors_.clear();
    blocks_.clear();
    // With both counters at zero the next alloc sees an empty block list and starts afresh.
    block_size_ = 0;
    offset_ = 0;
}

std::unique_ptr<Context> create_context(const Context_Options& options) {
    auto ctx = std::make_unique<Context>();
    ctx->style = options.style;
    ctx->default_style = options.style;
    ctx->taskpool_ctx = options.taskpool_ctx;
    ctx->vfsys_ctx = options.vfsys_ctx;
    ctx->assetry_ctx = options.assetry_ctx;
    ctx->layout_stack.reserve(64);
    // These back pointers aim into the heap object the unique_ptr owns, so they stay valid when
    // the pointer is returned and moved.
    ctx->text_edit_state.ctx = ctx.get();
    ctx->atlas.render = &ctx->renderer;
    ctx->io.set_clipboard = [](void*, std::string_view) {};
    ctx->io.get_clipboard = [](void*) { return std::string(); };
    ctx->io.drag_protection_delta = 5;
    // A clock without a `now` procedure falls back to the monotonic one, so now() never calls
    // through null.
    ctx->clock = options.clock.now != nullptr ? options.clock : Clock{monotonic_now, nullptr};
    ctx->session_ctx.vfsys_ctx = options.vfsys_ctx;
    ctx->session_ctx.assetry_ctx = options.assetry_ctx;
    tessel_session::init(&ctx->session_ctx, options.session, options.session_backends);
    return ctx;
}

void fini_context(Context* ctx) {
    // A finalizer may register another; indices keep working while the list grows.
    for (size_t i = 0; i < ctx->finalizers.size(); ++i) {
        Finalizer f = ctx->finalizers[i];
        f.fn(ctx, f.udata);
    }
    // Cleared only after the loop, so finalizers added during it also run.
    ctx->finalizers.clear();
    // The atlas's texture and framebuffers go with the renderer (tessel_atlas::atlas_fini).
    tessel_atlas::node_destroy(&ctx->atlas, &ctx->atlas.root);
    ctx->text_edit_state.undo.clear();
    ctx->text_edit_state.redo.clear();
    ctx->text_edit_state.text.clear();
    ctx->io.shortcuts = {};
    ctx->window_state.clear();
    ctx->panel_state.clear();
    ctx->basic_state.clear();
    ctx->id_stack.clear();
    ctx->window_stack.clear();
    ctx->panel_stack.clear();
    ctx->layout_stack.clear();
    ctx->clip_stack.clear();
    ctx->size_stack.clear();
    ctx->color_stack.clear();
    ctx->font_stack.clear();
    ctx->hover_window = nullptr;
    ctx->pending_hover_window = nullptr;
    ctx->scroll_target = nullptr;
    ctx->drag_scroll_target = nullptr;
    // Released after the maps and stacks, so none of them still holds a pointer into freed blocks.
    ctx->arena.release();
    ctx->io.text.clear();
    ctx->io.dropped_files.clear();
    ctx->icons = {};
}

}  // namespace tessel
