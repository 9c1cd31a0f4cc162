/*
 * Samples pixels from the whole X screen. xwd dumps the root window, ImageMagick's convert turns
 * it into a PNG, and Python's PIL prints the RGB of each point, which is parsed back into triples.
 * Failures are reported as gtest expectation failures. The result has one entry per point,
 * zero-filled when fewer were read.
 */
#include "testsupport/screen_pixels.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testsupport/command.h"
#include "testsupport/temp_dir.h"

namespace testsupport {

std::vector<Screen_Rgb> screen_pixels(const std::vector<Screen_Point>& points) {
    Temp_Dir dir;
    const std::string xwd = dir.file("root.xwd"), png = dir.file("root.png");
    // xwd walks every window on the server while other test processes create and destroy
    // their hidden windows: one gone mid-walk fails the dump with BadWindow.
    Command_Result dump;
    // Retries up to five times while the status is nonzero; a fresh result starts at -1, so the
    // loop runs at least once.
    for (int attempt = 0; attempt < 5 && dump.status != 0; ++attempt)
        dump = run_command("xwd -root -silent -out " + xwd + " 2>&1");
    EXPECT_EQ(dump.status, 0) << dump.output;
    const Command_Result converted = run_command("convert xwd:" + xwd + " png:" + png + " 2>&1");
    EXPECT_EQ(converted.status, 0) << converted.output;
    std::string coordinates;
    // Builds a Python list of tuples; the trailing comma is valid Python.
    for (const Screen_Point& p : points) coordinates += fmt::format("({}, {}),", p[0], p[1]);
    const std::string script = fmt::format(
        "from PIL import Image; im = Image.open('{}').convert('RGB'); "
        "[print(*im.getpixel(p)) for p in [{}]]",
        png, coordinates);
    const Command_Result read = run_command("/usr/bin/python3 -c \"" + script + "\" 2>&1");
    EXPECT_EQ(read.status, 0) << read.output;
    std::vector<Screen_Rgb> pixels;
    const char* text = read.output.c_str();
    Screen_Rgb c{};
    int used = 0;
    // %n records how many characters were consumed, so the next scan resumes after that triple.
    while (std::sscanf(text, "%d %d %d%n", &c[0], &c[1], &c[2], &used) == 3) {
        pixels.push_back(c);
        text += used;
    }
    EXPECT_EQ(pixels.size(), points.size()) << read.output;
    pixels.resize(points.size());
    return pixels;
}

}  // namespace testsupport
