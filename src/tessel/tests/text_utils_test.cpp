/*
 * Tests text helpers against the harness font, where each code point is 10 px wide so widths
 * follow from lengths. Covered are wrapping into lines, ellipsizing, byte sizes, durations and
 * icon tags. Also covered are numbered file names against an in-memory filesystem, label-fitted
 * layout rows and HSV conversion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "taskpool/taskpool.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/text_utils.h"
#include "vfsys/startup.h"
#include "vfsys/stream.h"
#include "vfsys/vfsys.h"

namespace tessel {
namespace {

// The harness font advances 10 px per code point.
tessel_renderer::Font* fake_font(tessel_harness::Harness& h) { return h.ctx()->style.font(Font_Id::Font); }

TEST(Text_Utils, FormatToLines) {
    tessel_harness::Harness h;
    struct Case {
        std::string text;
        int32_t max_width;
        std::vector<std::string_view> lines;
    };
    // At 50 px "aaa " (40 px) fits but "bbb" would not. A word wider than the line, "abcdefgh" at
    // 80 px, stays whole, and the expectation puts an empty line before it. A trailing newline
    // leaves one more, empty line, and empty text gives no lines.
    const Case cases[] = {
        {"", 100, {}},
        {"aaa bbb", 50, {"aaa ", "bbb"}},
        {"a\nb", 100, {"a\n", "b"}},
        {"a\n", 100, {"a\n", ""}},
        {"abcdefgh", 50, {"abcdefgh"}},
        {"abcdefgh ij", 50, {"", "abcdefgh ", "ij"}},
        // the no-break space stays whole at the end of its line
        {"aaa\u00A0bbb", 50, {"aaa\u00A0", "bbb"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string_view> lines = format_to_lines(fake_font(h), c.text, c.max_width);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(Text_Utils, EllipsizeText) {
    tessel_harness::Harness h;
    struct Case {
        std::string text;
        int32_t max_width;
        std::string result;
    };
    // At 110 px all eleven characters fit. At 90 px the kept prefix drops its trailing space,
    // giving 80 px. 20 px is narrower than "..." itself, which is still returned. At 49 px one €
    // plus "..." is 40 px, while two would be 50.
    const Case cases[] = {
        {"Hello world", 110, "Hello world"},
        {"Hello world", 90, "Hello..."},  // the prefix "Hello " loses its space
        {"Hello world", 20, "..."},
        {"\u20AC\u20AC\u20AC\u20AC\u20AC", 49, "\u20AC..."},  // cut between three-byte characters
    };
    for (const Case& c : cases) EXPECT_EQ(ellipsize_text(fake_font(h), c.text, c.max_width), c.result) << c.text;
}

TEST(Text_Utils, FormatByteSize) {
    // Units step by 1024 with two decimals: 1536 is 1.50 KiB, and 2047/1024 = 1.999 shows as 1.99,
    // so digits are cut rather than rounded. TiB is the largest unit, so 2^51 bytes read 2048.00
    // TiB.
    const std::pair<uint64_t, std::string_view> cases[] = {
        {0, "0.00 B"},         {1023, "1023.00 B"},         {1536, "1.50 KiB"},
        {2047, "1.99 KiB"},    {1073741824, "1.00 GiB"},    {uint64_t(2048) << 40, "2048.00 TiB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(format_byte_size(bytes), text) << bytes;
}

TEST(Text_Utils, TimeRemaining) {
    struct Case {
        int64_t seconds, units;
        std::string_view text;
    };
    // Negative durations are measured by magnitude. units caps how many parts are shown, largest
    // first, and a zero part, such as the 0 minutes in 7201 s, is left out. INT64_MIN, whose
    // magnitude does not fit in int64_t, still yields its whole number of days.
    const Case cases[] = {
        {0, 2, "0 seconds"},   {-61, 2, "1 minute 1 second"}, {3725, 2, "1 hour 2 minutes"},
        {90061, 2, "1 day 1 hour"}, {86400, 1, "1 day"},      {7201, 3, "2 hours 1 second"},
        {INT64_MIN, 1, "106751991167300 days"},
    };
    for (const Case& c : cases) EXPECT_EQ(time_remaining_to_string(c.seconds, c.units), c.text) << c.seconds;
}

TEST(Text_Utils, StripIconTag) {
    // Only the listed tags followed by a space are removed, and only the first word after the tag
    // is returned; a tag with no space after it is left as is.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"#info name", "name"},   {"#locked a b", "a"}, {"#attention x", "x"},
        {"#info ", ""},           {"#infoX", "#infoX"}, {"name", "name"},
        {"#locked", "#locked"},
    };
    for (const auto& [text, word] : cases) EXPECT_EQ(strip_icon_tag(text), word) << text;
}

TEST(Text_Utils, IncrementFilenameSkipsExistingFiles) {
    taskpool::Context pool;
    taskpool::init(&pool);
    vfsys::Context fs;
    vfsys::Init_Options options;
    options.flags = {vfsys::Init_Flag::MEM};
    options.taskpool_ctx = &pool;
    ASSERT_TRUE(vfsys::init(&fs, options));
    {
        // The harness lives in an inner scope so it is destroyed before the filesystem it points
        // at is finished.
        tessel_harness::Harness h;
        h.ctx()->vfsys_ctx = &fs;
        const uint8_t byte = 0;
        for (std::string_view name : {"mem:///scene_2.fumo", "mem:///shot010.fumo", "mem:///b99"})
            ASSERT_TRUE(vfsys::write_entire_file(&fs, name, {&byte, 1}));
        // Numbers already taken are skipped: scene_2 exists so scene gets 3, and shot010 exists so
        // shot009 goes to shot011, keeping its zero padding. A number without a separator, as in
        // take7, just increments, and b99 exists so b98 becomes b100.
        const std::pair<std::string_view, std::string_view> cases[] = {
            {"mem:///scene.fumo", "mem:///scene_3.fumo"},
            {"mem:///shot009.fumo", "mem:///shot011.fumo"},
            {"mem:///take7.fumo", "mem:///take8.fumo"},
            {"mem:///b98", "mem:///b100"},  // outgrows its two digits
        };
        for (const auto& [path, next] : cases) EXPECT_EQ(increment_filename(h.ctx(), path), next) << path;
    }
    vfsys::fini(&fs);
    taskpool::fini(&pool);
}

TEST(Text_Utils, FitLabelsRowIsAsWideAsTheWidestLineAndWrapsWhenFull) {
    tessel_harness::Harness h;
    h.begin_frame({});
    Context* ctx = h.ctx();
    const int32_t padding = ctx->style.size(Size_Id::Padding_X);
    const std::string_view labels[] = {"ab", "abcd\nx", "abc"};
    layout_row_fit_labels(ctx, labels, false, 6);
    const Rect first = layout_next(ctx);
    // The widest line of any label, "abcd" at 40 px, sets the width, plus the 6 passed in and
    // padding on both sides.
    EXPECT_EQ(first.w, 40 + 6 + 2 * padding);
    // Far wider than what is left of the row: wraps below.
    const std::string wide(300, 'a');
    const std::string_view wide_labels[] = {wide};
    layout_row_fit_labels(ctx, wide_labels, true, 0);
    // 3000 px of label cannot fit beside the first cell, so the next rect starts lower.
    EXPECT_GT(layout_next(ctx).y, first.y);
    h.end_frame();
}

TEST(Text_Utils, HsvToRgb) {
    struct Case {
        std::array<double, 3> hsv, rgb;
    };
    // Hue is a fraction of a turn, so 1/3 is green, and a negative hue wraps, -1/3 landing on blue
    // scaled by value 0.5. Zero saturation gives grey at the value.
    const Case cases[] = {
        {{0, 1, 1}, {1, 0, 0}},
        {{1.0 / 3.0, 1, 1}, {0, 1, 0}},
        {{-1.0 / 3.0, 1, 0.5}, {0, 0, 0.5}},
        {{0.5, 0, 0.8}, {0.8, 0.8, 0.8}},
    };
    for (const Case& c : cases) {
        const std::array<double, 3> rgb = hsv_to_rgb(c.hsv);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(rgb[i], c.rgb[i], 1e-9) << c.hsv[0] << " channel " << i;
    }
}

}  // namespace
}  // namespace tessel
