#pragma once
// A page of the widget gallery: the widgets it draws every frame and the state line it
// reports, which the peers read.

#include <span>
#include <string>
#include <string_view>

#include "tessel/context.h"

namespace widget_gallery {

struct Gallery_Page {
    std::string_view name;  // as given on the command line
    void* (*create)();
    void (*destroy)(void* page);
    // Draws the page in the top layout (the window less a margin); returns the state line.
    std::string (*frame)(tessel::Context* ctx, void* page);
};

// The page record of a state type and its frame procedure.
template <typename Page, std::string (*Frame)(tessel::Context*, Page&)>
constexpr Gallery_Page make_page(std::string_view name) {
    return {name, []() -> void* { return new Page(); }, [](void* page) { delete static_cast<Page*>(page); },
            [](tessel::Context* ctx, void* page) { return Frame(ctx, *static_cast<Page*>(page)); }};
}

// "key=a,b,c".
inline std::string state_list(std::string_view key, std::span<const std::string> parts) {
    std::string line = std::string(key) + "=";
    for (size_t i = 0; i < parts.size(); ++i) line += (i > 0 ? "," : "") + parts[i];
    return line;
}

std::span<const Gallery_Page* const> gallery_pages();

}  // namespace widget_gallery
