// LRX layered images: round trips through the registry, the probe, and documents that
// must be refused.

#include "assetry/lrx.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "binser/binser.h"
#include "binser/tests/document_builder.h"
#include "registry_fixture.h"

namespace assetry {
namespace {

using F = Image_Format;

using binser_test::Document;

using Members = std::function<void(Document&)>;

// The explicit length keeps the leading NUL byte, which a view built from a plain char pointer
// would stop at.
constexpr std::string_view MAGIC{"\0LRX", 4};

// A document with one layer "main" whose members `layer` writes.
std::vector<uint8_t> document(const Members& layer, int64_t version = 1280) {
    // Builds { magic, version, layers: { main: { … } } }. The three end() calls close "main",
    // "layers" and the root, in that order.
    Document d;
    d.object().member("magic", MAGIC).member("version", version).name("layers").object();
    d.name("main").object();
    layer(d);
    d.end().end().end();
    return d.w.data;
}

Members layer_of(binser::Int2 dimensions, std::string_view format, size_t bytes) {
    return [=](Document& d) {
        // Every call shares this one static buffer, refilled with the byte 5 to the requested
        // length each time a member list is written.
        static std::vector<uint8_t> pixels;
        pixels.assign(bytes, 5);
        d.member("dimensions", dimensions).member("format", format);
        d.member("image_data", binser::Bytes(pixels));
    };
}

struct Decoded {
    Image* image = nullptr;
    bool ok = false;
    // ok is the reader's result. The destructor frees whatever image the reader stored, on success
    // or failure.
    explicit Decoded(const std::vector<uint8_t>& bytes) { ok = image_read_lrx_binser(bytes, &image); }
    ~Decoded() { image_free(image); }
};

class Lrx : public Registry_Test {};

// Two R_F16 4 × 2 layers of 4 × 2 × 1 × 2 = 16 bytes each. The "format" metadata key must come
// back as metadata, separate from the layer's own format member.
TEST_F(Lrx, LayersRoundTripThroughTheRegistry) {
    Image* image = image_new("");
    std::vector<uint8_t> density(16), mask(16);
    for (size_t i = 0; i < 16; ++i) density[i] = uint8_t(i), mask[i] = uint8_t(255 - i);
    Image_Layer* layer = nullptr;
    ASSERT_TRUE(image_add_layer(image, "density", F::R_F16, 4, 2, density, Pixel_Mode::COPY, &layer));
    image_layer_add_metadata(layer, "units", "kg/m3");
    image_layer_add_metadata(layer, "format", "repeated key text");
    ASSERT_TRUE(image_add_layer(image, "mask", F::R_F16, 4, 2, mask, Pixel_Mode::COPY, &layer));
    image_layer_add_metadata(layer, "units", "none");
    std::string path = dir.file("layers.lrx");
    Resource* w = write(path, "LRX", image);
    image_free(image);
    // The write is finished and checked before the file is read back, then disposed separately.
    ASSERT_EQ(finish(w), Status::COMPLETED);
    dispose(w);

    Resource* r = read(path);  // found by the probe
    auto* back = static_cast<Image*>(wait(r));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->layers.size(), 2u);
    EXPECT_EQ(back->layers[0]->name, "density");
    EXPECT_EQ(back->layers[1]->name, "mask");
    EXPECT_EQ(back->layers[0]->format, F::R_F16);
    EXPECT_EQ(back->layers[0]->width, 4u);
    EXPECT_EQ(back->layers[0]->height, 2u);
    EXPECT_EQ(std::vector<uint8_t>(back->layers[0]->pixels.begin(), back->layers[0]->pixels.end()), density);
    EXPECT_EQ(std::vector<uint8_t>(back->layers[1]->pixels.begin(), back->layers[1]->pixels.end()), mask);
    EXPECT_EQ(back->layers[0]->metadata,
              (std::map<std::string, std::string>{{"units", "kg/m3"}, {"format", "repeated key text"}}));
    EXPECT_EQ(back->layers[1]->metadata, (std::map<std::string, std::string>{{"units", "none"}}));
    dispose(r);
}

// The probe accepts a valid document with an empty layer. It refuses the same members with version
// before magic, and refuses the first 31 bytes of the valid document.
TEST_F(Lrx, TheProbeLooksAtTheFirstMembersOnly) {
    Document other;
    other.object().member("version", int64_t(1280)).member("magic", MAGIC).name("layers").object().end().end();
    std::vector<uint8_t> empty = document([](Document&) {});
    struct Case {
        std::string bytes;
        bool accepted;
    } cases[] = {
        {std::string(empty.begin(), empty.end()), true},
        {std::string(other.w.data.begin(), other.w.data.end()), false},
        {std::string(empty.begin(), empty.begin() + 31), false},
    };
    for (const Case& c : cases) {
        std::string path = dir.file("probe.lrx");
        ASSERT_TRUE(testsupport::write_file(path, c.bytes));
        // The probe reads through a vfsys stream opened on the file; the stream is closed after
        // each case.
        vfsys::Stream stream = vfsys::stream_open_file(&fs, path, {vfsys::Stream_Flag::READ});
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(lrx_test(&assets, stream), c.accepted) << c.bytes.size();
        vfsys::stream_close(stream);
    }
}

// RGBA_F16 4 × 2 needs 4 × 2 × 4 × 2 = 64 bytes, so 63 is refused. 16384 is the largest side
// accepted and 16385 is refused. Format names must match exactly in case. Members of the wrong
// type are refused, while unknown members are skipped even when nested.
TEST(LrxDocuments, WhatIsAcceptedAndWhatIsRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"a valid layer", document(layer_of({4, 2}, "RGBA_F16", 64)), true},
        {"the largest size", document(layer_of({16384, 16384}, "R_UNORM8", 0)), true},
        {"version 1281", document(layer_of({4, 2}, "RGBA_F16", 64), 1281), false},
        {"zero width", document(layer_of({0, 10}, "R_UNORM8", 0)), false},
        {"too wide", document(layer_of({16385, 1}, "R_UNORM8", 0)), false},
        {"format in another case", document(layer_of({1, 1}, "rgba_f16", 8)), false},
        {"bytes that do not fit", document(layer_of({4, 2}, "RGBA_F16", 63)), false},
        {"dimensions as one integer",
         document([](Document& d) { d.member("dimensions", int64_t(4)).member("format", "R_UNORM8"); }), false},
        {"format as an integer", document([](Document& d) { d.member("format", int64_t(3)); }), false},
        {"pixels as text", document([](Document& d) { d.member("image_data", "text"); }), false},
        {"metadata value not text",
         document([](Document& d) { d.name("metadata").object().member("k", int64_t(1)).end(); }), false},
        {"unknown members are skipped, nested ones too", document([](Document& d) {
             d.name("extra").object().name("deep").object().member("x", 1.5).end().end();
             d.member("dimensions", binser::Int2{1, 1}).member("format", "R_UNORM8");
             d.member("image_data", binser::Bytes(std::vector<uint8_t>{9}));
         }),
         true},
    };
    // Each case must agree on both counts: ok and a non-null image go together.
    for (Case& c : cases) {
        Decoded d(c.bytes);
        EXPECT_EQ(d.ok, c.ok) << c.what;
        EXPECT_EQ(d.image != nullptr, c.ok) << c.what;
    }
}

TEST(LrxDocuments, DefaultsForMissingMembers) {
    {
        // Without image_data the layer is zero-filled at full size: 3 × 2 × 2 channels × 4 bytes =
        // 48. Without metadata the map is empty.
        Decoded d(document([](Document& d) { d.member("dimensions", binser::Int2{3, 2}).member("format", "RG_F32"); }));
        ASSERT_TRUE(d.ok);
        const Image_Layer& layer = *d.image->layers.at(0);
        EXPECT_EQ(layer.pixels.size(), 48u);  // zero-filled by the image model
        for (uint8_t b : layer.pixels) EXPECT_EQ(b, 0);
        EXPECT_TRUE(layer.metadata.empty());
    }
    {
        // A root with only magic and version is accepted and yields an image with no layers.
        Document doc;
        doc.object().member("magic", MAGIC).member("version", int64_t(1280)).end();
        Decoded d(doc.w.data);
        ASSERT_TRUE(d.ok);
        EXPECT_TRUE(d.image->layers.empty());
    }
}

// Refused: a repeated layer name, a root that is not an object, an integer key, empty input, and
// truncations of a valid document.
TEST(LrxDocuments, BrokenDocumentsAreRefused) {
    std::vector<uint8_t> valid = document(layer_of({4, 2}, "RGBA_F16", 64));
    Document duplicate;
    duplicate.object().name("layers").object();
    for (int i = 0; i < 2; ++i) duplicate.name("same").object().end();
    duplicate.end().end();
    Document not_object;
    not_object.value(int64_t(5));
    Document integer_key;
    integer_key.object().name("layers").object().value(int64_t(1)).object().end().end().end();
    std::vector<std::vector<uint8_t>> documents = {duplicate.w.data, not_object.w.data, integer_key.w.data, {}};
    // Cuts at 1, 8, 15, … bytes, always short of the full length, so every prefix tried is
    // incomplete.
    for (size_t cut = 1; cut < valid.size(); cut += 7) documents.emplace_back(valid.begin(), valid.begin() + cut);
    for (const auto& bytes : documents) {
        Decoded d(bytes);
        EXPECT_FALSE(d.ok) << bytes.size() << " bytes";
        EXPECT_EQ(d.image, nullptr);
    }
}

}  // namespace
}  // namespace assetry
