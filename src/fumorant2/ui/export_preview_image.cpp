/*
 * Reads the exported file of the shown frame back from disk and uploads the chosen layer into a
 * source texture. It then runs the export preview compute program into an RGBA8 output texture and
 * draws that output whole or as a flipbook sheet. export_preview_image drives this each frame: it
 * builds the path, and load_image decides from a path-and-export key and the previewed row whether
 * to read the file again. upload_layer rebuilds both texture chains, and run_preview_program and
 * draw_output work only when those chains exist. Export_Preview_State carries the loaded image,
 * its key and row, both chains, the channel mask and the picked frame between frames.
 */
#include "fumorant2/ui/export_preview_image.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "assetry/assetry.h"
#include "fumorant2/export/export_paths.h"
#include "fumorant2/export/export_widgets.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/texture_chain.h"
#include "fumorant2/ui/export_preview.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/splitter.h"
#include "tessel/style_stack.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;
using assetry::Image_Format;
using fs::Internal_Texture_Format;
using nodes::Node_Render;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// The multiplier of the per-byte mixing in export_image_key.
constexpr uint64_t FNV_PRIME = 0x100000001b3;

// True for the two float ranges R16F..RGBA16F and R32F..RGBA32F, so it relies on the enum's
// declaration order; anything declared between RGBA16F and R32F counts as not float.
bool is_float_format(Internal_Texture_Format f) {
    return f >= Internal_Texture_Format::R16F && f <= Internal_Texture_Format::RGBA32F &&
           (f <= Internal_Texture_Format::RGBA16F || f >= Internal_Texture_Format::R32F);
}

// The handler name given to assetry for the node's file type; any type other than TGA and EXR is
// read as PNG.
std::string_view handler_of(nodes::Exported_Image_File_Type type) {
    switch (type) {
    case nodes::Exported_Image_File_Type::Tga: return "TGA";
    case nodes::Exported_Image_File_Type::Exr: return "EXR";
    default: return "PNG";
    }
}

int64_t rounded(double v) { return nodes::round_integer(v); }

// Columns and rows of the flipbook sheet, rounded and held to at least 1, so the divisions and
// modulos in cell_size, flipbook and the UV maths never see zero.
std::array<int64_t, 2> grid_of(const Node_Render& node) {
    const auto& cr = node.cached_sizes.flipbook_col_row;
    return {std::max<int64_t>(rounded(cr[0]), 1), std::max<int64_t>(rounded(cr[1]), 1)};
}

// The pixel size of one frame: the sprite size for sequences, else the sheet size divided by the
// grid with integer division, e.g. a 1000 x 500 sheet in 3 x 2 cells gives 333 x 250.
std::array<int32_t, 2> cell_size(const Node_Render& node) {
    const nodes::Node_Export2_Image_Sizes& s = node.cached_sizes;
    if (node.export_mode == nodes::Export_Image_Mode::Sequence)
        return {int32_t(rounded(s.sprite_size.width)), int32_t(rounded(s.sprite_size.height))};
    const auto grid = grid_of(node);
    return {int32_t(rounded(s.flipbook_size.width) / grid[0]), int32_t(rounded(s.flipbook_size.height) / grid[1])};
}

// Makes both chains for the layer and fills the source; false when that failed.
bool upload_layer(Export_Preview_State* state, const assetry::Image_Layer& layer) {
    const std::optional<Internal_Texture_Format> format = preview_texture_format(layer.format);
    if (!format) return false;
    // Both chains are freed and reset before anything is made, so on any failure below they stay
    // empty (chain_length 0), and run_preview_program and draw_output then skip their work.
    for (fs::Texture_Swap_Chain* chain : {&state->source_texture, &state->output_texture}) {
        fs::delete_texture_chain(*chain);
        *chain = {};
    }
    const std::array<uint32_t, 3> size = {layer.width, layer.height, 0};
    const auto make = [&](Internal_Texture_Format internal) {
        return fs::make_texture_chain({.name = fs::Texture_Name::External,
                                       .chain_length = 1,
                                       .internal = internal,
                                       .linear = true,
                                       .addressing = fs::Texture_Addressing_Mode::Wrap,
                                       .size = size});
    };
    // The source keeps the layer's own format; the output is always RGBA8, which is what
    // draw_output shows.
    std::optional<fs::Texture_Swap_Chain> source = make(*format), output = make(Internal_Texture_Format::RGBA8);
    if (!source || !output) return false;
    state->source_texture = *source;
    state->output_texture = *output;
    return fs::texture_chain_update_data(state->source_texture, 0, layer.width, layer.height, 1,
                                         std::as_bytes(std::span<const uint8_t>(layer.pixels)));
}

// Reads the file unless one is loaded for the same key and row. A newly read image has
// no key yet, so it is read once more in the next frame, which stores its key.
void load_image(tessel::Context* ctx, Node_Render* node, Export_Preview_State* state,
                const std::string& path, double last_export_finish_time) {
    // The key is compared only while an image is loaded; the new key and row are stored even when
    // they differ, which is what lets the next frame's call find them equal.
    if (state->loaded_image != nullptr) {
        const uint64_t key = export_image_key(path, last_export_finish_time);
        const bool same = key == state->image_key && node->export_preview_idx == state->image_row;
        state->image_key = key;
        state->image_row = node->export_preview_idx;
        if (same) return;
        assetry::dispose(state->loaded_image);
        state->loaded_image = nullptr;
    }
    // Without an assetry context or a path nothing is read and loaded_image stays null, so the
    // caller shows the "could not load" line.
    if (ctx->assetry_ctx == nullptr || path.empty()) return;
    assetry::Resource* request =
        assetry::read_request(ctx->assetry_ctx, assetry::Read{path}, 0, handler_of(node->file_type), {});
    const auto* image = static_cast<const assetry::Image*>(assetry::wait(request));
    // On any failed read the request is disposed and loaded_image stays null.
    if (image == nullptr || assetry::poll(request) != assetry::Status::COMPLETED || image->layers.empty()) {
        if (request != nullptr) assetry::dispose(request);
        return;
    }
    // The previewed row is clamped into the node's rows to pick the destination name; with no rows
    // an empty destination is passed.
    const int64_t row = std::clamp<int64_t>(node->export_preview_idx, 0, int64_t(node->rows.size()) - 1);
    const std::string_view destination = node->rows.empty() ? "" : std::string_view(node->rows[size_t(row)]->dst.name);
    const assetry::Image_Layer* layer = preview_layer(*image, destination);
    // A layer the preview has no texture for (16-bit normalised, integer) counts as a
    // failed read: the user is told the file cannot be shown.
    if (layer != nullptr && !preview_texture_format(layer->format)) {
        assetry::dispose(request);
        return;
    }
    // A file whose layers match neither rule of preview_layer still counts as loaded, but no
    // texture is uploaded for it.
    state->loaded_image = request;
    if (layer != nullptr) upload_layer(state, *layer);
}

void run_preview_program(Main_Ui* ui, tessel::Context* ctx, const Node_Render& node, Export_Preview_State* state) {
    if (ui->simulator == nullptr || state->source_texture.chain_length == 0 || state->output_texture.chain_length == 0)
        return;
    fs::Context& sim = *ui->simulator;
    constexpr fs::Program_Type program = fs::Program_Type::Export_Preview;
    // Non-float sources are treated as gamma compressed, and the background colour is moved into
    // the same space: an 8-bit 128 becomes 0.502, which raised to 2.2 is about 0.220.
    const bool gamma = !is_float_format(state->source_texture.internal);
    const tessel::Color bg = ctx->style.color(Color_Id::Background);
    std::array<float, 3> bg_color = {bg.r / 255.0f, bg.g / 255.0f, bg.b / 255.0f};
    if (gamma)
        for (float& c : bg_color) c = std::pow(c, 2.2f);
    const auto size = state->source_texture.size;
    // The source is bound as texture unit 0 and the output as image unit 0 before the uniforms are
    // set; the dispatch is sized from the source's width and height.
    fs::texture_chain_bind_texture(state->source_texture, 0, 0);
    fs::texture_chain_bind_image(state->output_texture, 0, 0);
    fs::set_uniform_i32x2(sim, program, "size", {int32_t(size[0]), int32_t(size[1])});
    fs::set_uniform_i32x4(sim, program, "channels", preview_channels(state->channel_mask));
    fs::set_uniform_f32x3(sim, program, "bg_color", bg_color);
    fs::set_uniform_i32(sim, program, "is_gamma_compressed", gamma ? 1 : 0);
    // Set to 1 only when the node's blend mode is Straight_Alpha.
    fs::set_uniform_i32(sim, program, "straight_alpha",
                        node.render.common.blend_mode == fs::Blend_Mode::Straight_Alpha ? 1 : 0);
    fs::execute_compute(sim, program, {size[0], size[1], 1}, true);
}

// Draws the uv0..uv1 part of the output texture into `rect`, untinted, and nothing while no output
// chain exists.
void draw_output(tessel::Context* ctx, const Export_Preview_State& state, Rect rect, std::array<double, 2> uv0,
                 std::array<double, 2> uv1) {
    if (state.output_texture.chain_length == 0) return;
    tessel::draw_native_texture(ctx, rect, state.output_texture.current_handle, uv0, uv1,
                                tessel::Color{255, 255, 255, 255});
}

// Scales a colour's alpha by `share`, e.g. alpha 255 at 0.3 becomes 77 (76.5 rounded).
tessel::Color with_alpha(tessel::Color c, double share) {
    c.a = uint8_t(std::lround(c.a * share));
    return c;
}

void flipbook(tessel::Context* ctx, Node_Render* node, Export_Preview_State* state, int64_t shown, int64_t n) {
    const auto grid = grid_of(*node);
    const nodes::Node_Export2_Image_Sizes& s = node->cached_sizes;
    // The divider is pushed transparent only for the splitter, so the two halves show no line
    // between them.
    tessel::push_color(ctx, Color_Id::Divider, tessel::Color{0, 0, 0, 0});
    tessel::splitter(ctx, "#frame_preview_split", 0.5, false, nullptr, false);
    tessel::pop_color(ctx);
    // Each half gives up half the padding on its inner side, which leaves one padding of gap
    // between them.
    const int32_t half_pad = ctx->style.size(Size_Id::Padding_X) / 2;
    Rect left = tessel::layout_next(ctx), right = tessel::layout_next(ctx);
    left.w -= half_pad;
    right.x += half_pad;
    right.w -= half_pad;

    tessel::queue_rect(ctx, left);
    layout_next_fitted_rect(ctx, node, {int32_t(rounded(s.flipbook_size.width)), int32_t(rounded(s.flipbook_size.height))});
    const Rect picker = tessel::layout_next(ctx);
    const uint64_t id = tessel::get_id(ctx, "#frame_selector");
    tessel::update_control(ctx, id, picker, 0);
    draw_output(ctx, *state, picker, {0, 0}, {1, 1});
    const double cw = double(picker.w) / double(grid[0]), ch = double(picker.h) / double(grid[1]);
    const auto cell_rect = [&](int64_t i) {
        const int64_t col = i % grid[0], row = i / grid[0];
        return Rect{picker.x + int32_t(col * cw), picker.y + int32_t(row * ch), int32_t(cw), int32_t(ch)};
    };
    // Cell numbers are drawn only when a cell is wider than 20 px at the current scale, and only
    // for the first n cells, so cells past the last frame stay unnumbered.
    if (picker.w / grid[0] > tessel::resolve_unit(ctx, Unit::px(20))) {
        tessel::push_size(ctx, Size_Id::Padding_X, Unit::px(4));
        const int32_t strip = tessel::resolve_unit(ctx, Unit::px(16));
        for (int64_t i = 0; i < std::min(grid[0] * grid[1], n); ++i) {
            const Rect c = cell_rect(i);
            tessel::draw_control_text(ctx, {c.x, c.y + c.h - strip, c.w, strip}, std::to_string(i),
                                      ctx->style.color(Color_Id::Text), tessel::Font_Id::Font_Small_Bold,
                                      tessel::TEXT_RIGHT);
        }
        tessel::pop_size(ctx);
    }
    // The shown frame's cell is outlined at full text alpha while the picker is hovered and at 0.3
    // otherwise, with a fill of a fifth of that alpha.
    const bool hovered = ctx->hover_id == id;
    const tessel::Color text = ctx->style.color(Color_Id::Text);
    const double a = hovered ? 1.0 : 0.3;
    const Rect current = cell_rect(shown);
    tessel::draw_rect(ctx, current, with_alpha(text, 0.2 * a));
    tessel::draw_rect_outline(ctx, current, with_alpha(text, a));
    // While the picker is hovered or pressed, the cell under the mouse gets an accent highlight.
    // It becomes the frame only while pressed and inside the picker, so dragging across cells
    // scrubs.
    if (hovered || ctx->active_id == id) {
        const std::optional<int64_t> cell = flipbook_cell_at(picker, grid, ctx->io.mouse_pos);
        if (cell) {
            const tessel::Color accent = ctx->style.color(Color_Id::Accent);
            tessel::draw_rect(ctx, cell_rect(*cell), with_alpha(accent, 0.2));
            tessel::draw_rect_outline(ctx, cell_rect(*cell), accent);
            if (ctx->active_id == id && tessel::mouse_over_rect(ctx, picker)) state->frame = *cell;
        }
    }

    tessel::queue_rect(ctx, right);
    layout_next_fitted_rect(ctx, node, cell_size(*node));
    // The enlarged view samples only the shown cell: in a 4 x 2 grid, frame 5 is column 1, row 1,
    // so UV runs from (0.25, 0.5) to (0.5, 1).
    const int64_t col = shown % grid[0], row = shown / grid[0];
    draw_output(ctx, *state, tessel::layout_next(ctx), {double(col) / grid[0], double(row) / grid[1]},
                {double(col + 1) / grid[0], double(row + 1) / grid[1]});
}

}  // namespace

// Mixes each path byte, then the 8 bytes of the finish time's bit pattern low byte first, by xor
// and multiply. A new export with a new finish time changes the key for the same path and forces a
// reread.
uint64_t export_image_key(std::string_view path, double finish_time) {
    uint64_t h = 0xaf63bd4c8601b7df;
    const auto mix = [&h](uint8_t byte) { h = (h ^ byte) * FNV_PRIME; };
    for (char c : path) mix(uint8_t(c));
    const uint64_t bits = std::bit_cast<uint64_t>(finish_time);
    for (int i = 0; i < 8; ++i) mix(uint8_t(bits >> (8 * i)));
    return h;
}

// 8-bit sRGB and unorm RGB both map to RGB8; whether the program treats the data as gamma
// compressed is decided by float-ness in run_preview_program, not here.
std::optional<Internal_Texture_Format> preview_texture_format(Image_Format format) {
    using I = Internal_Texture_Format;
    switch (format) {
    case Image_Format::SRGB: return I::RGB8;
    case Image_Format::SRGBA: return I::RGBA8;
    case Image_Format::R_UNORM8: return I::R8;
    case Image_Format::RG_UNORM8: return I::RG8;
    case Image_Format::RGB_UNORM8: return I::RGB8;
    case Image_Format::RGBA_UNORM8: return I::RGBA8;
    case Image_Format::R_F16: return I::R16F;
    case Image_Format::RG_F16: return I::RG16F;
    case Image_Format::RGB_F16: return I::RGB16F;
    case Image_Format::RGBA_F16: return I::RGBA16F;
    case Image_Format::R_F32: return I::R32F;
    case Image_Format::RG_F32: return I::RG32F;
    case Image_Format::RGB_F32: return I::RGB32F;
    case Image_Format::RGBA_F32: return I::RGBA32F;
    default: return std::nullopt;
    }
}

// A single layer is returned whatever its name; in a multi-layer file the first exact name match
// wins, and no match gives null.
const assetry::Image_Layer* preview_layer(const assetry::Image& image, std::string_view destination) {
    if (image.layers.size() == 1) return image.layers[0].get();
    for (const auto& layer : image.layers)
        if (layer->name == destination) return layer.get();
    return nullptr;
}

// Only the low four bits count, one per channel R, G, B, A: mask 0b0100 gives {2, 2, 2, -1}, blue
// as grey; 0b1011 gives {0, 1, -1, 3}; 0 gives all -1.
std::array<int32_t, 4> preview_channels(uint32_t mask) {
    mask &= 15;
    if (std::popcount(mask) == 1) {
        const int32_t c = std::countr_zero(mask);
        return {c, c, c, -1};
    }
    std::array<int32_t, 4> out{};
    for (int32_t i = 0; i < 4; ++i) out[size_t(i)] = (mask >> i) & 1 ? i : -1;
    return out;
}

// Cell sizes are whole pixels. A 400 x 200 picker with a 4 x 2 grid has 100 x 100 cells, so a
// point 250 right of and 130 below its corner is cell 2 + 1 * 4 = 6. Whether the point lies inside
// the picker is left to the caller.
std::optional<int64_t> flipbook_cell_at(Rect picker, std::array<int64_t, 2> grid, std::array<int32_t, 2> at) {
    const int64_t cw = picker.w / grid[0], ch = picker.h / grid[1];
    if (cw <= 0 || ch <= 0) return std::nullopt;
    return (at[0] - picker.x) / cw + ((at[1] - picker.y) / ch) * grid[0];
}

void export_preview_image(tessel::Context* ctx, Main_Ui* ui, const Export_Host& host, Node_Render* node,
                          Export_Preview_State* state, int64_t shown, int64_t n) {
    // With absolute_frames the file number is offset by the first frame: first_frame 10 and shown
    // 3 read file 13.
    const int64_t frame = node->absolute_frames ? shown + rounded(node->first_frame) : shown;
    const std::string path = get_export_node_filename(host, node, frame, node->export_preview_idx);
    load_image(ctx, node, state, path, ui->last_export_finish_time);
    // With nothing loaded, a one-line row names only the part of the path after the last '/', and
    // no picture is drawn.
    if (state->loaded_image == nullptr) {
        const Unit fill[] = {Unit::fill()};
        const Unit line[] = {Unit::of(Size_Id::Height)};
        tessel::layout_row(ctx, fill, line, true);
        const size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        tessel::label(ctx, " Could not load image file '" + name + "'", "attention_small");
        return;
    }
    // The program runs in every frame that has an image loaded, so a changed channel mask or
    // background shows without rereading the file.
    run_preview_program(ui, ctx, *node, state);
    if (node->export_mode == nodes::Export_Image_Mode::Sequence) {
        layout_next_fitted_rect(ctx, node, cell_size(*node));
        draw_output(ctx, *state, tessel::layout_next(ctx), {0, 0}, {1, 1});
    } else {
        flipbook(ctx, node, state, shown, n);
    }
}

}  // namespace fumorant2
