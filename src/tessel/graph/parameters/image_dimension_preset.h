#pragma once
// A named image size offered by the image-size parameters; the list lives in the settings
// ("image dimension presets").

#include <cstdint>
#include <string>

namespace tessel_graph_parameters {

struct Image_Dimension_Preset {
    std::string name;
    int64_t width = 0;
    int64_t height = 0;

    bool operator==(const Image_Dimension_Preset&) const = default;
};

}  // namespace tessel_graph_parameters
