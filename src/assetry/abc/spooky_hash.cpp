/*
 * Computes a 128-bit SpookyHash V2 of a whole byte span with two 64-bit seeds. Messages under 192
 * bytes take a four-word path: 32-byte chunks go through short_mix, then the last 0..15 bytes and
 * the length are folded in before short_end. Longer messages run a twelve-word state through mix,
 * one 96-byte block at a time. The zero-padded tail block is then added in, followed by three
 * end_partial rounds. Both paths return the first two state words.
 */
#include "assetry/abc/spooky_hash.h"

#include <bit>
#include <cstring>

#include "assetry/abc/load.h"

namespace alembic {

namespace {

// Words are loaded in native order, so the build is limited to little-endian hosts to keep results
// the same across machines.
static_assert(std::endian::native == std::endian::little,
              "the hash reads its input as little-endian words");

constexpr int num_vars = 12;                 // words of state in the long form
constexpr size_t block_size = num_vars * 8;  // 96 bytes consumed per round
// The short path handles anything below two long blocks, that is, under 192 bytes.
constexpr size_t short_limit = 2 * block_size;
constexpr uint64_t spooky_const = 0xdeadbeefdeadbeefULL;

uint64_t rot(uint64_t x, int k) { return std::rotl(x, k); }

// ---- short messages (under 192 bytes) ----

void short_mix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3) {
    h2 = rot(h2, 50); h2 += h3; h0 ^= h2;
    h3 = rot(h3, 52); h3 += h0; h1 ^= h3;
    h0 = rot(h0, 30); h0 += h1; h2 ^= h0;
    h1 = rot(h1, 41); h1 += h2; h3 ^= h1;
    h2 = rot(h2, 54); h2 += h3; h0 ^= h2;
    h3 = rot(h3, 48); h3 += h0; h1 ^= h3;
    h0 = rot(h0, 38); h0 += h1; h2 ^= h0;
    h1 = rot(h1, 37); h1 += h2; h3 ^= h1;
    h2 = rot(h2, 62); h2 += h3; h0 ^= h2;
    h3 = rot(h3, 34); h3 += h0; h1 ^= h3;
    h0 = rot(h0, 5);  h0 += h1; h2 ^= h0;
    h1 = rot(h1, 36); h1 += h2; h3 ^= h1;
}

void short_end(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3) {
    h3 ^= h2; h2 = rot(h2, 15); h3 += h2;
    h0 ^= h3; h3 = rot(h3, 52); h0 += h3;
    h1 ^= h0; h0 = rot(h0, 26); h1 += h0;
    h2 ^= h1; h1 = rot(h1, 51); h2 += h1;
    h3 ^= h2; h2 = rot(h2, 28); h3 += h2;
    h0 ^= h3; h3 = rot(h3, 9);  h0 += h3;
    h1 ^= h0; h0 = rot(h0, 47); h1 += h0;
    h2 ^= h1; h1 = rot(h1, 54); h2 += h1;
    h3 ^= h2; h2 = rot(h2, 32); h3 += h2;
    h0 ^= h3; h3 = rot(h3, 25); h0 += h3;
    h1 ^= h0; h0 = rot(h0, 63); h1 += h0;
}

std::array<uint64_t, 2> hash_short(const uint8_t* p, size_t length, uint64_t seed1,
                                   uint64_t seed2) {
    // For example, length 20: the 32-byte loop runs zero times and one 16-byte half-chunk is
    // mixed. That leaves remainder 4, which is loaded into c.
    size_t remainder = length % 32;
    uint64_t a = seed1, b = seed2, c = spooky_const, d = spooky_const;

    // Inputs of 15 bytes or fewer skip all mixing, and remainder then equals the length.
    if (length > 15) {
        // end marks the last whole 32-byte chunk; each one feeds c and d before short_mix and a
        // and b after it.
        const uint8_t* end = p + (length / 32) * 32;
        for (; p < end; p += 32) {
            c += load<uint64_t>(p);
            d += load<uint64_t>(p + 8);
            short_mix(a, b, c, d);
            a += load<uint64_t>(p + 16);
            b += load<uint64_t>(p + 24);
        }
        if (remainder >= 16) {
            c += load<uint64_t>(p);
            d += load<uint64_t>(p + 8);
            short_mix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    // The last 0..15 bytes, with the total length in the top byte of d.
    d += uint64_t(length) << 56;
    // Falls through from the highest byte down, so exactly remainder bytes are read. Bytes 0..7 go
    // into c and 8..14 into d.
    switch (remainder) {
    case 15: d += uint64_t(p[14]) << 48; [[fallthrough]];
    case 14: d += uint64_t(p[13]) << 40; [[fallthrough]];
    case 13: d += uint64_t(p[12]) << 32; [[fallthrough]];
    case 12: d += load<uint32_t>(p + 8); c += load<uint64_t>(p); break;
    case 11: d += uint64_t(p[10]) << 16; [[fallthrough]];
    case 10: d += uint64_t(p[9]) << 8; [[fallthrough]];
    case 9: d += uint64_t(p[8]); [[fallthrough]];
    case 8: c += load<uint64_t>(p); break;
    case 7: c += uint64_t(p[6]) << 48; [[fallthrough]];
    case 6: c += uint64_t(p[5]) << 40; [[fallthrough]];
    case 5: c += uint64_t(p[4]) << 32; [[fallthrough]];
    case 4: c += load<uint32_t>(p); break;
    case 3: c += uint64_t(p[2]) << 16; [[fallthrough]];
    case 2: c += uint64_t(p[1]) << 8; [[fallthrough]];
    case 1: c += uint64_t(p[0]); break;
    // An empty tail still perturbs c and d, so a length that is a multiple of 16 differs from the
    // unpadded state.
    case 0: c += spooky_const; d += spooky_const; break;
    }
    short_end(a, b, c, d);
    return {a, b};
}

// ---- long messages ----

using State = uint64_t[num_vars];

void mix(const uint8_t* data, State& s) {
    // Each of the twelve state words absorbs one 8-byte input word, so one call consumes exactly
    // one 96-byte block.
    auto w = [data](int i) { return load<uint64_t>(data + 8 * i); };
    s[0] += w(0);   s[2] ^= s[10]; s[11] ^= s[0];  s[0] = rot(s[0], 11);   s[11] += s[1];
    s[1] += w(1);   s[3] ^= s[11]; s[0] ^= s[1];   s[1] = rot(s[1], 32);   s[0] += s[2];
    s[2] += w(2);   s[4] ^= s[0];  s[1] ^= s[2];   s[2] = rot(s[2], 43);   s[1] += s[3];
    s[3] += w(3);   s[5] ^= s[1];  s[2] ^= s[3];   s[3] = rot(s[3], 31);   s[2] += s[4];
    s[4] += w(4);   s[6] ^= s[2];  s[3] ^= s[4];   s[4] = rot(s[4], 17);   s[3] += s[5];
    s[5] += w(5);   s[7] ^= s[3];  s[4] ^= s[5];   s[5] = rot(s[5], 28);   s[4] += s[6];
    s[6] += w(6);   s[8] ^= s[4];  s[5] ^= s[6];   s[6] = rot(s[6], 39);   s[5] += s[7];
    s[7] += w(7);   s[9] ^= s[5];  s[6] ^= s[7];   s[7] = rot(s[7], 57);   s[6] += s[8];
    s[8] += w(8);   s[10] ^= s[6]; s[7] ^= s[8];   s[8] = rot(s[8], 55);   s[7] += s[9];
    s[9] += w(9);   s[11] ^= s[7]; s[8] ^= s[9];   s[9] = rot(s[9], 54);   s[8] += s[10];
    s[10] += w(10); s[0] ^= s[8];  s[9] ^= s[10];  s[10] = rot(s[10], 22); s[9] += s[11];
    s[11] += w(11); s[1] ^= s[9];  s[10] ^= s[11]; s[11] = rot(s[11], 46); s[10] += s[0];
}

void end_partial(State& h) {
    h[11] += h[1]; h[2] ^= h[11];  h[1] = rot(h[1], 44);
    h[0] += h[2];  h[3] ^= h[0];   h[2] = rot(h[2], 15);
    h[1] += h[3];  h[4] ^= h[1];   h[3] = rot(h[3], 34);
    h[2] += h[4];  h[5] ^= h[2];   h[4] = rot(h[4], 21);
    h[3] += h[5];  h[6] ^= h[3];   h[5] = rot(h[5], 38);
    h[4] += h[6];  h[7] ^= h[4];   h[6] = rot(h[6], 33);
    h[5] += h[7];  h[8] ^= h[5];   h[7] = rot(h[7], 10);
    h[6] += h[8];  h[9] ^= h[6];   h[8] = rot(h[8], 13);
    h[7] += h[9];  h[10] ^= h[7];  h[9] = rot(h[9], 38);
    h[8] += h[10]; h[11] ^= h[8];  h[10] = rot(h[10], 53);
    h[9] += h[11]; h[0] ^= h[9];   h[11] = rot(h[11], 42);
    h[10] += h[0]; h[1] ^= h[10];  h[0] = rot(h[0], 54);
}

// The final, padded block is added into the state (not mixed) before three
// end rounds; this is where V2 differs from V1.
void end(const uint8_t* data, State& h) {
    // Adds all twelve words of the padded block at once, instead of running them through mix.
    for (int i = 0; i < num_vars; ++i) h[i] += load<uint64_t>(data + 8 * i);
    end_partial(h);
    end_partial(h);
    end_partial(h);
}

}  // namespace

std::array<uint64_t, 2> spooky_hash128(std::span<const uint8_t> message, uint64_t seed1,
                                       uint64_t seed2) {
    const uint8_t* p = message.data();
    size_t length = message.size();
    // Lengths below 192 never reach the twelve-word state.
    if (length < short_limit) return hash_short(p, length, seed1, seed2);

    State h;
    // Fills the state with four repeats of (seed1, seed2, constant).
    for (int i = 0; i < num_vars; i += 3) {
        h[i] = seed1;
        h[i + 1] = seed2;
        h[i + 2] = spooky_const;
    }
    // For example, length 200 gives whole 192: two blocks are mixed and 8 bytes are left for the
    // tail.
    size_t whole = (length / block_size) * block_size;
    for (size_t at = 0; at < whole; at += block_size) mix(p + at, h);

    // The tail is zero-padded to a block whose last byte holds its length.
    uint8_t last[block_size] = {};
    // Always below 96, so the copy never reaches the length byte. A length that is an exact
    // multiple of 96 still ends with one all-zero block whose length byte is 0.
    size_t remainder = length - whole;
    std::memcpy(last, p + whole, remainder);
    last[block_size - 1] = uint8_t(remainder);
    end(last, h);
    // The two halves are state words 0 and 1 after the end rounds.
    return {h[0], h[1]};
}

}  // namespace alembic
