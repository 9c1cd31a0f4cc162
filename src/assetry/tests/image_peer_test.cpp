// JPEG and PNG files from independent encoders (PIL, ImageMagick) and from our own
// writers, read through the registry and compared with what PIL decodes from the same
// files: every pixel equal for PNG, within 1 per channel for JPEG.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "assetry/image.h"
#include "registry_fixture.h"

namespace assetry {
namespace {

// Writes the peer files and, beside each, "<name>.ref": PIL's pixels of it in the layout
// our reader gives (a palette as its colours, one transparent colour as an alpha channel,
// 16 bits little-endian); and "manifest": one line per file with its name, width,
// height, channels, bits per channel and the tolerance per channel. PIL keeps only 8
// bits of 16-bit colour: those files ("hi8") are compared by their high bytes.
constexpr const char* PEER_SCRIPT = R"(
import io, os, subprocess, sys
import numpy
from PIL import Image
d = sys.argv[1]
lines = []

def pattern(mode, w, h, bands):
    data = bytes((x * 37 + y * 91 + b * 53 + (x * y) % 7) % 256 for y in range(h) for x in range(w) for b in range(bands))
    return Image.frombytes(mode, (w, h), data)

def reference(name, tolerance, hi8=False):
    im = Image.open(os.path.join(d, name))
    im.load()
    transparent = 'transparency' in im.info
    if im.mode == 'P':
        im = im.convert('RGBA' if transparent else 'RGB')
    elif im.mode == '1':
        im = im.convert('L')
    elif im.mode == 'L' and transparent:
        im = im.convert('LA')
    elif im.mode == 'RGB' and transparent:
        im = im.convert('RGBA')
    if im.mode in ('I', 'I;16'):
        data, bits, channels = numpy.asarray(im).astype('<u2').tobytes(), 16, 1
    else:
        data, bits, channels = im.tobytes(), 8, len(im.getbands())
    with open(os.path.join(d, name + '.ref'), 'wb') as f:
        f.write(data)
    lines.append(f'{name} {im.width} {im.height} {channels} {bits} {tolerance} {int(hi8)}')

rgb = pattern('RGB', 37, 29, 3)
rgba = pattern('RGBA', 37, 29, 4)
grey = pattern('L', 37, 29, 1)
for name, image, options in [
        ('pil_rgb.png', rgb, {}), ('pil_rgba.png', rgba, {}), ('pil_grey.png', grey, {}),
        ('pil_grey_alpha.png', pattern('LA', 37, 29, 2), {}),
        ('pil_palette.png', rgb.convert('P', palette=Image.ADAPTIVE, colors=40), {}),
        ('pil_palette_transparent.png', rgb.convert('P', palette=Image.ADAPTIVE, colors=40), {'transparency': 3}),
        ('pil_grey_transparent.png', grey, {'transparency': 74}),
        ('pil_rgb_transparent.png', rgb, {'transparency': (0, 91, 106)}),
        ('pil_one_bit.png', grey.convert('1'), {}),
        ('pil_four_bit_palette.png', rgb.convert('P', palette=Image.ADAPTIVE, colors=12), {'bits': 4}),
        ('pil_grey16.png', Image.fromarray((numpy.arange(37 * 29, dtype='uint16') * 71).reshape(29, 37)), {})]:
    image.save(os.path.join(d, name), **options)
    reference(name, 0)
for name in ('ours_rgb8.png', 'ours_rgba16.png', 'ours_grey16.png'):
    reference(name, 0, name == 'ours_rgba16.png')
for name, source, options in [
        ('magick_interlaced_rgba.png', 'pil_rgba.png', ['-define', 'png:format=png32']),
        ('magick_interlaced_rgba16.png', 'ours_rgba16.png', ['-define', 'png:format=png64']),
        ('magick_interlaced_grey2.png', 'pil_grey.png',
         ['-colorspace', 'Gray', '-depth', '2', '-define', 'png:bit-depth=2'])]:
    subprocess.run(['convert', os.path.join(d, source), '-interlace', 'PNG'] + options + [os.path.join(d, name)],
                   check=True)
    reference(name, 0, name == 'magick_interlaced_rgba16.png')
for name, image, options in [
        ('pil_420.jpg', rgb, {'quality': 90}), ('pil_444.jpg', rgb, {'quality': 95, 'subsampling': 0}),
        ('pil_grey.jpg', grey, {'quality': 85}), ('pil_progressive.jpg', rgb, {'quality': 80, 'progressive': True}),
        ('pil_optimized.jpg', rgb, {'quality': 75, 'optimize': True})]:
    image.save(os.path.join(d, name), **options)
    reference(name, 1)
reference('ours.jpg', 1)
with open(os.path.join(d, 'manifest'), 'w') as f:
    f.write('\n'.join(lines) + '\n')
)";

// One manifest line, filled field by field in the order the script writes them: name, width,
// height, channels, bits per value in the ".ref" file, tolerance per channel, and whether only the
// high byte of our 16-bit values is compared.
struct Expected {
    std::string name;
    uint32_t width = 0, height = 0, channels = 0, bits = 0;
    int tolerance = 0;
    bool high_bytes = false;
};

// Uses the registry fixture's temporary directory and its write, read, wait and dispose helpers;
// adds only a way to produce files with our own writers.
class ImagePeers : public Registry_Test {
protected:
    // Our writers' files, from a pattern of the given format.
    void write_ours(const std::string& name, std::string_view handler, Image_Format format, uint32_t w, uint32_t h) {
        // The buffer holds width × height × channels × component bytes, e.g. 31 × 19 RGBA_UNORM16
        // gives 31 × 19 × 4 × 2 = 4712 bytes, filled with i * 29 + i / 7 truncated to a byte so
        // that neighbouring values differ.
        const Image_Format_Info& info = format_info(format);
        std::vector<uint8_t> pixels(size_t(w) * h * info.channels * component_bytes(info.component));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 29 + i / 7);
        Image* image = image_new("");
        // ASSERT in a void helper returns only from the helper, so a failure here still lets the
        // calling test run on to the script.
        ASSERT_TRUE(image_add_layer(image, "main", format, w, h, pixels, Pixel_Mode::COPY));
        Resource* r = write(dir.file(name), handler, image);
        image_free(image);
        ASSERT_EQ(finish_and_dispose(r), Status::COMPLETED) << name;
    }
};

// Our four files must exist before the script runs: the script makes reference pixels from each of
// them and converts ours_rgba16.png with ImageMagick.
TEST_F(ImagePeers, DecodesAsPilDoes) {
    write_ours("ours_rgb8.png", "PNG", Image_Format::SRGB, 31, 19);
    write_ours("ours_rgba16.png", "PNG", Image_Format::RGBA_UNORM16, 31, 19);
    write_ours("ours_grey16.png", "PNG", Image_Format::R_UNORM16, 31, 19);
    write_ours("ours.jpg", "JPG", Image_Format::SRGB, 31, 19);
    const std::string script = dir.file("peers.py");
    ASSERT_TRUE(testsupport::write_file(script, PEER_SCRIPT));
    // The script's subprocess calls use check=True, so a failed conversion raises, python exits
    // non-zero and this assertion fails.
    ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + dir.path()).c_str()), 0);

    std::istringstream manifest(testsupport::read_file(dir.file("manifest")));
    std::vector<Expected> files;
    // The loop ends at the first line that does not parse, normally the end of the text; the last
    // field reads "0" or "1" into the bool.
    for (Expected e; manifest >> e.name >> e.width >> e.height >> e.channels >> e.bits >> e.tolerance >> e.high_bytes;)
        files.push_back(e);
    // 11 PNGs saved by PIL, our 3 PNGs, 3 interlaced ImageMagick PNGs, 5 JPEGs saved by PIL and
    // our JPEG: 23.
    ASSERT_EQ(files.size(), 23u);
    for (const Expected& e : files) {
        SCOPED_TRACE(e.name);
        Resource* r = read(dir.file(e.name));
        const auto* image = static_cast<const Image*>(wait(r));
        ASSERT_NE(image, nullptr);
        // Only the first layer is compared; at() throws if the reader produced none.
        const Image_Layer& layer = *image->layers.at(0);
        const Image_Format_Info& info = format_info(layer.format);
        EXPECT_EQ(layer.width, e.width);
        EXPECT_EQ(layer.height, e.height);
        EXPECT_EQ(info.channels, e.channels);
        const uint32_t bytes = component_bytes(info.component);
        // For "hi8" files the reference holds 8-bit values while we keep 16 bits, so our component
        // width must be 16 whatever the manifest's bits say.
        EXPECT_EQ(bytes * 8, e.high_bytes ? 16 : e.bits);
        const std::string reference = testsupport::read_file(dir.file(e.name + ".ref"));
        // Counts components, not pixels: a 37 × 29 RGB file gives 37 × 29 × 3 = 3219 values.
        const size_t values = size_t(e.width) * e.height * e.channels;
        // The reference size follows from the manifest alone, e.g. pil_grey16.png: 37 × 29 × 1
        // values × 16 / 8 = 2146 bytes.
        ASSERT_EQ(reference.size(), values * e.bits / 8);
        ASSERT_EQ(layer.pixels.size(), values * bytes);
        size_t differing = 0;
        for (size_t i = 0; i < values; ++i) {
            int ours, theirs;
            // memcpy avoids alignment requirements and reads in host byte order; for "hi8" files a
            // value such as 0x1234 becomes 0x12 before it is compared with PIL's 8-bit value.
            if (bytes == 2) {
                uint16_t v;
                std::memcpy(&v, layer.pixels.data() + 2 * i, 2);
                ours = e.high_bytes ? v >> 8 : v;
            } else {
                ours = layer.pixels[i];
            }
            // The reference width comes from the manifest, independently of our component width,
            // so 16-bit references are read as two bytes each.
            if (e.bits == 16) {
                uint16_t v;
                std::memcpy(&v, reference.data() + 2 * i, 2);
                theirs = v;
            } else {
                theirs = uint8_t(reference[i]);
            }
            // Tolerance is 0 for every PNG and 1 for every JPEG: ours 128 against theirs 129
            // passes for a JPEG and fails for a PNG. Counting the differences reports one failure
            // per file instead of one per value.
            if (std::abs(ours - theirs) > e.tolerance) ++differing;
        }
        EXPECT_EQ(differing, 0u);
        dispose(r);
    }
}

}  // namespace
}  // namespace assetry
