// Files are untrusted: every tag, count and name is checked, and a value of the wrong
// kind anywhere fails the read with a message saying what and where.

#include "assetry/lrx.h"

#include <map>
#include <string>
#include <vector>

#include "assetry/stream_io.h"
#include "binser/binser.h"
#include "runtime/log.h"

namespace assetry {

namespace {

// Value of the first key, magic, which image_write_lrx writes and lrx_test checks; the explicit
// length keeps the leading zero byte inside the view.
constexpr std::string_view LRX_MAGIC{"\0LRX", 4};

// One layer as parsed, before it becomes an Image_Layer. The name, pixels and metadata are views
// into the document bytes, so a record must not outlive the buffer given to image_read_lrx_binser.
struct Layer_Record {
    std::string_view name;
    Image_Format format = Image_Format::SRGB;
    int32_t width = 0;
    int32_t height = 0;
    std::span<const uint8_t> pixels;
    std::map<std::string_view, std::string_view> metadata;
};

// Logs why and where a read stopped and returns false, so every check can end with return
// refuse(...).
bool refuse(std::string_view what, std::string_view where) {
    runtime::log_warn("LRX: {} ({})", what, where);
    return false;
}

std::optional<Image_Format> format_from_name(std::string_view name) {
    for (int i = 0; i < IMAGE_FORMAT_COUNT; ++i)
        if (image_format_infos[i].name == name) return Image_Format(i);
    return std::nullopt;
}

// Iterates an object's members: calls member(key, value) for each, after skipping what
// the previous member left unread. False on a malformed document or when member fails.
template <typename Member>
bool for_each_member(binser::Reader& r, const binser::Object& object, std::string_view where, Member&& member) {
    for (;;) {
        // A nested object is only consumed if a callback walks it. Skipping to this object's own
        // level first discards any unread remainder, such as an unknown key whose value is an
        // object.
        if (!binser::skip_to_level(r, object.level)) return refuse("truncated or corrupt document", where);
        binser::Value key = binser::read_value(r);
        // End closes this object and is the only successful way out of the loop.
        if (std::holds_alternative<binser::End>(key)) return true;
        const auto* name = std::get_if<std::string_view>(&key);
        if (name == nullptr) return refuse("a key that is not a string", where);
        binser::Value value = binser::read_value(r);
        if (std::holds_alternative<binser::Error>(value)) return refuse("truncated or corrupt document", where);
        if (!member(*name, value)) return false;
    }
}

// The map keeps one value per key, so a repeated key keeps its last value, and the keys are later
// added to the layer in sorted order.
bool read_metadata(binser::Reader& r, const binser::Value& value, Layer_Record* layer) {
    const auto* object = std::get_if<binser::Object>(&value);
    if (object == nullptr) return refuse("\"metadata\" is not an object", layer->name);
    return for_each_member(r, *object, layer->name, [&](std::string_view key, const binser::Value& v) {
        const auto* text = std::get_if<std::string_view>(&v);
        if (text == nullptr) return refuse("a metadata value that is not a string", layer->name);
        layer->metadata[key] = *text;
        return true;
    });
}

bool read_layer_member(binser::Reader& r, std::string_view key, const binser::Value& value, Layer_Record* layer) {
    if (key == "dimensions") {
        const auto* size = std::get_if<binser::Int2>(&value);
        if (size == nullptr) return refuse("\"dimensions\" is not a pair of integers", layer->name);
        // Both sides must lie in 1..LRX_MAX_SIDE, so the narrowing to int32_t below loses nothing;
        // a pair such as (0, 64) is refused.
        for (int64_t side : *size)
            if (side < 1 || side > LRX_MAX_SIDE) return refuse("dimensions outside 1 to 16384", layer->name);
        layer->width = int32_t((*size)[0]);
        layer->height = int32_t((*size)[1]);
    } else if (key == "format") {
        const auto* name = std::get_if<std::string_view>(&value);
        std::optional<Image_Format> format = name ? format_from_name(*name) : std::nullopt;
        if (!format) return refuse("unknown pixel format", layer->name);
        layer->format = *format;
    } else if (key == "image_data") {
        const auto* bytes = std::get_if<binser::Bytes>(&value);
        if (bytes == nullptr) return refuse("\"image_data\" is not bytes", layer->name);
        // Only a view is stored; image_add_layer later checks whether its length fits the width,
        // height and format.
        layer->pixels = *bytes;
    } else if (key == "metadata") {
        return read_metadata(r, value, layer);
    }
    // Unknown keys are accepted, and the caller's for_each_member skips their values.
    return true;
}

// Each member of layers is one layer keyed by its name. A layer without dimensions or format keeps
// the record defaults (zero size, SRGB) and is then checked by image_add_layer.
bool read_layers(binser::Reader& r, const binser::Value& value, std::vector<Layer_Record>* layers) {
    const auto* object = std::get_if<binser::Object>(&value);
    if (object == nullptr) return refuse("\"layers\" is not an object", "root");
    return for_each_member(r, *object, "layers", [&](std::string_view name, const binser::Value& v) {
        const auto* layer_object = std::get_if<binser::Object>(&v);
        if (layer_object == nullptr) return refuse("a layer that is not an object", name);
        Layer_Record layer;
        layer.name = name;
        if (!for_each_member(r, *layer_object, name, [&](std::string_view key, const binser::Value& member) {
                return read_layer_member(r, key, member, &layer);
            }))
            return false;
        // A layer is kept only if all its members read cleanly; any failure ends the whole read.
        layers->push_back(std::move(layer));
        return true;
    });
}

}  // namespace

bool image_read_lrx_binser(std::span<const uint8_t> bytes, Image** out) {
    *out = nullptr;
    binser::Reader r = binser::make_memory_reader(bytes);
    // The first value must open the root object. The magic value is not checked here: magic, like
    // any other unknown root key, is skipped.
    binser::Value first = binser::read_value(r);
    const auto* root = std::get_if<binser::Object>(&first);
    if (root == nullptr) return refuse("the document is not an object", "root");
    std::vector<Layer_Record> layers;
    bool ok = for_each_member(r, *root, "root", [&](std::string_view key, const binser::Value& value) {
        if (key == "version") {
            const auto* version = std::get_if<int64_t>(&value);
            // A version that is present must equal LRX_VERSION; a document without the key is
            // still read.
            if (version == nullptr || *version != LRX_VERSION) return refuse("unsupported version", "root");
            return true;
        }
        if (key == "layers") return read_layers(r, value, &layers);
        return true;
    });
    if (!ok) return false;

    // Layers become an Image only after the whole document has parsed, so a malformed document
    // never builds a partial image.
    Image* image = image_new("");
    if (image == nullptr) return false;
    for (const Layer_Record& record : layers) {
        Image_Layer* layer = nullptr;
        // The bytes are only read: COPY never writes through the span.
        std::span<uint8_t> pixels(const_cast<uint8_t*>(record.pixels.data()), record.pixels.size());
        // A rejected layer frees the image built so far, so *out stays nullptr on every failure.
        if (!image_add_layer(image, record.name, record.format, uint32_t(record.width), uint32_t(record.height),
                             pixels, Pixel_Mode::COPY, &layer)) {
            image_free(image);
            return refuse("a layer with an empty or repeated name, or pixel bytes that do not fit its size",
                          record.name);
        }
        // Metadata is added in the map's key order, not in file order.
        for (const auto& [key, value] : record.metadata) image_layer_add_metadata(layer, key, value);
    }
    *out = image;
    return true;
}

// Reads the whole stream into memory first. The pixels reach image_add_layer with COPY, so they
// are copied out before bytes is released.
bool image_read_lrx_vfsys(Context*, vfsys::Stream stream, uint64_t, void** data) {
    *data = nullptr;
    std::optional<std::vector<uint8_t>> bytes = vfsys::stream_read_all(stream);
    if (!bytes) return false;
    Image* image = nullptr;
    if (!image_read_lrx_binser(*bytes, &image)) return false;
    *data = image;
    return true;
}

// Sniffs only the first 32 bytes. They must open an object whose first key is magic with LRX_MAGIC
// as its value, which is the order image_write_lrx writes. If those bytes cannot be read, the
// stream is not taken as LRX.
bool lrx_test(Context*, vfsys::Stream stream) {
    uint8_t head[32];
    if (!stream_read_here(stream, head, sizeof head)) return false;
    binser::Reader r = binser::make_memory_reader(head);
    if (!std::holds_alternative<binser::Object>(binser::read_value(r))) return false;
    binser::Value key = binser::read_value(r);
    binser::Value magic = binser::read_value(r);
    const auto* key_text = std::get_if<std::string_view>(&key);
    const auto* magic_text = std::get_if<std::string_view>(&magic);
    return key_text != nullptr && *key_text == "magic" && magic_text != nullptr && *magic_text == LRX_MAGIC;
}

bool image_write_lrx(Context*, vfsys::Stream stream, void* data, uint64_t) {
    auto* image = static_cast<Image*>(data);
    if (image == nullptr) return false;
    // Layers over UINT32_MAX bytes are refused before anything is written, so the stream is
    // untouched on this failure.
    for (const auto& layer : image->layers)
        if (layer->pixels.size() > UINT32_MAX) return false;
    binser::Writer w = binser::make_writer();
    // Writes the layout the reader expects: a root object with magic, version and layers, each
    // layer an object with four keys, and every object closed by an End marker.
    binser::write_marker(w, binser::Value_Tag::Object);
    binser::write(w, std::string_view("magic"));
    binser::write(w, LRX_MAGIC);
    binser::write(w, std::string_view("version"));
    binser::write(w, LRX_VERSION);
    binser::write(w, std::string_view("layers"));
    binser::write_marker(w, binser::Value_Tag::Object);
    for (const auto& layer : image->layers) {
        binser::write(w, std::string_view(layer->name));
        binser::write_marker(w, binser::Value_Tag::Object);
        binser::write(w, std::string_view("dimensions"));
        binser::write(w, binser::Int2{int64_t(layer->width), int64_t(layer->height)});
        binser::write(w, std::string_view("format"));
        binser::write(w, format_info(layer->format).name);
        binser::write(w, std::string_view("image_data"));
        binser::write(w, binser::Bytes(layer->pixels));
        binser::write(w, std::string_view("metadata"));
        binser::write_marker(w, binser::Value_Tag::Object);
        for (const auto& [key, value] : layer->metadata) {
            binser::write(w, std::string_view(key));
            binser::write(w, std::string_view(value));
        }
        // The first End closes the layer's metadata object and the second closes the layer itself.
        binser::write_marker(w, binser::Value_Tag::End);
        binser::write_marker(w, binser::Value_Tag::End);
    }
    // Closes the layers object, then the root.
    binser::write_marker(w, binser::Value_Tag::End);
    binser::write_marker(w, binser::Value_Tag::End);
    // The document is built in memory and written in one call; the writer is destroyed whether or
    // not the write succeeded.
    bool ok = stream_write_here(stream, w.data.data(), w.data.size());
    binser::destroy_writer(w);
    return ok;
}

}  // namespace assetry
