/*
 * Keeps a set of enumerators in one unsigned integer, where bit n stands for the enumerator whose
 * value is n. Inclusion, exclusion, membership tests, union and intersection are all constexpr.
 */
#pragma once
// A set of enumerators stored as bits, the enumerator's value being its bit number:
//
//   Stream_Flags f{Stream_Flag::WRITE, Stream_Flag::CREATE};   // bits 0b110
//   if (f.has(Stream_Flag::WRITE)) ...

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace vfsys {

// Each enumerator value must be below the bit width of Bits, which is 8 for the default uint8_t.
template <typename E, typename Bits = uint8_t>
struct Bit_Set {
    Bits bits = 0;

    constexpr Bit_Set() = default;
    constexpr Bit_Set(std::initializer_list<E> members) {
        for (E e : members) bits |= bit(e);
    }
    static constexpr Bit_Set from_bits(Bits b) {
        Bit_Set s;
        s.bits = b;
        return s;
    }

    // Example: an enumerator with value 2 gives Bits(1) << 2 = 0b100.
    static constexpr Bits bit(E e) { return Bits(Bits(1) << static_cast<std::underlying_type_t<E>>(e)); }

    constexpr bool has(E e) const { return (bits & bit(e)) != 0; }
    constexpr bool empty() const { return bits == 0; }
    constexpr Bit_Set& incl(E e) {
        bits |= bit(e);
        return *this;
    }
    constexpr Bit_Set& excl(E e) {
        // The cast back to Bits is needed because ~ on a promoted uint8_t yields a negative int.
        // For bit 0b100 the mask becomes 0b11111011.
        bits &= Bits(~bit(e));
        return *this;
    }
    constexpr Bit_Set operator|(Bit_Set o) const { return from_bits(Bits(bits | o.bits)); }
    constexpr Bit_Set operator&(Bit_Set o) const { return from_bits(Bits(bits & o.bits)); }
    constexpr bool operator==(const Bit_Set&) const = default;
};

}  // namespace vfsys
