// Hundreds of generated argument strings, each run checked against strtol
// clamped to 32 bits and the C library's rand at a pinned second.

#include "harness.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// What an argument must read as: strtol's number, clamped to the int range.
int oracle(const std::string &s)
{
    long v = std::strtol(s.c_str(), nullptr, 10);
    return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
}

// Argument text of many kinds: raw bytes (never NUL, which no argument can
// hold), and numbers dressed in white space, signs, leading zeros, long
// digit runs and trailing junk, including non-ASCII bytes.
std::string generate(std::mt19937 &rng)
{
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto byte = [&] { return static_cast<char>(1 + pick(255)); };
    std::string s;
    switch (pick(4)) {
    case 0:  // raw bytes
        for (int k = pick(24); k > 0; --k)
            s += byte();
        return s;
    case 1:  // non-ASCII look-alikes: no-break space, Arabic-Indic three, fullwidth one
        s = std::vector<std::string>{"\xc2\xa0", "\xd9\xa3", "\xef\xbc\x91", "\xff", "\x80"}[pick(5)];
        break;
    default: break;
    }
    for (int k = pick(4); k > 0; --k)
        s += " \t\n\v\f\r"[pick(6)];
    for (int k = pick(3); k > 0; --k)
        s += "+-"[pick(2)];
    if (pick(3) == 0)
        s += std::string(static_cast<size_t>(pick(40)), '0');
    int digits = pick(5) == 0 ? 12 + pick(4000) : pick(12);
    for (int k = 0; k < digits; ++k)
        s += static_cast<char>('0' + pick(10));
    for (int k = pick(3) == 0 ? pick(6) : 0; k > 0; --k)
        s += byte();
    return s;
}

std::string escape(const std::string &s)
{
    std::string out;
    for (unsigned char c : s) {
        char buf[8];
        std::snprintf(buf, sizeof buf, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
        out += buf;
    }
    return out.size() > 80 ? out.substr(0, 80) + "...(" + std::to_string(s.size()) + " bytes)" : out;
}

TEST(Arguments, GeneratedTextReadsAsClampedStrtol)
{
    REQUIRE_FAKETIME();
    const char *when = "2026-12-22 06:00:00";
    const unsigned seed = static_cast<unsigned>(utc_seconds(when));
    std::mt19937 rng(20261222);
    for (int run = 0; run < 300; ++run) {
        std::string a_n, a_m = generate(rng);
        do  // n stays small enough to check the whole graph
            a_n = generate(rng);
        while (oracle(a_n) > 2000);
        int n = oracle(a_n), m = oracle(a_m);
        const std::string want = m == 0 && n > 0 ? "" : expected_graph(seed, n, m);
        RunOptions opt;
        opt.fake_time = when;
        opt.max_output = static_cast<long>(want.size());
        SCOPED_TRACE("n [" + escape(a_n) + "] m [" + escape(a_m) + "]");
        RunResult r = run_randgraph({"randgraph", a_n, a_m}, opt);
        if (m == 0 && n > 0) {
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "randgraph: m must not be 0 when n is positive\n");
        } else {
            EXPECT_EQ(r.exit_code, 0) << "signal " << r.signal;
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(same_graph(r.out, want)) << "n=" << n << " m=" << m;
        }
        if (HasFailure())
            return;
    }
}

}  // namespace
