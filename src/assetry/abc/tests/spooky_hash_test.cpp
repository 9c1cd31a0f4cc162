#include "assetry/abc/spooky_hash.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The two halves as the 16 little-endian bytes an archive stores, in hex.
std::string digest_hex(std::span<const uint8_t> message, uint64_t seed1, uint64_t seed2) {
    std::array<uint64_t, 2> h = alembic::spooky_hash128(message, seed1, seed2);
    std::string hex;
    for (uint64_t half : h)
        for (int b = 0; b < 8; ++b) hex += fmt::format("{:02x}", (half >> (8 * b)) & 0xFF);
    return hex;
}

std::vector<uint8_t> pattern(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(i * 7 + 128);
    return bytes;
}

std::span<const uint8_t> text_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(SpookyHash, PublishedValues) {
    // Bob Jenkins' V2 check values: the low 32 bits of the first half, seed 0, for the
    // empty message and for the single byte 128.
    EXPECT_EQ(alembic::spooky_hash128({}, 0, 0)[0] & 0xFFFFFFFF, 0x6bf50919u);
    const uint8_t one[1] = {128};
    EXPECT_EQ(alembic::spooky_hash128(one, 0, 0)[0] & 0xFFFFFFFF, 0x70de1d26u);
    // The example in the README of the npm "spookyhash" bindings.
    EXPECT_EQ(digest_hex(text_bytes("abcdefg"), 0, 0), "7ea54bc662fb34e1e1057e271a0d3782");
}

TEST(SpookyHash, MatchesIndependentImplementationAcrossBlockBoundaries) {
    // Values from the npm "spookyhash" bindings (Jenkins' reference code) for the
    // bytes i * 7 + 128: lengths on each side of the 16- and 32-byte short rounds, the
    // 192-byte switch to the long form and its 96-byte blocks.
    struct Case {
        size_t length;
        const char* seeds_zero;
        const char* seeds_other;  // seeds 0x0123456789abcdef and 42
    };
    const Case cases[] = {
        {0, "1909f56bfc062723c751e8b465ee728b", "6b5fe10c4bbd9a64e8bb110d83906b63"},
        {1, "261dde70d977bfa31b3b501378c08575", "83321b5713f187d6c1c4ee231dae38ee"},
        {12, "3648d0d3fb874cb9a9114d4256bd7ae9", "03f5ae9daf144d7db8244cbb053c165e"},
        {15, "5217c78185a3eef30ef90c128942e673", "df6197d97203a45f63a04c7699be9efa"},
        {16, "5420f4befd367da34c07ec03461f02a7", "4e138ca6441c9cfec4a39cd495bf0780"},
        {31, "ddbee7e2e3b188289acb9de3d474108a", "2933ebc1bf9284753384c3c6210eaa06"},
        {32, "4cc0bcc25f294a18107dade5941deb62", "1ae884cd7b4ec70e504a0967c359c222"},
        {47, "bec35ec3e91572b56de4c54fd596da30", "9df98b078822e9733c54062a70fa2d38"},
        {95, "01b9d0b7b71f08ef1c42260c5e4e92d3", "6e70dd741a1920dabdb5ad17516d96d8"},
        {96, "f7b656d3482b866db732f99ee443fc22", "56341bf49afedeee0c039f59bb196bd8"},
        {191, "8fafdbdae521ec5dcaedc862a2881f50", "c30cce57139662b08acb10ba29279ad5"},
        {192, "fd61a0aa375f624e128f80338c274f41", "96a92ddca8d237f321c1834e9a2f171d"},
        {193, "33791a9a2e42b7ae91d2de7f45020290", "4c5bd0494062d5823db105b0d30fc9c8"},
        {287, "704d3c8725cda7b9fd45e00fa6646b79", "ddab2fa77266bcd6e17ed147c5be74b8"},
        {288, "65a99a64b2ffbbe83b12349f5b00c3fe", "a0a717f013782ba7e910eb57b60edd57"},
        {300, "5a545a0d026092ec0277ea4f7859fd41", "2b00a8d10c129b8d7cc85030f25f1562"},
        {600, "6ee3343857f1587ef2bc08dfad7d6d55", "6c146697f8135d3392941e15838a54d2"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> message = pattern(c.length);
        EXPECT_EQ(digest_hex(message, 0, 0), c.seeds_zero) << "length " << c.length;
        EXPECT_EQ(digest_hex(message, 0x0123456789abcdefULL, 42), c.seeds_other) << "length " << c.length;
    }
}

TEST(SpookyHash, ReadsUnalignedInput) {
    std::vector<uint8_t> storage(301);
    std::vector<uint8_t> message = pattern(300);
    std::copy(message.begin(), message.end(), storage.begin() + 1);
    EXPECT_EQ(digest_hex(std::span(storage).subspan(1), 0, 0), "5a545a0d026092ec0277ea4f7859fd41");
}

}  // namespace
