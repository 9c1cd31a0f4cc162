/*
 * Draws the Help windows and the project-notes window each frame, but only for windows that
 * already exist, so opening one is left to whatever creates its window. Each window begins through
 * begin_info_window, lays out rows with the toolkit's layout calls and fills a scrollable
 * Background3 panel through text_panel. The About window keeps a texture, made on first use, as a
 * toolkit state object under its window id, and the context releases it. notice_headings is a
 * separate text scan over the notices, returning views into the text it is given.
 */
#include "fumorant2/ui/info_windows.h"

#include <fmt/format.h>

#include <memory>

#include "assetry/image_decode.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/ui/info_files.h"
#include "spanprof/spanprof.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/document_view.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/renderer/backend.h"
#include "tessel/renderer/image.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"

namespace fumorant2 {

namespace {

using tessel::Color_Id;
using tessel::Font_Id;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

// The titles also identify the windows: window_id hashes them, so changing a title changes which
// window is looked up.
constexpr std::string_view notices_title = "3rd Party Licenses";
constexpr std::string_view release_notes_title = "Release Notes";
constexpr std::string_view project_notes_title = "Project Notes";
constexpr std::string_view about_title = "About";

// Hashes the title from the FNV offset basis, the same pattern toggle_profiler uses for the
// "Profiler" window.
uint64_t window_id(std::string_view title) { return tessel::hash_label(tessel::FNV_OFFSET_BASIS, title); }

// Only the window-open request makes these windows: a first begin would make them open.
bool begin_info_window(tessel::Context* ctx, std::string_view title, Rect initial, uint64_t flags) {
    // No_Create makes the lookup return null instead of making a window, so a window that nothing
    // has created yet is skipped and the caller returns without drawing.
    if (tessel::get_window_by_id(ctx, window_id(title), tessel::No_Create) == nullptr) return false;
    return tessel::begin_window(ctx, title, initial, flags);
}

// Width and height go through resolve_unit as px units, so the initial size follows the style; the
// position is left at 0, 0.
Rect scaled_size(tessel::Context* ctx, int32_t width, int32_t height) {
    return {0, 0, tessel::resolve_unit(ctx, Unit::px(width)), tessel::resolve_unit(ctx, Unit::px(height))};
}

// A scrollable panel on Background3 over the cell `r`, with the rounded outline drawn
// once the panel has ended. `body` draws the panel's content.
template <typename Body>
void text_panel(tessel::Context* ctx, Rect r, std::string_view panel_id, Body&& body) {
    // The Background colour is pushed before begin_panel so the panel fills with Background3, and
    // it is popped only after end_panel. The outline is drawn last, after the panel's content, so
    // it lies on top of it; queue_rect makes r the cell that the panel takes.
    const tessel::Style& style = ctx->style;
    tessel::push_color(ctx, Color_Id::Background, style.color(Color_Id::Background3));
    tessel::queue_rect(ctx, r);
    tessel::begin_panel(ctx, panel_id, 0);
    body();
    tessel::end_panel(ctx, 0);
    tessel::pop_color(ctx);
    tessel::draw_rect_rounded_outline(ctx, r, style.color(Color_Id::Background3), style.size(Size_Id::Corner_Radius),
                                      tessel_renderer::ALL_CORNERS);
}

// One row filling the window: its cell.
Rect whole_window_cell(tessel::Context* ctx) {
    // One fill unit for both width and height gives a single cell as large as the window's body.
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, fill, true);
    return tessel::layout_next(ctx);
}

void notices_window(tessel::Context* ctx) {
    spanprof::Zone zone("UI: Licenses");
    // The notices are drawn as monospaced text; a missing file gives an empty view and so an empty
    // panel.
    if (!begin_info_window(ctx, notices_title, scaled_size(ctx, 700, 600), tessel::Resizable)) return;
    const Rect r = whole_window_cell(ctx);
    text_panel(ctx, r, "#release_notes_body",
               [&] { tessel::text(ctx, info_file_text("third_party_notices.txt"), Font_Id::Font_Mono); });
    tessel::end_window(ctx);
}

}  // namespace

void ui_release_notes_window(tessel::Context* ctx, std::string_view notes) {
    spanprof::Zone zone("UI: Release Notes");
    // Auto_Size with an empty initial rect leaves the size to the content: a 2 px spacer row, then
    // the 53 + 10 + 600 px row below it.
    if (!begin_info_window(ctx, release_notes_title, {}, tessel::Auto_Size)) return;
    const Unit spacer_width[] = {Unit::fill()};
    const Unit spacer_height[] = {Unit::px(2)};
    tessel::layout_row(ctx, spacer_width, spacer_height, true);
    tessel::layout_next(ctx);
    // Three cells: the logo column, a 10 px gap, and the text cell, 600 px wide and 600 px tall.
    const Unit widths[] = {Unit::px(53), Unit::px(10), Unit::px(600)};
    const Unit height[] = {Unit::px(600)};
    tessel::layout_row(ctx, widths, height, true);
    // The logo cell gets its own nested layout so its 58 px row does not disturb the outer row;
    // pop_layout returns to the outer row.
    tessel::push_layout(ctx, tessel::layout_next(ctx), {0, 0});
    const Unit logo_width[] = {Unit::fill()};
    const Unit logo_height[] = {Unit::px(58)};
    tessel::layout_row(ctx, logo_width, logo_height, true);
    tessel::label(ctx, "", "release_notes_logo");
    tessel::pop_layout(ctx);
    // Skips the 10 px gap cell, so the next call yields the text cell.
    tessel::layout_next(ctx);
    const Rect r = tessel::layout_next(ctx);
    // Built-in text: its links may perform any command; a project link is not followed here.
    text_panel(ctx, r, "#release_notes_body",
               [&] { tessel::document_view(ctx, notes, tessel::Text_Origin::Built_In); });
    tessel::end_window(ctx);
}

namespace {

void project_notes_window(tessel::Context* ctx, Main_Ui* ui) {
    spanprof::Zone zone("UI: Project Notes");
    if (!begin_info_window(ctx, project_notes_title, scaled_size(ctx, 550, 550), tessel::Resizable)) return;
    const Rect r = whole_window_cell(ctx);
    // Filled by document_view when a project link is followed, and empty otherwise.
    std::string project_path;
    text_panel(ctx, r, "#text-panel", [&] {
        // Spacing_Y is narrowed to 4 px only around the notes and is restored before the panel
        // ends.
        tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(4));
        project_path = tessel::document_view(ctx, ui->project->notes_text, tessel::Text_Origin::Outside);
        tessel::pop_size(ctx);
    });
    tessel::end_window(ctx);
    // The open hook runs after end_window, once this window's begin/end pair is closed, and only
    // when a link named a project.
    if (!project_path.empty()) ui->hooks.open_project(ui, project_path);
}

// The About window's picture: a texture made from the built-in PNG on first use, kept
// under the window's id and released when the UI context ends.
struct About_Picture {
    // Kept so the release callback can reach the backend that made the texture; null until a
    // texture has been made.
    tessel_renderer::Renderer* renderer = nullptr;
    tessel_renderer::Texture* texture = nullptr;
    bool tried = false;  // a picture that cannot be made is not tried again every frame
};

// Registered as the state object's release callback. It destroys the texture only when one was
// made and the backend still exists, then clears the pointer, so a second call does nothing.
void release_about_picture(tessel::Context*, void* object) {
    auto* picture = static_cast<About_Picture*>(object);
    if (picture->texture != nullptr && picture->renderer->backend != nullptr)
        picture->renderer->backend->texture_destroy(picture->renderer->ctx, picture->texture);
    picture->texture = nullptr;
}

tessel_renderer::Texture* about_texture(tessel::Context* ctx) {
    // The state object is stored under the About window's id in the toolkit's state store.
    auto* picture = tessel::get_state_object_by_id<About_Picture>(ctx, window_id(about_title), release_about_picture);
    if (picture->tried) return picture->texture;
    // tried is set before any step that can fail. A missing file, a failed decode, an empty layer
    // list, an absent backend or a channel-less image each leave texture null, and later frames
    // return null at once.
    picture->tried = true;
    tessel_renderer::Renderer& r = ctx->renderer;
    // The unique_ptr frees the decoded image when the function returns, after its first layer has
    // been turned into a renderer image.
    const std::unique_ptr<assetry::Image> decoded(assetry::png_decode(find_info_file("about.png"), "about.png"));
    if (decoded == nullptr || decoded->layers.empty() || r.backend == nullptr) return nullptr;
    const tessel_renderer::Image image = tessel_renderer::create_image_from_assetry_image_layer(*decoded->layers.front());
    if (image.channels == tessel_renderer::Channel_Kind::NONE) return nullptr;
    // Stored only once an image is ready, so the release callback never sees a texture without its
    // renderer.
    picture->renderer = &r;
    picture->texture = r.backend
                           ->texture_create(r.ctx, image, tessel_renderer::Texture_Filter::LINEAR,
                                            tessel_renderer::Texture_Wrap::CLAMP, "About", std::source_location::current())
                           .texture;
    return picture->texture;
}

void about_picture(tessel::Context* ctx) {
    tessel_renderer::Texture* texture = about_texture(ctx);
    if (texture == nullptr) return;
    const tessel_renderer::Renderer& r = ctx->renderer;
    // The texture is referenced for this frame to get an id the draw call can use; a failed
    // reference skips the picture.
    const tessel_renderer::Texture_Id_Result id = r.backend->texture_reference(r.ctx, texture);
    if (!id.ok) return;
    // The rect is the current clip rect moved down by a third of its height. With a clip of {0, 0,
    // 450, 600} the picture is drawn at {0, 200, 450, 600}, using the whole texture, untinted.
    const Rect clip = ctx->clip_stack.back();
    tessel::draw_texture(ctx, {clip.x, clip.y + clip.h / 3, clip.w, clip.h}, id.id, {0, 0}, {1, 1},
                         tessel::Color{255, 255, 255, 255});
}

void about_window(tessel::Context* ctx) {
    spanprof::Zone zone("UI: About Window");
    if (!begin_info_window(ctx, about_title, {}, tessel::Auto_Size)) return;
    // The picture is drawn before any row, so the text laid out afterwards lies over it.
    about_picture(ctx);
    tessel::Style& style = ctx->style;
    // A Spacing_Y of 16 px holds for every row below and is popped just before end_window.
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(16));

    const Unit title_widths[] = {Unit::px(350), Unit::px(80)};
    const Unit title_height[] = {Unit::px(40)};
    tessel::layout_row(ctx, title_widths, title_height, true);
    // The name cell is moved 8 px left and handed to the label through queue_rect; the same 8 px
    // appear again in the text row's width below.
    Rect name = tessel::layout_next(ctx, false);
    name.x -= tessel::resolve_unit(ctx, Unit::px(8));
    tessel::queue_rect(ctx, name);
    tessel::push_font(ctx, Font_Id::Font, style.font(Font_Id::Font_Large_Bold));
    tessel::label(ctx, "Fumorant\u2122", "logo");
    tessel::pop_font(ctx);
    // program_version is printed with a leading "v", dimmed and right-aligned in the 80 px cell.
    const std::string version = fmt::format("v{}", program_version);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), version, style.color(Color_Id::Text_Dim),
                              Font_Id::Font_Small, tessel::TEXT_RIGHT);

    // As wide as the title row from the first frame on: a text wrapped to a window not yet
    // sized would make the first height, where the window is centred, far too tall.
    const Unit text_width[] = {Unit::px(350 + 8 + 80)};
    // The row height comes from the style's Height size; the three text calls below share the 438
    // px width.
    const Unit text_height[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, text_width, text_height, true);
    tessel::text(ctx, "Fire, smoke and explosions, simulated while you watch.", Font_Id::Font2_Bold);
    // Text_Dim replaces Text for the descriptive paragraphs and is popped before the Close row.
    tessel::push_color(ctx, Color_Id::Text, style.color(Color_Id::Text_Dim));
    tessel::text(ctx,
            "Fumorant is made for artists who need volumetric effects for games and films without waiting for "
            "a farm.",
            Font_Id::Font2);
    tessel::text(ctx,
            "Build a simulation as a graph of emitters, forces and colliders, watch the fluid evolve on the GPU, "
            "shape it over the timeline and export image sequences, flipbooks, VDB volumes and particle caches.",
            Font_Id::Font2);
    tessel::text(ctx, "Fumorant uses open-source libraries; the Help menu lists their notices.", Font_Id::Font_Small);
    tessel::pop_color(ctx);

    // An empty fill cell pushes the 124 px Close button to the right edge.
    const Unit close_widths[] = {Unit::fill(), Unit::px(124)};
    const Unit close_height[] = {Unit::px(33)};
    tessel::layout_row(ctx, close_widths, close_height, true);
    tessel::layout_next(ctx);
    // Only the Clicked bit of the button's result decides closing, and the close is applied after
    // end_window.
    const bool close = tessel::accent_button(ctx, "Close", "", tessel::Hand_Cursor) & tessel::Clicked;
    tessel::pop_size(ctx);
    tessel::end_window(ctx);
    // The window exists here because begin_info_window succeeded, so flags 0 finds it.
    if (close) tessel::get_window_by_id(ctx, window_id(about_title), 0)->open = false;
}

}  // namespace

// Walks the notices one line at a time, trims a trailing carriage return, and keeps the rest of a
// "// " line only when the line before it started with "//-". For "//---\n// zlib\n// more\n" the
// result is {"zlib"}: the third line follows a heading, not a rule. The views point into notices,
// which must outlive the result.
std::vector<std::string_view> notice_headings(std::string_view notices) {
    std::vector<std::string_view> headings;
    bool after_rule = false;
    while (!notices.empty()) {
        const size_t end = notices.find('\n');
        std::string_view line = notices.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (after_rule && line.starts_with("// ")) headings.push_back(line.substr(3));
        after_rule = line.starts_with("//-");
        // With no newline left, the remainder becomes empty and the loop ends; a final newline
        // also leaves an empty remainder, so no empty last line is scanned.
        notices = end == std::string_view::npos ? std::string_view() : notices.substr(end + 1);
    }
    return headings;
}

// Called once per frame. Each helper returns early unless its window exists, in the order
// licenses, release notes, project notes, About.
void ui_info_windows(tessel::Context* ctx, Main_Ui* ui) {
    notices_window(ctx);
    ui_release_notes_window(ctx, info_file_text("release_notes.md"));
    project_notes_window(ctx, ui);
    about_window(ctx);
}

}  // namespace fumorant2
