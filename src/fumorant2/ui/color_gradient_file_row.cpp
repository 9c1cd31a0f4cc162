/*
 * Runs the toolkit's gradient editor with presets for one gradient, then carries out in the same
 * call whichever file action the editor returns: loading a gradient file into the gradient, saving
 * it as text, or saving a PNG of it. Each action first gets a path from ask_path. ask_path opens
 * the file system's dialog in the folder remembered for that kind of file and records the folder
 * of the chosen path through the UI hooks. A cancelled dialog, a missing file system or asset
 * context, or a failed read, conversion or image step ends the action with no message and the
 * gradient left as it was.
 */
#include "fumorant2/ui/color_gradient_file_row.h"

#include <algorithm>
#include <optional>
#include <string>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/color_gradient/presets.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/stream.h"

namespace fumorant2 {

namespace {

using tessel_color_gradient::File_Action;

const vfsys::File_Filter GRADIENT_FILTERS[] = {{"Fumorant Color Gradient", {"fumocg"}}};
const vfsys::File_Filter IMAGE_FILTERS[] = {{"PNG", {"png"}}};
constexpr vfsys::Cache_Policy IMAGE_WRITE_POLICY{4096, 256};

std::string start_folder(const Main_Ui* ui, Last_Directory_Type kind) {
    const std::string& remembered = ui->settings->last_directories[size_t(kind)];
    return remembered.empty() ? "exe://" : remembered;
}

std::optional<std::string> ask_path(tessel::Context* ctx, Main_Ui* ui, bool save, std::string_view title,
                                    Last_Directory_Type kind, std::span<const vfsys::File_Filter> filters) {
    // Without a file system context no dialog can open, so every caller stops here as if the user
    // had cancelled.
    if (ctx->vfsys_ctx == nullptr) return std::nullopt;
    const std::string dir = start_folder(ui, kind);
    std::optional<std::string> path = save ? vfsys::dialog_save_file(ctx->vfsys_ctx, title, dir, "", filters)
                                           : vfsys::dialog_open_file(ctx->vfsys_ctx, title, dir, "", filters);
    // Only a confirmed path is remembered, keyed by the file kind, so gradient files and gradient
    // images keep separate folders.
    if (path) ui->hooks.set_last_directory(ui, kind, *path);
    return path;
}

void import_gradient(tessel::Context* ctx, Main_Ui* ui, color_gradient::Color_Gradient* gradient) {
    const std::optional<std::string> path =
        ask_path(ctx, ui, false, "Load Color Gradient", Last_Directory_Type::Color_Gradient, GRADIENT_FILTERS);
    if (!path) return;
    // The whole file is read and parsed as text straight into the gradient; an unreadable file
    // returns before the parse and leaves the gradient unchanged.
    const std::optional<std::vector<uint8_t>> bytes = vfsys::read_entire_file(ctx->vfsys_ctx, *path);
    if (!bytes) return;
    color_gradient::from_string(*gradient, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void export_gradient(tessel::Context* ctx, Main_Ui* ui, const color_gradient::Color_Gradient& gradient) {
    const std::optional<std::string> path =
        ask_path(ctx, ui, true, "Save Color Gradient", Last_Directory_Type::Color_Gradient, GRADIENT_FILTERS);
    if (!path) return;
    // If to_string fails, nothing is written, not even an empty file.
    const std::optional<std::string> text = color_gradient::to_string(gradient);
    if (!text) return;
    vfsys::write_entire_file(ctx->vfsys_ctx, *path,
                             std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()));
}

void export_image(tessel::Context* ctx, Main_Ui* ui, const color_gradient::Color_Gradient& gradient) {
    const std::optional<std::string> path = ask_path(ctx, ui, true, "Save Color Gradient Image",
                                                     Last_Directory_Type::Color_Gradient_Image, IMAGE_FILTERS);
    // The PNG needs both a chosen path and an asset context before any pixels are built.
    if (!path || ctx->assetry_ctx == nullptr) return;
    color_gradient::Image_Data pixels = color_gradient::to_image_data(gradient);
    assetry::Image* image = assetry::image_new("gradient");
    if (image == nullptr) return;
    // If adding the layer fails, the write is skipped, but the image is still freed below.
    if (assetry::image_add_layer(image, "main", assetry::Image_Format::RGBA_UNORM8, uint32_t(pixels.width),
                                 uint32_t(pixels.height), pixels.pixels, assetry::Pixel_Mode::REFERENCE)) {
        // The writer clones the image at once; the frame waits for the file.
        if (assetry::Resource* write = assetry::write_request(ctx->assetry_ctx, assetry::Write{*path}, "PNG", image,
                                                              0, IMAGE_WRITE_POLICY)) {
            assetry::wait(write);
            assetry::dispose(write);
        }
    }
    // Reached on every path after image_new succeeded, whether or not the write ran.
    assetry::image_free(image);
}

}  // namespace

void color_gradient_file_row(tessel::Context* ctx, Main_Ui* ui, color_gradient::Color_Gradient* gradient) {
    // Nothing is drawn without settings, because the editor's saved gradients and picker state
    // live there.
    if (ui == nullptr || ui->settings == nullptr) return;
    Color_Picker_Settings& picker = ui->settings->color_picker;
    // The editor draws the gradient and its presets and returns one action. A file action runs
    // within this call, before the row returns.
    switch (tessel_color_gradient::color_gradient_with_presets(ctx, "color_gradient", gradient, &picker.saved_gradients,
                                                               &picker)) {
    case File_Action::None: break;
    case File_Action::Import: import_gradient(ctx, ui, gradient); break;
    case File_Action::Export_Fumocg: export_gradient(ctx, ui, *gradient); break;
    case File_Action::Export_Png: export_image(ctx, ui, *gradient); break;
    }
}

}  // namespace fumorant2
