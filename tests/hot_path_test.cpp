// The hot-path helpers against the slow obvious forms: the C library's rand,
// the % operator and std::to_string.

#include "divisors.hpp"
#include "randgraph.hpp"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using namespace randgraph;

TEST(Draws, MatchTheCLibraryRandAcrossBlocks)
{
    for (uint32_t seed : {0u, 1u, 2u, 1798574400u, 2147483647u, 2147483648u, 4294967295u}) {
        static Generator gen;
        seed_generator(gen, seed);
        std::srand(seed);
        for (int block = 0; block < 5; ++block) {
            next_block(gen);
            for (int k = 0; k < kBlock; ++k)
                ASSERT_EQ(static_cast<int>(gen[kLag + static_cast<size_t>(k)] >> 1), std::rand())
                    << "seed " << seed << ", draw " << block * kBlock + k;
        }
    }
}

TEST(Remainder, MatchesPercentForEdgeDivisorsAndDividends)
{
    std::mt19937 rng(12345);
    for (uint32_t d : edge_divisors()) {
        uint64_t reciprocal = reciprocal_u32(d);
        std::vector<uint32_t> a{0, 1, d - 1, d, d + 1, 2 * d - 1, 2147483647u, 2147483646u, UINT32_MAX};
        for (int k = 0; k < 20000; ++k)
            a.push_back(rng());
        for (uint32_t x : a) {
            ASSERT_EQ(mod_u32(x, reciprocal, d), x % d) << x << " % " << d;
            ASSERT_EQ(mul_high_halves(reciprocal * x, d), x % d) << x << " % " << d << " by halves";
        }
    }
}

TEST(Remainder, MatchesPercentForRandomDivisors)
{
    std::mt19937 rng(6789);
    for (int k = 0; k < 2000000; ++k) {
        uint32_t d = 1 + rng() % 2147483648u;
        uint32_t x = rng() >> 1;
        ASSERT_EQ(mod_u32(x, reciprocal_u32(d), d), x % d) << x << " % " << d;
        ASSERT_EQ(mul_high_halves(reciprocal_u32(d) * x, d), x % d) << x << " % " << d << " by halves";
    }
}

// put_decimal<kWidth> for every value kWidth allows, against
// std::to_string; the loops below stop at the first value that fails.
template <Width kWidth>
testing::AssertionResult decimal_matches(uint32_t v)
{
    char buf[16];
    char *end = put_decimal<kWidth>(buf, v);
    if (std::string(buf, end) == std::to_string(v))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "width class " << static_cast<int>(kWidth) << " writes "
                                       << std::string(buf, end) << " for " << v;
}

testing::AssertionResult decimal_matches_all_widths(uint32_t v)
{
    auto r = v < 10000 ? decimal_matches<kUpTo4>(v) : testing::AssertionSuccess();
    if (r && v < 100000000)
        r = decimal_matches<kUpTo8>(v);
    return r ? decimal_matches<kUpTo10>(v) : r;
}

TEST(Decimal, MatchesToStringAtEveryLengthBoundary)
{
    std::vector<uint32_t> v{0, 2147483647u, 2147483646u};
    for (uint32_t p = 10; p <= 1000000000; p *= 10)
        v.insert(v.end(), {p - 1, p, p + 1});
    for (uint32_t x : v)
        ASSERT_TRUE(decimal_matches_all_widths(x));
}

TEST(Decimal, MatchesToStringEverywhereBelowTenThousandAndAtRandom)
{
    for (uint32_t x = 0; x < 20000; ++x)
        ASSERT_TRUE(decimal_matches_all_widths(x));
    std::mt19937 rng(42);
    for (int k = 0; k < 1000000; ++k) {
        uint32_t x = rng() >> 1;
        ASSERT_TRUE(decimal_matches_all_widths(x >> (rng() % 31)));  // every length equally often
    }
}

// The width class chosen for |m| must write every remainder below it: at
// each class boundary, |m| - 1 in the class width_below(|m|) picks.
TEST(Decimal, WidthForADivisorWritesItsLargestRemainder)
{
    for (uint32_t d : {1u, 2u, 10000u, 10001u, 100000000u, 100000001u, 2147483648u}) {
        SCOPED_TRACE("|m| = " + std::to_string(d));
        switch (width_below(d)) {
        case kUpTo4: EXPECT_TRUE(decimal_matches<kUpTo4>(d - 1)); break;
        case kUpTo8: EXPECT_TRUE(decimal_matches<kUpTo8>(d - 1)); break;
        case kUpTo10: EXPECT_TRUE(decimal_matches<kUpTo10>(d - 1)); break;
        }
    }
}

// The longest line of each width class fits in kMaxEdge bytes, and put_edge
// stores at most kSlack bytes past the end it returns: nothing beyond them
// is touched.
template <Width kWidth>
void expect_edge_fits(uint32_t node1, uint32_t node2)
{
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    char *end = put_edge<kWidth>(buf, node1, node2);
    EXPECT_EQ(std::string(buf, end), "   " + std::to_string(node1) + " -- " + std::to_string(node2) + "\n");
    EXPECT_LE(end - buf, kMaxEdge);
    EXPECT_EQ(std::string(end + kSlack, buf + sizeof buf),
              std::string(static_cast<size_t>(buf + sizeof buf - (end + kSlack)), '#'))
        << "put_edge stored past its slack";
}

TEST(Decimal, EdgeLineFitsTheLongestNumbers)
{
    expect_edge_fits<kUpTo4>(9999, 9999);
    expect_edge_fits<kUpTo8>(99999999, 99999999);
    expect_edge_fits<kUpTo10>(2147483647u, 2147483647u);
    expect_edge_fits<kUpTo10>(2147483647u, 0);
}

}  // namespace
