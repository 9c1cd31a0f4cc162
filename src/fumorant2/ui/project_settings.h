#pragma once
// The Project Settings window: what is saved with the current project, edited in place.
// Its pages are General (tags, read-only copy, favourites, CSV, seeds), Renderer, Notes,
// Thumbnail and Debug (the projection recipe).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fumorant2/setup/projection_recipe.h"
#include "fumorant2/ui/settings_window.h"

namespace graph {
struct Context;
}
namespace tessel_renderer {
struct Texture;
}

namespace fumorant2 {

struct Main_Ui;
struct Project_Thumbnail;

// The thumbnail preview's texture, made once from the image it shows.
struct Thumbnail_Preview_Texture {
    const void* image = nullptr;  // the image the texture was made from
    tessel_renderer::Texture* texture = nullptr;
    int32_t width = 0, height = 0;
    double start_time = 0;  // the animation's frame 0
};

// What the window keeps while the program runs; nothing of it is saved.
struct Project_Settings_State {
    Settings_Window_State window;
    std::string new_tag_text;
    // The Debug page's listing is parsed once per change of the recipe text.
    Projection_Recipe_Cache recipe;
    Thumbnail_Preview_Texture preview;
};

inline constexpr std::string_view PROJECT_SETTINGS_WINDOW = "Project Settings";

// Once per frame; nothing while the window is closed or without a project.
void ui_project_settings(tessel::Context* ctx, Main_Ui* ui);

// The pages, by section.
void project_settings_general(tessel::Context* ctx, Main_Ui* ui, std::string_view search);
void project_settings_renderer(tessel::Context* ctx, Main_Ui* ui, std::string_view search);
void project_settings_notes(tessel::Context* ctx, Main_Ui* ui, std::string_view search);
void project_settings_thumbnail(tessel::Context* ctx, Main_Ui* ui, std::string_view search);
void project_settings_debug(tessel::Context* ctx, Main_Ui* ui, std::string_view search);

// One line "node type, tab, parameter" for every parameter of `graph` whose value differs
// from `reference`'s; fields holding a comma, a double quote or a line break are quoted.
std::string changed_parameters_csv(graph::Context* graph, graph::Context* reference);

// The preview's size in unscaled pixels: one frame's aspect inside 128 x 128.
std::array<int32_t, 2> thumbnail_preview_size(const Project_Thumbnail* thumbnail);

// Releases the preview's texture; the window makes it again when it next shows one.
void release_thumbnail_preview(tessel::Context* ctx, Thumbnail_Preview_Texture* preview);

}  // namespace fumorant2
