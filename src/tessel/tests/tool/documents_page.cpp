// A document from outside the program: its link lines first, then headings, bullets, a
// rule and a paragraph: "project=" with the path of the last project link clicked. The
// page's open_url hook prints "open_url=ADDRESS" instead of starting a browser. Window
// coordinates: the lines "project://Scenes/Fire.fumo", "Read the release notes" (an https
// address) and "shortcut://quit" (which outside text may not perform) at y 20, 50 and 80,
// from x 20, 22 high.

#include <cstdio>
#include <string>

#include "gallery_page.h"
#include "tessel/document_view.h"

namespace widget_gallery {
namespace {

constexpr std::string_view DOCUMENT =
    "project://Scenes/Fire.fumo\n"
    "https://example.org/notes##Read the release notes\n"
    "shortcut://quit\n"
    "# Release Notes\n"
    "## Changes\n"
    "- Fire burns $b{brighter}\n"
    "   - Smoke rises slower\n"
    "----\n"
    "### Known problems\n"
    "Nothing is known to be wrong.";

struct Documents_Page {
    std::string project;
};

void print_url(void*, tessel::Context*, std::string_view url) {
    std::printf("open_url=%.*s\n", int(url.size()), url.data());
}

std::string documents_frame(tessel::Context* ctx, Documents_Page& page) {
    ctx->hooks.open_url = print_url;
    std::string clicked = tessel::document_view(ctx, DOCUMENT, tessel::Text_Origin::Outside);
    if (!clicked.empty()) page.project = std::move(clicked);
    return "project=" + page.project;
}

}  // namespace

extern const Gallery_Page documents_page = make_page<Documents_Page, documents_frame>("documents");

}  // namespace widget_gallery
