// Proof that mod_u32 equals % for every draw, 0 to 2^31 - 1, at the divisors
// where a reciprocal is most likely to be off; and so does the remainder by
// 32-bit halves that targets without a 128-bit integer use.  Takes a few core-seconds per
// divisor, so it runs on every core.

#include "randgraph.hpp"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

int main()
{
    using namespace randgraph;
    std::vector<uint32_t> divisors{1,        2,         3,          7,           10,
                                   100,      1000,      10000,      100000,      1000000,
                                   10000000, 100000000, 1000000000, 2147483647u, 2147483648u};
    std::atomic<int> bad{0};
    for (uint32_t d : divisors) {
        uint64_t M = reciprocal_u32(d);
        unsigned threads = std::max(1u, std::thread::hardware_concurrency());
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                uint64_t from = (1ull << 31) * t / threads, to = (1ull << 31) * (t + 1) / threads;
                for (uint64_t a = from; a < to; ++a)
                    if (mod_u32(static_cast<uint32_t>(a), M, d) != a % d ||
                        mul_high_halves(M * a, d) != a % d) {
                        if (bad++ < 10)
                            std::printf("FAIL: %llu %% %u\n", static_cast<unsigned long long>(a), d);
                    }
            });
        for (auto &th : pool)
            th.join();
        std::printf("%% %u: every draw %s\n", d, bad ? "checked, failures above" : "exact");
    }
    return bad ? 1 : 0;
}
