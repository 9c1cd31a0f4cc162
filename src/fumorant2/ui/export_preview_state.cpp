/*
 * Gets the export preview's state from the context's state store under a fixed id, creating it on
 * first use. A teardown callback is registered that calls release_export_preview. That function
 * can also be called directly; it frees the loaded image and both texture chains and clears the
 * key, leaving the state ready to load again.
 */
#include "fumorant2/ui/export_preview_state.h"

#include "assetry/assetry.h"
#include "tessel/ids.h"
#include "tessel/state.h"

namespace fumorant2 {

namespace {

void release_at_teardown(tessel::Context*, void* state) {
    release_export_preview(static_cast<Export_Preview_State*>(state));
}

}  // namespace

Export_Preview_State* export_preview_state(tessel::Context* ctx) {
    return tessel::get_state_object_by_id<Export_Preview_State>(ctx, tessel::get_id(ctx, "#export_preview_state"),
                                                                release_at_teardown);
}

void release_export_preview(Export_Preview_State* state) {
    // Only a loaded image is disposed. The pointer is nulled either way, so a repeated release
    // does not dispose it twice.
    if (state->loaded_image != nullptr) assetry::dispose(state->loaded_image);
    state->loaded_image = nullptr;
    for (fumorant_simulator::Texture_Swap_Chain* chain : {&state->source_texture, &state->output_texture}) {
        fumorant_simulator::delete_texture_chain(*chain);
        *chain = {};
    }
    state->image_key = 0;
}

}  // namespace fumorant2
