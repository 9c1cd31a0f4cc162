#pragma once
// The export preview's picture: the exported file of the shown frame read back from disk,
// its chosen channels composited over the background on the GPU, and shown whole (a
// sequence) or as a flipbook sheet with a cell picker beside the enlarged current cell.
// The file is read again only when its path, the previewed row or the last export
// changes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "assetry/image.h"
#include "fumorant2/export/export.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/simulator/texture_types.h"
#include "fumorant2/ui/export_preview_state.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// The reload key of a path after the export that finished at `finish_time`.
uint64_t export_image_key(std::string_view path, double finish_time);

// The texture format a layer shows through; none for formats the preview cannot show
// (16-bit normalised and integer layers).
std::optional<fumorant_simulator::Internal_Texture_Format> preview_texture_format(assetry::Image_Format format);

// The layer to show: the only one, else the first named like the row's destination.
const assetry::Image_Layer* preview_layer(const assetry::Image& image, std::string_view destination);

// The preview program's channel selection: one shown channel as grey, else each shown
// channel in place and the others missing (-1).
std::array<int32_t, 4> preview_channels(uint32_t mask);

// The flipbook cell under (x, y) in a picker at `picker` of columns x rows cells; none
// when the picker's cells are under a pixel.
std::optional<int64_t> flipbook_cell_at(tessel::Rect picker, std::array<int64_t, 2> grid, std::array<int32_t, 2> at);

// Loads, converts and shows frame `shown` of `n`, in the next cell of the image panel.
void export_preview_image(tessel::Context* ctx, Main_Ui* ui, const Export_Host& host, nodes::Node_Render* node,
                          Export_Preview_State* state, int64_t shown, int64_t n);

}  // namespace fumorant2
