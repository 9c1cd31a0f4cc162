#pragma once
// A project's thumbnail: one image, or a flipbook of `frame_count` frames laid out in
// `columns` x `rows`.

#include <cstdint>
#include <memory>

#include "assetry/image.h"

namespace fumorant2 {

struct Image_Deleter {
    void operator()(assetry::Image* image) const { assetry::image_free(image); }
};

struct Project_Thumbnail {
    std::unique_ptr<assetry::Image, Image_Deleter> image;
    int64_t frame_count = 1;
    double frame_rate = 60.0;  // frames per second
    int64_t columns = 1;
    int64_t rows = 1;
    bool imported = false;  // chosen from a file in the project settings window
    // Taken by the viewport when the simulation reached mid-range; a later capture may
    // replace it, while any other thumbnail is kept.
    bool automatic = false;
    // The project file holds this thumbnail: set by a save that wrote it and by the load
    // that read it.
    bool committed = false;
};

}  // namespace fumorant2
