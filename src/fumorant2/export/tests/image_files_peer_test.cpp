// Written image files read by tools that no one here wrote: pngcheck and PIL for PNG and
// TGA, exrheader for the three EXR layouts.

#include <fmt/format.h>

#include "fumorant2/export/tests/image_export_fixture.h"
#include "testsupport/command.h"

namespace {

using export_test::Image_Export_Fixture;
using Image_Files_Peer = fumorant_simulator::Simulator_Gl_Test;

// Every pixel of the default node's picture as PIL sees it, in one line per file:
// the capture pattern flipped to top-first, alpha from the Alpha capture's red.
constexpr const char* pil_check = R"(
import sys
from PIL import Image
frame, path = int(sys.argv[1]), sys.argv[2]
im = Image.open(path)
w, h = im.size
bad = [(x, y) for y in range(h) for x in range(w)
       if im.getpixel((x, y)) != (x + 16, h - 1 - y, frame, x + 128)]
print(im.mode, w, h, len(bad))
)";

// Each of the five frames must pass pngcheck and match the pattern through PIL: "RGBA 16 8 0" is
// the mode, the 16 x 8 size and zero mismatching pixels.
TEST_F(Image_Files_Peer, APngSequenceReadsBackWithItsPixels) {
    Image_Export_Fixture f;
    f.render->unbounded_num_frames = 5;
    f.start({f.render}, false);
    ASSERT_TRUE(f.run_to_end());
    for (int64_t frame = 0; frame < 5; ++frame) {
        // The path is the node's filename with the first row's destination name and the frame
        // number filled in.
        const std::string path = f.sequence_path(f.render->rows[0]->dst.name, frame);
        EXPECT_EQ(testsupport::run_command("pngcheck -q '" + path + "' 2>&1").status, 0) << path;
        const testsupport::Command_Result pil =
            testsupport::run_command(fmt::format("/usr/bin/python3 -c '{}' {} '{}' 2>&1", pil_check, frame, path));
        EXPECT_EQ(pil.output, "RGBA 16 8 0\n") << path;
    }
}

// Unlinking channels 2 and 3 and setting two channels gives a grey-and-alpha TGA.
TEST_F(Image_Files_Peer, ATwoChannelTgaIsGreyAndAlpha) {
    Image_Export_Fixture f;
    f.render->file_type = nodes::Exported_Image_File_Type::Tga;
    f.render->unbounded_num_frames = 1;
    nodes::Node_Render_Destination& dst = f.render->rows[0]->dst;
    for (size_t c : {2, 3}) nodes::node_render_unlink_channel(&dst.channels[c]);
    dst.channel_count = 2;
    f.start({f.render}, false);
    ASSERT_TRUE(f.run_to_end());
    // Printed on failure, so a run that reports a problem shows its heading.
    EXPECT_TRUE(f.dialog.heading.empty()) << f.dialog.heading;
    const std::string path = f.sequence_path(dst.name, 0);
    // At PIL's (3, 0), the top row, grey is 3 + 16 = 19, and alpha is 7, the bottom-counted row;
    // at (5, 7), it is 21 and 0.
    const testsupport::Command_Result pil = testsupport::run_command(
        "/usr/bin/python3 -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
        "print(im.mode, im.size, im.getpixel((3, 0)), im.getpixel((5, 7)))' '" + path + "' 2>&1");
    // Grey is the capture's red, alpha its green (the row counted from the bottom).
    EXPECT_EQ(pil.output, "LA (16, 8) (19, 7) (21, 0)\n");
}

// Each layout writes one frame and must show the given text in exrheader's output: half-float R
// and A channels for one layer, and layer or part names taken from the destinations for the other
// two.
TEST_F(Image_Files_Peer, ExrLayoutsNameTheirLayersAfterTheDestinations) {
    const struct {
        nodes::EXR_Type type;
        const char* file;
        std::vector<std::string> expected;  // text exrheader must show
    } cases[] = {
        {nodes::EXR_Type::Single_Layer, "single_####", {"R, 16-bit floating-point", "A, 16-bit floating-point"}},
        {nodes::EXR_Type::Multi_Layer, "layers_####", {"Render All.R", "Smoke.B"}},
        {nodes::EXR_Type::Multi_Part, "parts_####", {"name (type string): \"Render All\"",
                                                     "name (type string): \"Smoke\""}},
    };
    for (const auto& c : cases) {
        Image_Export_Fixture f;
        f.render->file_type = nodes::Exported_Image_File_Type::Exr;
        f.render->exr_type = c.type;
        f.render->filename = c.file;
        f.render->unbounded_num_frames = 1;
        // The extra Smoke row gives the layered and part files a second destination to name beside
        // Render All.
        if (c.type != nodes::EXR_Type::Single_Layer) nodes::node_render_add_row(f.render, nodes::Capture_Type::Smoke, false);
        f.start({f.render}, false);
        ASSERT_TRUE(f.run_to_end());
        // Only the single-layer file name carries a destination name; the other layouts are found
        // with a null name.
        const std::string* name = c.type == nodes::EXR_Type::Single_Layer ? &f.render->rows[0]->dst.name : nullptr;
        const std::string path = nodes::node_render_get_filename(f.render, name, 0, {});
        const testsupport::Command_Result header = testsupport::run_command("exrheader '" + path + "' 2>&1");
        EXPECT_EQ(header.status, 0) << c.file << "\n" << header.output;
        for (const std::string& text : c.expected)
            EXPECT_NE(header.output.find(text), std::string::npos) << c.file << ": " << text << "\n" << header.output;
    }
}

}  // namespace
