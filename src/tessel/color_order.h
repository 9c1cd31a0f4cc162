#pragma once
// Less-than predicates for sorting colour keys (any record whose `color` starts with red,
// green and blue as doubles, such as color_gradient::Key), by luminance, hue or saturation.

namespace tessel {

double color_luminance(const double* rgb);   // 0.2126 R + 0.7152 G + 0.0722 B
double color_hue(const double* rgb);         // HSV hue in [0, 1); 0 for greys
double color_saturation(const double* rgb);  // (max - min) / max; 0 for greys and black

template <typename Key>
bool color_less_by_luminance(const Key& a, const Key& b) {
    return color_luminance(a.color.data()) < color_luminance(b.color.data());
}
template <typename Key>
bool color_less_by_hue(const Key& a, const Key& b) {
    return color_hue(a.color.data()) < color_hue(b.color.data());
}
template <typename Key>
bool color_less_by_saturation(const Key& a, const Key& b) {
    return color_saturation(a.color.data()) < color_saturation(b.color.data());
}

}  // namespace tessel
