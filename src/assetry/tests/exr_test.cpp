// EXR reading and writing, checked against Debian's OpenEXR tools (exrheader,
// exrmultipart) and against files made with the core library directly.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "assetry/exr.h"
#include "assetry/half.h"
#include "runtime/context.h"
#include "testsupport/command.h"
#include "testsupport/temp_dir.h"
#include "vfsys/mount_kinds.h"

namespace assetry {
namespace {

// Drives the EXR codec directly through streams on a temporary directory, with one read-write
// system mount made in the constructor and unmounted in the destructor, so no registry is
// involved.
struct Exr_Files {
    testsupport::Temp_Dir dir;
    vfsys::Context fs;

    Exr_Files() {
        fs.sys_mount = vfsys::mount(&fs, "sys", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE},
                                    &vfsys::sys_operations, {});
    }
    ~Exr_Files() { vfsys::unmount(&fs, fs.sys_mount); }
    std::string path(const std::string& name) const { return dir.file(name); }

    // Succeeds only when both the encoder and the close succeed; the close is evaluated first in
    // the return, so the stream is released even when encoding failed.
    bool write(const std::string& path, const Image* image, uint64_t flags) {
        vfsys::Stream s = vfsys::stream_open_file(
            &fs, path,
            {vfsys::Stream_Flag::WRITE, vfsys::Stream_Flag::CREATE, vfsys::Stream_Flag::REMOVE_ON_FAILURE},
            vfsys::Cache_Policy{4096, 256});
        if (!s) return false;
        // image_write_exr takes a non-const image, hence the const_cast; the flags choose single
        // or multi-part output.
        bool ok = image_write_exr(nullptr, s, const_cast<Image*>(image), flags);
        if (!ok) s->ok = false;  // as the registry's close rule does for failed writes
        return vfsys::stream_close(s) && ok;
    }

    // The read image (free with image_free), or nullptr.
    Image* read(const std::string& path) {
        vfsys::Stream s = vfsys::stream_open_file(&fs, path, {vfsys::Stream_Flag::READ}, vfsys::Cache_Policy{4096, 256});
        if (!s) return nullptr;
        void* out = nullptr;
        // No read flags are passed, so the tests expect every layer back in the format it was
        // written in.
        bool ok = image_read_exr(nullptr, s, 0, &out);
        vfsys::stream_close(s);
        // The reader's result and its output must agree: false with nullptr, true with an image.
        EXPECT_EQ(ok, out != nullptr);
        return static_cast<Image*>(out);
    }
};

// Frees its image when the test's scope ends, including after an ASSERT returns early; layer()
// looks a layer up by name and gives nullptr when none matches.
struct Owned_Image {
    Image* image;
    explicit Owned_Image(Image* i) : image(i) {}
    ~Owned_Image() { image_free(image); }
    Image* operator->() const { return image; }
    const Image_Layer* layer(std::string_view name) const {
        for (const auto& l : image->layers)
            if (l->name == name) return l.get();
        return nullptr;
    }
};

// Component c of pixel (x, y) of a layer, as float whatever its width.
float component(const Image_Layer& layer, uint32_t x, uint32_t y, int c) {
    const Image_Format_Info& info = format_info(layer.format);
    const int64_t b = component_bytes(info.component);
    // Components are interleaved row by row, and widening y to 64 bits keeps the product from
    // wrapping. For RGBA_F16 at width 37, component 2 of pixel (3, 1) starts at ((1 * 37 + 3) * 4
    // + 2) * 2 = 324 bytes.
    const uint8_t* at = layer.pixels.data() + ((int64_t{y} * layer.width + x) * info.channels + c) * b;
    if (info.component == Component_Type::F16) {
        uint16_t h;
        std::memcpy(&h, at, 2);
        return half_to_float(h);
    }
    // U32 components come back as their integer value converted to float; anything else is read as
    // a 32-bit float.
    if (info.component == Component_Type::U32) {
        uint32_t u;
        std::memcpy(&u, at, 4);
        return static_cast<float>(u);
    }
    float f;
    std::memcpy(&f, at, 4);
    return f;
}

// Multiples of 0.5 from 0 to 31.5, which halves store exactly, so F16 layers round-trip under
// exact comparison. Example: pixel (2, 1), component 3, seed 5 gives (14 + 3 + 33 + 5) % 64 = 55,
// so 27.5.
float pattern(uint32_t x, uint32_t y, int c, int seed) { return float((x * 7 + y * 3 + c * 11 + seed) % 64) * 0.5f; }

// Adds a layer whose component c of pixel (x, y) is pattern(x, y, c, seed).
Image_Layer* add_pattern_layer(Image* image, std::string_view name, Image_Format format, uint32_t w, uint32_t h,
                               int seed) {
    Image_Layer* layer = nullptr;
    EXPECT_TRUE(image_add_layer(image, name, format, w, h, {}, Pixel_Mode::COPY, &layer));
    const Image_Format_Info& info = format_info(format);
    const int64_t b = component_bytes(info.component);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < info.channels; ++c) {
                uint8_t* at = layer->pixels.data() + ((int64_t{y} * w + x) * info.channels + c) * b;
                float v = pattern(x, y, c, seed);
                if (info.component == Component_Type::F16) {
                    uint16_t half = float_to_half(v);
                    std::memcpy(at, &half, 2);
                } else if (info.component == Component_Type::U32) {
                    // U32 layers store the pattern truncated, 27.5 becoming 27; expect_pattern
                    // truncates its expectation the same way.
                    uint32_t u = static_cast<uint32_t>(v);
                    std::memcpy(at, &u, 4);
                } else {
                    std::memcpy(at, &v, 4);
                }
            }
    return layer;
}

// Compares every component with the pattern; a wrong size returns before the pixel loop could read
// past the layer.
void expect_pattern(const Image_Layer* layer, Image_Format format, uint32_t w, uint32_t h, int seed) {
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->format, format) << layer->name;
    ASSERT_EQ(layer->width, w);
    ASSERT_EQ(layer->height, h);
    int wrong = 0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < format_info(format).channels; ++c) {
                float expected = format_info(format).component == Component_Type::U32
                                     ? float(uint32_t(pattern(x, y, c, seed)))
                                     : pattern(x, y, c, seed);
                // Only the first four mismatches get their own failure message; later ones are
                // counted silently, as the test has already failed.
                if (component(*layer, x, y, c) != expected && ++wrong < 5)
                    ADD_FAILURE() << layer->name << " (" << x << ", " << y << ") component " << c;
            }
}

// Stderr is merged into the output so a failing tool's message shows in the log; the output is
// returned for the header checks.
std::string run(const std::string& command) {
    const testsupport::Command_Result result = testsupport::run_command(command + " 2>&1");
    EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
    return result.output;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether a line of the text, without its indentation, is `line`.
bool has_line(const std::string& text, const std::string& line) {
    // exrheader indents its channel lines and prefixes layer channels, so an exact match of the
    // line after its leading spaces tells a bare R line from velocity.R, which a substring search
    // could not.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // A line of only spaces puts first at or past end and is skipped; the last line needs no
        // trailing newline because end falls back to the text's size.
        size_t first = text.find_first_not_of(' ', start);
        if (first < end && text.compare(first, end - first, line) == 0) return true;
        start = end + 1;
    }
    return false;
}

// ---- Files made with the core library directly --------------------------------

struct Channel_Spec {
    std::string name;
    exr_pixel_type_t type;
};

// A part of a hand-made file; both window corners are inclusive, so box(5, 7, 24, 41) spans 20 by
// 35 pixels.
struct Part_Spec {
    std::string name;  // empty: no name attribute
    exr_attr_box2i_t window;
    std::vector<Channel_Spec> channels;
};

// Writes a scanline file (ZIP, 16 lines per chunk) whose channel k of part p holds
// value(p, k, x, y) at data-window pixel (x, y) counted from the window's corner.
void write_raw_exr(const std::string& path, const std::vector<Part_Spec>& parts,
                   const std::function<float(int, int, int, int)>& value) {
    // Built with the core library rather than the codec under test, so the reader is checked
    // against files it did not write.
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    exr_context_t ctxt = nullptr;
    ASSERT_EQ(exr_start_write(&ctxt, path.c_str(), EXR_WRITE_FILE_DIRECTLY, &init), EXR_ERR_SUCCESS);
    std::vector<int> indices;
    for (const Part_Spec& part : parts) {
        int p = 0;
        ASSERT_EQ(exr_add_part(ctxt, part.name.empty() ? nullptr : part.name.c_str(), EXR_STORAGE_SCANLINE, &p),
                  EXR_ERR_SUCCESS);
        exr_attr_v2f_t center = {0, 0};
        // Display and data windows are the same box, with pixel aspect 1, screen window centre (0,
        // 0) and width 1, increasing line order and ZIP compression.
        ASSERT_EQ(exr_initialize_required_attr(ctxt, p, &part.window, &part.window, 1, &center, 1,
                                               EXR_LINEORDER_INCREASING_Y, EXR_COMPRESSION_ZIP),
                  EXR_ERR_SUCCESS);
        for (const Channel_Spec& c : part.channels)
            ASSERT_EQ(exr_add_channel(ctxt, p, c.name.c_str(), c.type, EXR_PERCEPTUALLY_LOGARITHMIC, 1, 1),
                      EXR_ERR_SUCCESS);
        indices.push_back(p);
    }
    ASSERT_EQ(exr_write_header(ctxt), EXR_ERR_SUCCESS);
    for (size_t pi = 0; pi < parts.size(); ++pi) {
        const Part_Spec& part = parts[pi];
        const int w = part.window.max.x - part.window.min.x + 1;
        const int h = part.window.max.y - part.window.min.y + 1;
        // One plane of 4-byte elements per channel (halves use the low 2 bytes' slot).
        std::vector<std::vector<uint8_t>> planes;
        for (size_t k = 0; k < part.channels.size(); ++k) {
            // Each element takes a 4-byte slot whatever the channel type, so one pixel stride of 4
            // serves halves, floats and unsigned integers alike.
            std::vector<uint8_t> plane(size_t(w) * h * 4);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    float v = value(int(pi), int(k), x, y);
                    uint8_t* at = &plane[(size_t(y) * w + x) * 4];
                    if (part.channels[k].type == EXR_PIXEL_HALF) {
                        uint16_t half = float_to_half(v);
                        std::memcpy(at, &half, 2);
                    } else if (part.channels[k].type == EXR_PIXEL_UINT) {
                        uint32_t u = uint32_t(v);
                        std::memcpy(at, &u, 4);
                    } else {
                        std::memcpy(at, &v, 4);
                    }
                }
            planes.push_back(std::move(plane));
        }
        int32_t lines = 0;
        ASSERT_EQ(exr_get_scanlines_per_chunk(ctxt, indices[pi], &lines), EXR_ERR_SUCCESS);
        exr_encode_pipeline_t encoder = EXR_ENCODE_PIPELINE_INITIALIZER;
        // y walks chunk starts from the window's top; for rows 7 to 41 with 16-row chunks it takes
        // 7, 23 and 39, and the last chunk holds just three rows.
        for (int y = part.window.min.y; y <= part.window.max.y; y += lines) {
            exr_chunk_info_t chunk{};
            ASSERT_EQ(exr_write_scanline_chunk_info(ctxt, indices[pi], y, &chunk), EXR_ERR_SUCCESS);
            // The first chunk sets up the encoding pipeline; later chunks update the same
            // pipeline, which is destroyed once after the part's last chunk.
            ASSERT_EQ(y == part.window.min.y ? exr_encoding_initialize(ctxt, indices[pi], &chunk, &encoder)
                                             : exr_encoding_update(ctxt, indices[pi], &chunk, &encoder),
                      EXR_ERR_SUCCESS);
            for (int c = 0; c < encoder.channel_count; ++c) {
                exr_coding_channel_info_t& ch = encoder.channels[c];
                // Channels are matched to their planes by name, since the encoder's channel order
                // need not be the order they were added in.
                size_t k = 0;
                while (part.channels[k].name != ch.channel_name) ++k;
                // Points at the chunk's first row counted from the window's top: start_y 23 in a
                // window from row 7 begins at plane row 16.
                ch.encode_from_ptr = &planes[k][size_t(chunk.start_y - part.window.min.y) * w * 4];
                ch.user_pixel_stride = 4;
                ch.user_line_stride = w * 4;
            }
            if (y == part.window.min.y) {
                ASSERT_EQ(exr_encoding_choose_default_routines(ctxt, indices[pi], &encoder), EXR_ERR_SUCCESS);
            }
            ASSERT_EQ(exr_encoding_run(ctxt, indices[pi], &encoder), EXR_ERR_SUCCESS);
        }
        exr_encoding_destroy(ctxt, &encoder);
    }
    ASSERT_EQ(exr_finish(&ctxt), EXR_ERR_SUCCESS);
}

exr_attr_box2i_t box(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y1}}; }

// ---- Tests ------------------------------------------------------------------------

TEST(Exr, SinglePartHoldsEveryLayerInOnePartNamedFumorant) {
    Exr_Files files;
    Owned_Image image(image_new("shot"));
    // Three layers of one size; without EXR_WRITE_MULTI_PART they all go into a single part.
    add_pattern_layer(image.image, "main", Image_Format::RGBA_F16, 37, 21, 0);
    add_pattern_layer(image.image, "emission", Image_Format::RGBA_F16, 37, 21, 5);
    add_pattern_layer(image.image, "depth", Image_Format::R_F32, 37, 21, 9);
    ASSERT_TRUE(files.write(files.path("single.exr"), image.image, 0));

    std::string header = run("exrheader " + files.path("single.exr"));
    EXPECT_TRUE(contains(header, "name (type string): \"Fumorant\"")) << header;
    EXPECT_TRUE(contains(header, "compression (type compression): piz")) << header;
    // Inclusive window corners: a 37 by 21 image spans (0 0) to (36 20).
    EXPECT_TRUE(contains(header, "dataWindow (type box2i): (0 0) - (36 20)")) << header;
    // The main layer's channels keep bare names while other layers' channels carry the layer name
    // as a prefix, listed sorted.
    for (const char* channel : {"A", "B", "G", "R", "emission.A", "emission.B", "emission.G", "emission.R"})
        EXPECT_TRUE(has_line(header, std::string(channel) + ", 16-bit floating-point, sampling 1 1")) << channel << header;
    EXPECT_TRUE(has_line(header, "depth.R, 32-bit floating-point, sampling 1 1")) << header;
    EXPECT_FALSE(contains(header, "part 1")) << header;

    // Bare channels read back as the layer named main, so all three layer names survive the round
    // trip.
    Owned_Image back(files.read(files.path("single.exr")));
    ASSERT_NE(back.image, nullptr);
    ASSERT_EQ(back->layers.size(), 3u);
    expect_pattern(back.layer("main"), Image_Format::RGBA_F16, 37, 21, 0);
    expect_pattern(back.layer("emission"), Image_Format::RGBA_F16, 37, 21, 5);
    expect_pattern(back.layer("depth"), Image_Format::R_F32, 37, 21, 9);
}

TEST(Exr, MultiPartWritesOnePartPerLayerOfItsOwnSize) {
    Exr_Files files;
    Owned_Image image(image_new(""));
    // Three layers of different sizes and formats, one part per layer in multi-part mode.
    add_pattern_layer(image.image, "main", Image_Format::RGBA_F16, 40, 33, 1);
    add_pattern_layer(image.image, "velocity", Image_Format::RGB_F32, 17, 70, 2);
    add_pattern_layer(image.image, "ids", Image_Format::RG_U32, 5, 3, 3);
    ASSERT_TRUE(files.write(files.path("multi.exr"), image.image, EXR_WRITE_MULTI_PART));

    std::string header = run("exrheader " + files.path("multi.exr"));
    EXPECT_TRUE(contains(header, "name (type string): \"main\"")) << header;
    EXPECT_TRUE(contains(header, "name (type string): \"velocity\"")) << header;
    EXPECT_TRUE(contains(header, "name (type string): \"ids\"")) << header;
    // The 17 by 70 velocity part has its own window, (0 0) to (16 69).
    EXPECT_TRUE(contains(header, "dataWindow (type box2i): (0 0) - (16 69)")) << header;
    // Inside its own part a layer's channels are unprefixed, so the ids part lists a bare 32-bit
    // unsigned R.
    EXPECT_TRUE(has_line(header, "R, 32-bit unsigned integer, sampling 1 1")) << header;
    EXPECT_FALSE(contains(header, "velocity.R")) << header;

    // Plain channels of each part make a layer named after the part.
    Owned_Image back(files.read(files.path("multi.exr")));
    ASSERT_NE(back.image, nullptr);
    ASSERT_EQ(back->layers.size(), 3u);
    expect_pattern(back.layer("main"), Image_Format::RGBA_F16, 40, 33, 1);
    expect_pattern(back.layer("velocity"), Image_Format::RGB_F32, 17, 70, 2);
    expect_pattern(back.layer("ids"), Image_Format::RG_U32, 5, 3, 3);
}

TEST(Exr, SinglePartRefusesLayersOfAnotherSize) {
    Exr_Files files;
    Owned_Image image(image_new(""));
    add_pattern_layer(image.image, "main", Image_Format::RGBA_F16, 64, 64, 0);
    add_pattern_layer(image.image, "small", Image_Format::RGBA_F16, 8, 8, 0);
    // Mixed sizes are refused in one part but accepted with EXR_WRITE_MULTI_PART on the same path;
    // an image with no layers and a single row 16385 pixels wide are refused as well.
    EXPECT_FALSE(files.write(files.path("mixed.exr"), image.image, 0));
    EXPECT_TRUE(files.write(files.path("mixed.exr"), image.image, EXR_WRITE_MULTI_PART));

    Owned_Image empty(image_new(""));
    EXPECT_FALSE(files.write(files.path("empty.exr"), empty.image, 0));
    Owned_Image huge(image_new(""));
    add_pattern_layer(huge.image, "main", Image_Format::R_F16, 16385, 1, 0);
    EXPECT_FALSE(files.write(files.path("huge.exr"), huge.image, 0));
}

TEST(Exr, ToolMadeMultiPartFileReadsBack) {
    Exr_Files files;
    Owned_Image a(image_new(""));
    add_pattern_layer(a.image, "main", Image_Format::RGBA_F16, 30, 20, 4);
    Owned_Image b(image_new(""));
    add_pattern_layer(b.image, "main", Image_Format::RGB_F32, 12, 50, 6);
    ASSERT_TRUE(files.write(files.path("a.exr"), a.image, 0));
    ASSERT_TRUE(files.write(files.path("b.exr"), b.image, 0));
    // Each input's single bare-channel layer becomes a part named smoke or fire, and the reader is
    // expected to name the layers after the parts.
    run("exrmultipart -combine -i " + files.path("a.exr") + "::smoke " + files.path("b.exr") + "::fire -override 1 -o " +
        files.path("combined.exr"));

    Owned_Image back(files.read(files.path("combined.exr")));
    ASSERT_NE(back.image, nullptr);
    ASSERT_EQ(back->layers.size(), 2u);
    expect_pattern(back.layer("smoke"), Image_Format::RGBA_F16, 30, 20, 4);
    expect_pattern(back.layer("fire"), Image_Format::RGB_F32, 12, 50, 6);
}

// Tiled files made by the tools from our scanline files: tiles that do not divide the
// image, the levels of mipmaps and ripmaps beside the full resolution, and a data window
// away from the origin.
TEST(Exr, ToolMadeTiledFilesReadBack) {
    Exr_Files files;
    Owned_Image image(image_new(""));
    add_pattern_layer(image.image, "main", Image_Format::RGBA_F16, 70, 45, 3);
    ASSERT_TRUE(files.write(files.path("lines.exr"), image.image, 0));
    // Each option set rewrites tiles.exr from the same scanline file, and every tiling must read
    // back to the original pattern.
    for (const char* options : {"-o -t 16 16", "-m -t 32 8", "-r -t 7 5 -z none", "-o -t 128 128 -z piz"}) {
        SCOPED_TRACE(options);
        run(std::string("exrmaketiled ") + options + " " + files.path("lines.exr") + " " + files.path("tiles.exr"));
        Owned_Image back(files.read(files.path("tiles.exr")));
        ASSERT_NE(back.image, nullptr);
        ASSERT_EQ(back->layers.size(), 1u);
        expect_pattern(back.layer("main"), Image_Format::RGBA_F16, 70, 45, 3);
    }

    const std::string window = files.path("window.exr");
    // Values count from the window's corner, so pixel (x, y) of the layer read back must hold y *
    // 100 + x.
    write_raw_exr(window, {{"", box(5, 7, 24, 41), {{"Y", EXR_PIXEL_FLOAT}}}},
                  [](int, int, int x, int y) { return float(y * 100 + x); });  // from the corner
    run("exrmaketiled -t 8 8 " + window + " " + files.path("window_tiles.exr"));
    Owned_Image back(files.read(files.path("window_tiles.exr")));
    ASSERT_NE(back.image, nullptr);
    const Image_Layer* main = back.layer("main");
    ASSERT_NE(main, nullptr);
    // box(5, 7, 24, 41) gives 20 by 35 pixels, and the bare Y channel is expected to read as a
    // layer named main.
    ASSERT_EQ(main->width, 20u);
    ASSERT_EQ(main->height, 35u);
    // Rows and columns 7 and 8 sit on either side of an 8-pixel tile edge, and 34 and 19 are the
    // last row and column.
    for (uint32_t y : {0u, 7u, 8u, 34u})
        for (uint32_t x : {0u, 7u, 8u, 19u}) EXPECT_EQ(component(*main, x, y, 0), float(y * 100 + x));
}

TEST(Exr, ChannelNamesMakeLayers) {
    struct Case {
        const char* what;
        std::vector<Channel_Spec> channels;
        std::vector<std::pair<std::string, Image_Format>> layers;  // empty: the read fails
    };
    // Each case lists the channels written and the layers expected, an empty list meaning the read
    // must fail: R with only A beside it makes no layer, and the mask channels beside R and G are
    // expected to be dropped.
    const Case cases[] = {
        {"plain RGBA",
         {{"A", EXR_PIXEL_HALF}, {"B", EXR_PIXEL_HALF}, {"G", EXR_PIXEL_HALF}, {"R", EXR_PIXEL_HALF}},
         {{"main", Image_Format::RGBA_F16}}},
        {"named RGB",
         {{"fire.B", EXR_PIXEL_FLOAT}, {"fire.G", EXR_PIXEL_FLOAT}, {"fire.R", EXR_PIXEL_FLOAT}},
         {{"fire", Image_Format::RGB_F32}}},
        {"luminance", {{"Y", EXR_PIXEL_HALF}}, {{"main", Image_Format::R_F16}}},
        {"named luminance", {{"depth.Y", EXR_PIXEL_FLOAT}}, {{"depth", Image_Format::R_F32}}},
        {"R with A alone", {{"A", EXR_PIXEL_HALF}, {"R", EXR_PIXEL_HALF}}, {}},
        {"dropped beside kept",
         {{"R", EXR_PIXEL_UINT}, {"G", EXR_PIXEL_UINT}, {"mask.A", EXR_PIXEL_HALF}, {"mask.Z", EXR_PIXEL_HALF}},
         {{"main", Image_Format::RG_U32}}},
    };
    Exr_Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = files.path("channels.exr");
        // Channel k of pixel (x, y) holds k * 100 + y * 10 + x, so pixel (3, 4) of channel k reads
        // back as k * 100 + 43.
        write_raw_exr(path, {{"", box(0, 0, 9, 5), c.channels}},
                      [](int, int k, int x, int y) { return float(k * 100 + y * 10 + x); });
        Owned_Image image(files.read(path));
        if (c.layers.empty()) {
            EXPECT_EQ(image.image, nullptr);
            continue;
        }
        ASSERT_NE(image.image, nullptr);
        ASSERT_EQ(image->layers.size(), c.layers.size());
        for (size_t i = 0; i < c.layers.size(); ++i) {
            EXPECT_EQ(image->layers[i]->name, c.layers[i].first);
            EXPECT_EQ(image->layers[i]->format, c.layers[i].second);
        }
        // Component 0 comes from the channel named R (or Y).
        const Image_Layer& first = *image->layers[0];
        // k becomes the first channel in the case's list whose name ends in R or Y; for plain
        // RGBA, listed A, B, G, R, it is 3, so the expected value is 343.
        size_t k = 0;
        while (k < c.channels.size() && c.channels[k].name.back() != 'R' && c.channels[k].name.back() != 'Y') ++k;
        EXPECT_EQ(component(first, 3, 4, 0), float(k * 100 + 43));
    }
}

TEST(Exr, DataWindowsAwayFromTheOriginAndPartsOfManySizes) {
    Exr_Files files;
    std::string path = files.path("windows.exr");
    // 35 rows starting at row 7 (chunks of 16 rows cross the window's edge), and a
    // second part of another size whose window starts at a negative row.
    write_raw_exr(path,
                  {{"smoke", box(5, 7, 24, 41), {{"B", EXR_PIXEL_HALF}, {"G", EXR_PIXEL_HALF}, {"R", EXR_PIXEL_HALF}}},
                   {"heat", box(-3, -40, 2, -1), {{"Y", EXR_PIXEL_FLOAT}}}},
                  [](int p, int k, int x, int y) { return float(p * 1000 + k * 100 + y * 2 + x); });
    // Part p, channel k of pixel (x, y) holds p * 1000 + k * 100 + y * 2 + x, counted from the
    // part's window corner.
    Owned_Image image(files.read(path));
    ASSERT_NE(image.image, nullptr);
    const Image_Layer* smoke = image.layer("smoke");
    const Image_Layer* heat = image.layer("heat");
    ASSERT_NE(smoke, nullptr);
    ASSERT_NE(heat, nullptr);
    // Inclusive corners: smoke is 20 by 35 and heat, from row -40 to -1, is 6 by 40.
    EXPECT_EQ(smoke->width, 20u);
    EXPECT_EQ(smoke->height, 35u);
    EXPECT_EQ(heat->width, 6u);
    EXPECT_EQ(heat->height, 40u);
    // Channels sorted B, G, R: R is channel 2.
    for (uint32_t y : {0u, 15u, 16u, 34u}) {
        // Rows 15 and 16 straddle the first boundary of the chunks write_raw_exr steps from the
        // window's top, and 0 and 34 are the ends. Component 0 is R, listed as k = 2, so x = 19
        // gives 200 + 2y + 19; component 2 is B, k = 0.
        EXPECT_EQ(component(*smoke, 19, y, 0), float(200 + 2 * y + 19)) << y;
        EXPECT_EQ(component(*smoke, 0, y, 2), float(0 + 2 * y)) << y;
    }
    // heat is part 1 with its only channel at k = 0, so pixel (5, 39) holds 1000 + 2 * 39 + 5 =
    // 1083.
    EXPECT_EQ(component(*heat, 5, 39, 0), float(1000 + 78 + 5));
}

TEST(Exr, TestAcceptsTheMagicNumberOnly) {
    Exr_Files files;
    auto test_bytes = [&](const std::string& bytes) {
        std::string p = files.path("t.bin");
        testsupport::write_file(p, bytes);
        vfsys::Stream s = vfsys::stream_open_file(&files.fs, p, {vfsys::Stream_Flag::READ}, vfsys::Cache_Policy{});
        bool yes = exr_test(nullptr, s);
        vfsys::stream_close(s);
        return yes;
    };
    // Only the first byte string is accepted; the shorter prefix and the variant with a different
    // fourth byte must be refused.
    EXPECT_TRUE(test_bytes("\x76\x2f\x31\x01\x02"));
    EXPECT_FALSE(test_bytes("\x76\x2f\x31"));
    EXPECT_FALSE(test_bytes("\x76\x2f\x31\x02"));
}

TEST(Exr, DamagedFilesFailWithoutCrashing) {
    Exr_Files files;
    Owned_Image image(image_new(""));
    add_pattern_layer(image.image, "main", Image_Format::RGBA_F16, 64, 40, 0);
    ASSERT_TRUE(files.write(files.path("good.exr"), image.image, 0));
    std::string good = testsupport::read_file(files.path("good.exr"));
    // Cut lengths take every value up to 5, then grow by about a fifth each step, 7, 9, 11, 14, 17
    // and so on; every cut tried, the empty file included, must read as nullptr without crashing.
    for (size_t n = 0; n < good.size(); n += 1 + n / 5) {
        std::string p = files.path("cut.exr");
        testsupport::write_file(p, good.substr(0, n));
        Owned_Image cut(files.read(p));
        EXPECT_EQ(cut.image, nullptr) << n;
    }
}

}  // namespace
}  // namespace assetry
