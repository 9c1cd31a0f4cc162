// The widget gallery: one page of toolkit widgets in a real window on the platform layer,
// for peers that drive it from outside with xdotool and check the screen.
//
//   widget_gallery PAGE
//
// Prints the page's state line (for example "selected=A,C") on standard output every frame
// and quits on Ctrl+Q with exit code 0. An unknown page lists the pages and exits with 2;
// a platform that cannot start exits with 1.

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

#include "assetry/in_memory_services.h"
#include "gallery_page.h"
#include "runtime/context.h"
#include "tessel/builtin_icons.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/panel.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/window.h"
#include "tessel/sdl/init.h"
#include "tessel/sdl/step.h"

namespace widget_gallery {
namespace {

constexpr uint64_t ROOT_WINDOW_FLAGS = tessel::No_Title_Bar | tessel::No_Move | tessel::No_Close_Button |
                                       tessel::No_Shadow | tessel::No_Content_Padding;
// Between the window's edge and the page, logical pixels.
constexpr int32_t PAGE_MARGIN = 20;

struct Gallery {
    const Gallery_Page* page = nullptr;
    void* state = nullptr;
};

const Gallery_Page* find_page(std::string_view name) {
    for (const Gallery_Page* page : gallery_pages())
        if (page->name == name) return page;
    return nullptr;
}

// The page fills one window over the whole main window.
void gallery_frame(tessel_sdl::Platform_State* platform, void* user) {
    const Gallery* gallery = static_cast<const Gallery*>(user);
    tessel::Context* ctx = platform->ctx;
    if (tessel::shortcut_performed(ctx, "quit")) platform->quit = true;

    tessel::Window* root = tessel::get_window_by_id(ctx, tessel::get_id(ctx, "#gallery"), 0);
    root->z_index = -1000;
    root->rect = {0, 0, ctx->io.window_size[0], ctx->io.window_size[1]};
    std::string line;
    if (tessel::begin_window(ctx, "#gallery", root->rect, ROOT_WINDOW_FLAGS)) {
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        tessel::layout_row(ctx, fill, fill, true);
        tessel::push_cell_layout(ctx, tessel::Unit::px(PAGE_MARGIN), tessel::Unit::px(PAGE_MARGIN));
        line = gallery->page->frame(ctx, gallery->state);
        tessel::pop_layout(ctx);
        tessel::end_window(ctx);
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int run(const Gallery_Page* page) {
    assetry::In_Memory_Services services;
    if (!assetry::start_in_memory_services(&services)) {
        std::fprintf(stderr, "widget_gallery: the file system or the asset formats did not start\n");
        return 1;
    }

    Gallery gallery{page, page->create()};
    tessel_sdl::Init_Options options;
    options.taskpool_ctx = &services.pool;
    options.vfsys_ctx = &services.fs;
    options.assetry_ctx = &services.assets;
    options.title = "Widget Gallery";
    options.width = 1000;
    options.height = 700;
    options.update_proc = gallery_frame;
    options.user_data = &gallery;
    tessel_sdl::Platform_State* platform = tessel_sdl::init(options);
    int status = 0;
    if (platform == nullptr) {
        std::fprintf(stderr, "widget_gallery: the window did not start\n");
        status = 1;
    } else {
        tessel::init_icons(platform->ctx);
        tessel::add_shortcut(platform->ctx, "ctrl+q", "quit");
        bool shown = false;
        while (tessel_sdl::step(platform)) {
            // After the first frame, so the window never shows undrawn.
            if (!shown) SDL_ShowWindow(platform->window);
            shown = true;
            runtime::temp_allocator().free_all();
        }
        tessel_sdl::fini(platform);
    }
    page->destroy(gallery.state);
    assetry::stop_in_memory_services(&services);
    return status;
}

}  // namespace
}  // namespace widget_gallery

int main(int argc, char** argv) {
    const widget_gallery::Gallery_Page* page = argc == 2 ? widget_gallery::find_page(argv[1]) : nullptr;
    if (page == nullptr) {
        std::fprintf(stderr, "usage: widget_gallery PAGE\npages:");
        for (const widget_gallery::Gallery_Page* each : widget_gallery::gallery_pages())
            std::fprintf(stderr, " %.*s", int(each->name.size()), each->name.data());
        std::fprintf(stderr, "\n");
        return 2;
    }
    return widget_gallery::run(page);
}
