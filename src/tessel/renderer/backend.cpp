// Back-end selection and the "null" back end, which accepts everything and draws nothing.

#include "tessel/renderer/backend.h"

#include "runtime/log.h"

namespace tessel_renderer {

namespace {

// Any two distinct non-null addresses do.
char null_context_placeholder;
// Texture creation hands out this one address for every texture; destroy and update ignore it.
char null_texture_placeholder;

// init succeeds with a placeholder context that every other procedure ignores.
Backend_Init_Result null_init(const Backend_Options&) { return {&null_context_placeholder, true}; }
void null_fini(void*) {}
bool null_begin(void*, const float[4], const uint32_t[2], bool) { return true; }
// end always returns true, so the main loop keeps running.
bool null_end(void*, Draw_List*) { return true; }
Texture_Result null_texture_create(void*, const Image&, Texture_Filter, Texture_Wrap, std::string_view,
                                   const std::source_location&) {
    return {reinterpret_cast<Texture*>(&null_texture_placeholder), true};
}
void null_texture_destroy(void*, Texture*) {}
void null_texture_update(void*, Texture*, const Image&) {}
// References succeed with TEXTURE_NONE, so textured primitives draw with their colour unchanged.
Texture_Id_Result null_texture_reference(void*, Texture*) { return {TEXTURE_NONE, true}; }
uint64_t null_texture_handle(void*, Texture*) { return 0; }
Texture_Id_Result null_texture_link(void*, uint64_t) { return {TEXTURE_NONE, true}; }

}  // namespace

const Backend null_backend = {
    .name = "null",
    .init = null_init,
    .fini = null_fini,
    .begin = null_begin,
    .end = null_end,
    .texture_create = null_texture_create,
    .texture_destroy = null_texture_destroy,
    .texture_update = null_texture_update,
    .texture_reference = null_texture_reference,
    .texture_handle = null_texture_handle,
    .texture_link = null_texture_link,
};

// Tables are tried in the order given, and the first match wins.
const Backend* find_backend(std::string_view name, std::span<const Backend* const> tables) {
    for (const Backend* table : tables) {
        // Only the table named exactly by the prefix matches by prefix, so "rendra-x" finds it;
        // every other table needs the exact name.
        bool by_prefix = table->name == RENDRA_BACKEND_PREFIX;
        if (by_prefix ? name.starts_with(table->name) : name == table->name) return table;
    }
    runtime::log_error("Unknown renderer backend: {}", name);
    return nullptr;
}

}  // namespace tessel_renderer
