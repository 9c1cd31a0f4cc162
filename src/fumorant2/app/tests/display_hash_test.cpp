/*
 * Checks that the display hash is Adler-32 over each display's width and height packed as
 * little-endian 32-bit integers, in display order. It compares the hash against Python's zlib,
 * against fixed values, and against the displays SDL reports.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "fumorant2/app/display_hash.h"
#include "testsupport/command.h"

namespace fumorant2 {
namespace {

// A fake Display_Facts. Only display_sizes is replaced, and it reads this object back through the
// user pointer.
struct Sizes {
    std::vector<Display_Size> sizes;
    Display_Facts facts() {
        Display_Facts f = no_display_facts;
        f.display_sizes = [](void* user) { return static_cast<Sizes*>(user)->sizes; };
        f.user = this;
        return f;
    }
};

// Python's zlib over the same bytes: each display's width and height as little-endian i32.
uint32_t python_adler32(const std::vector<Display_Size>& sizes) {
    // The sizes go to Python as arguments, which packs them with "<Ni" before hashing.
    std::string args;
    for (const Display_Size& s : sizes) args += " " + std::to_string(s.width) + " " + std::to_string(s.height);
    const testsupport::Command_Result r = testsupport::run_command(
        "/usr/bin/python3 -c 'import sys, struct, zlib; v = [int(a) for a in sys.argv[1:]]; "
        "print(zlib.adler32(struct.pack(\"<%di\" % len(v), *v)))'" + args);
    EXPECT_EQ(r.status, 0);
    return uint32_t(std::stoul(r.output));
}

TEST(Display_Hash, MatchesZlibOverTheDisplaySizes) {
    struct Case {
        std::vector<Display_Size> sizes;
        uint32_t expected;
    };
    const Case cases[] = {
        {{}, 1},
        {{{1920, 1080}}, 86311108},
        {{{1920, 1080}, {1920, 1080}}, 274858375},
        {{{2560, 1440}, {1920, 1080}}, 0},
        {{{1920, 1080}, {2560, 1440}}, 0},
    };
    std::vector<uint32_t> hashes;
    for (const Case& c : cases) {
        Sizes sizes{c.sizes};
        const uint32_t hash = display_config_hash(sizes.facts());
        if (c.expected != 0) {
            EXPECT_EQ(hash, c.expected);
        }
        EXPECT_EQ(hash, python_adler32(c.sizes));
        hashes.push_back(hash);
    }
    EXPECT_NE(hashes[3], hashes[4]);  // the order of the displays counts
}

TEST(Display_Hash, ReadsTheDisplaysFromSdl) {
    // Without a video subsystem there are no displays to read, so the test is skipped.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    const std::vector<Display_Size> sizes = sdl_display_sizes(nullptr);
    EXPECT_FALSE(sizes.empty());
    EXPECT_EQ(display_config_hash(), python_adler32(sizes));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace fumorant2
