/*
 * Loads and saves curve files through the virtual file system. Loading reads the whole file into
 * memory and requires it to open with an Array, whose level the key loader then continues from.
 * Saving serialises the keys into a new writer and stores its bytes.
 */
#include "tessel/curve_editor/curve_file.h"

#include <optional>
#include <variant>
#include <vector>

#include "binser/binser.h"
#include "curve/serialize.h"
#include "vfsys/stream.h"

namespace tessel_curve_editor {

bool load_curve_file(vfsys::Context* fs, std::string_view path, curve::Key_Array& keys) {
    const std::optional<std::vector<uint8_t>> bytes = vfsys::read_entire_file(fs, path);
    if (!bytes) return false;
    binser::Reader reader = binser::make_memory_reader(*bytes);
    const binser::Value first = binser::read_value(reader);
    const auto* array = std::get_if<binser::Array>(&first);
    // Any other first value rejects the file before the keys are touched.
    if (array == nullptr) return false;
    curve::load_curve_keys(reader, array->level, keys);
    return true;
}

bool save_curve_file(vfsys::Context* fs, std::string_view path, const curve::Key_Array& keys) {
    binser::Writer writer = binser::make_writer();
    curve::write_curve_keys(writer, keys);
    return vfsys::write_entire_file(fs, path, writer.data);
}

}  // namespace tessel_curve_editor
