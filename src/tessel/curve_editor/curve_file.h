#pragma once
// Curve files (".ovxcurve"): the keys of one curve as a single Array value of the tagged
// binary format, with no header of its own.

#include <string_view>

#include "curve/curve.h"
#include "vfsys/vfsys.h"

namespace tessel_curve_editor {

inline constexpr std::string_view CURVE_FILE_EXTENSION = "ovxcurve";
inline constexpr std::string_view CURVE_FILE_FILTER_NAME = "Orvanta Curve";

// Replaces the keys by the file's when the file reads and starts with an Array; false, and
// the keys untouched, otherwise. A file broken part way keeps the keys read before the
// break.
bool load_curve_file(vfsys::Context* fs, std::string_view path, curve::Key_Array& keys);

// False when the file could not be written.
bool save_curve_file(vfsys::Context* fs, std::string_view path, const curve::Key_Array& keys);

}  // namespace tessel_curve_editor
