// The hot path of randgraph: the draws, the remainder and the decimal text.
// Small functions over plain arrays, each exact and each cheap per edge.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace randgraph {

// Draws are made this many at a time; even, so a block holds whole edges.
inline constexpr int kBlock = 4096;

// The generator behind glibc's srand/rand, its default additive feedback
// generator: x[i] = x[i-kLag] + x[i-kShortLag] mod 2^32, each draw being
// x[i] >> 1.  srand fills x[0..kLag-1] from the seed and discards the first
// kDiscarded values after them.
inline constexpr int kLag = 31;
inline constexpr int kShortLag = 3;
inline constexpr int kDiscarded = 310;
// Values srand computes before the first draw: the seeded ones, the kShortLag
// copied after them, then the discarded ones.
inline constexpr int kSeedValues = kLag + kShortLag + kDiscarded;

// The generator's state and its block of draws: a block keeps the kLag
// values before it in x[0..kLag-1] and makes its draws in x[kLag..],
// extending the array in place, so no index wraps per draw.  Between blocks
// the last kLag values made sit at the end, x[kBlock..].
using Generator = std::array<uint32_t, kLag + kBlock>;

// As srand(seed): x[0..kLag-1] from the seed by the minimal standard
// generator (16807 x mod 2^31 - 1, by Schrage's method in signed 32-bit
// arithmetic as glibc computes it, so a seed of 2^31 or more starts
// negative), the next kShortLag equal to x[0..kShortLag-1], then kDiscarded
// values dropped; the last kLag of them, which precede the first draw, go to
// the end of gen.
inline void seed_generator(Generator &gen, uint32_t seed)
{
    uint32_t x[kSeedValues];
    int32_t w = static_cast<int32_t>(seed == 0 ? 1 : seed);
    x[0] = static_cast<uint32_t>(w);
    for (int i = 1; i < kLag; ++i) {
        const int32_t hi = w / 127773, lo = w % 127773;
        w = 16807 * lo - 2836 * hi;
        if (w < 0)
            w += 2147483647;
        x[i] = static_cast<uint32_t>(w);
    }
    for (int i = kLag; i < kLag + kShortLag; ++i)
        x[i] = x[i - kLag];
    for (int i = kLag + kShortLag; i < kSeedValues; ++i)
        x[i] = x[i - kLag] + x[i - kShortLag];
    std::memcpy(gen.data() + kBlock, x + kSeedValues - kLag, kLag * sizeof x[0]);
}

// The next kBlock draws, as gen[kLag..kLag + kBlock - 1] >> 1: the last
// kLag values move to the front, then the array is extended.  The last
// kShortLag values stay in locals, so each draw needs one load, one add and
// one store.
inline void next_block(Generator &gen)
{
    static_assert(kShortLag == 3, "the unrolled loop keeps three values in registers");
    static_assert(kBlock >= kLag, "the last kLag values move to the front without overlapping it");
    static_assert(kBlock % 2 == 0, "a block holds whole edges");
    std::memcpy(gen.data(), gen.data() + kBlock, kLag * sizeof gen[0]);
    uint32_t *x = gen.data();
    uint32_t a = x[kLag - 3], b = x[kLag - 2], c = x[kLag - 1];
    int i = kLag;
    for (; i + 3 <= kLag + kBlock; i += 3) {
        x[i] = a += x[i - kLag];
        x[i + 1] = b += x[i - kLag + 1];
        x[i + 2] = c += x[i - kLag + 2];
    }
    for (; i < kLag + kBlock; ++i)
        x[i] = x[i - kLag] + x[i - kShortLag];
}

// ceil(2^64 / d) for 1 <= d <= 2^31 (0 for d = 1, which still works).
inline uint64_t reciprocal_u32(uint32_t d) { return UINT64_MAX / d + 1; }

// The high 32 bits of the 96-bit product f * d, from 32-bit halves: exact
// with no wider type, (f_hi * d + (f_lo * d >> 32)) >> 32, the sum unable
// to pass 2^64.  For compilers that lack a 128-bit integer.
inline uint32_t mul_high_halves(uint64_t f, uint32_t d)
{
    const uint64_t lo = (f & 0xFFFFFFFFu) * d, hi = (f >> 32) * d;
    return static_cast<uint32_t>((hi + (lo >> 32)) >> 32);
}

// The same, in one 64 x 64-bit multiplication where the compiler has a
// 128-bit integer (GCC and Clang on 64-bit targets) instead of two
// multiplications and the sums.
inline uint32_t mul_high(uint64_t f, uint32_t d)
{
#ifdef __SIZEOF_INT128__
    __extension__ typedef unsigned __int128 uint128_t;
    return static_cast<uint32_t>((static_cast<uint128_t>(f) * d) >> 64);
#else
    return mul_high_halves(f, d);
#endif
}

// a % d for a < 2^31, every value a draw takes, with reciprocal =
// reciprocal_u32(d) (tests/remainder_exhaustive proves it for each such a at
// the divisors most likely to go wrong): reciprocal * a mod 2^64 is the
// fraction a / d in 64 bits, and its product with d carries a % d into the
// high word.  Two multiplications (Lemire) instead of a division, the
// slowest integer operation on common processors.
inline uint32_t mod_u32(uint32_t a, uint64_t reciprocal, uint32_t d) { return mul_high(reciprocal * a, d); }

// How many digits v < 10^4 has.
constexpr int digit_count4(int v) { return v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : 4; }

// "0000" to "9999": the four digits of each number below 10^4.
inline constexpr auto digits4 = [] {
    std::array<std::array<char, 4>, 10000> t{};
    for (int v = 0; v < 10000; ++v)
        for (int k = 3, p = v; k >= 0; --k, p /= 10)
            t[static_cast<size_t>(v)][static_cast<size_t>(k)] = static_cast<char>('0' + p % 10);
    return t;
}();

// The same numbers without leading zeros, left-aligned in their four bytes,
// so that one 4-byte copy writes any of them.
inline constexpr auto unpadded4 = [] {
    std::array<std::array<char, 4>, 10000> t{};
    for (size_t v = 0; v < 10000; ++v) {
        const auto len = static_cast<size_t>(digit_count4(static_cast<int>(v)));
        for (size_t k = 0; k < len; ++k)
            t[v][k] = digits4[v][4 - len + k];
    }
    return t;
}();

// How many digits each number below 10^4 has, looked up: one load instead
// of up to three comparisons per number.
inline constexpr auto unpadded_len4 = [] {
    std::array<uint8_t, 10000> t{};
    for (int v = 0; v < 10000; ++v)
        t[static_cast<size_t>(v)] = static_cast<uint8_t>(digit_count4(v));
    return t;
}();

// Bytes a writer below may store past the end it returns: one 4-byte copy
// of a number of at least one digit.
inline constexpr int kSlack = 3;

// v < 10^4 without leading zeros; the kSlack bytes at most written past the
// digits are overwritten by what follows.
inline char *put_unpadded(char *p, uint32_t v)
{
    std::memcpy(p, unpadded4[v].data(), 4);
    return p + unpadded_len4[v];
}

// v < 10^4 as exactly four digits.
inline char *put_four(char *p, uint32_t v)
{
    std::memcpy(p, digits4[v].data(), 4);
    return p + 4;
}

// How wide the node numbers of a run can be, which |m| fixes: the edge loop
// is compiled once for each, so the common case pays for no test of a width
// it never sees.
enum Width : uint8_t { kUpTo4, kUpTo8, kUpTo10 };

inline Width width_below(uint32_t d) { return d <= 10000 ? kUpTo4 : d <= 100000000 ? kUpTo8 : kUpTo10; }

// Decimal text of v < 2^31 (and v < 10^4, 10^8 where kWidth says so), no
// leading zeros, four digits per table copy; optimising compilers turn the
// divisions by constants into multiplications.  May write up to kSlack
// bytes past the end it returns.
template <Width kWidth>
inline char *put_decimal(char *p, uint32_t v)
{
    if (kWidth == kUpTo4 || v < 10000)
        return put_unpadded(p, v);
    if (kWidth == kUpTo8 || v < 100000000) {
        const uint32_t hi = v / 10000;
        return put_four(put_unpadded(p, hi), v - hi * 10000);
    }
    const uint32_t hi = v / 100000000, lo = v - hi * 100000000, mid = lo / 10000;
    return put_four(put_four(put_unpadded(p, hi), mid), lo - mid * 10000);
}

// The line end: CR LF on Windows, as its C library's text mode writes it,
// LF elsewhere.
#ifdef _WIN32
inline constexpr char kEol[] = "\r\n";
#else
inline constexpr char kEol[] = "\n";
#endif
inline constexpr int kEolLen = sizeof kEol - 1;

// The output buffer's size: a system call per thousands of lines, settled
// against 64 KiB with `randgraph 10000000 1000000 | cat >/dev/null`.  Each
// write but the last is more than this less a block's longest text and the
// closing line.
inline constexpr size_t kBufSize = 1 << 18;

// Longest edge line: three spaces, two ten-digit numbers, " -- ", line end.
inline constexpr int kMaxEdge = 3 + 10 + 4 + 10 + kEolLen;

// "   node1 -- node2" and the line end; may write up to kSlack bytes past the
// end it returns.
template <Width kWidth>
inline char *put_edge(char *p, uint32_t node1, uint32_t node2)
{
    std::memcpy(p, "    ", 4);
    p = put_decimal<kWidth>(p + 3, node1);
    std::memcpy(p, " -- ", 4);
    p = put_decimal<kWidth>(p + 4, node2);
    std::memcpy(p, kEol, kEolLen);
    return p + kEolLen;
}

}  // namespace randgraph
