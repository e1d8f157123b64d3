// Proof that mod_u32 equals % for every draw, 0 to 2^31 - 1, at the divisors
// where a reciprocal is most likely to be off (divisors.hpp); and so does the remainder by
// 32-bit halves that targets without a 128-bit integer use.  Takes a few
// core-seconds per divisor, so it runs on every core this process may use;
// the first wrong remainder stops every core, and is printed.

#include "divisors.hpp"
#include "randgraph.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>
#ifdef __linux__
#include <sched.h>
#endif

// The cores this process may use, its CPU affinity (taskset, cpusets), as
// scripts/cores counts them: the machine's cores may be many more, and a
// thread each on one allowed core only makes them wait their turns.  Past
// the 1024 cores a cpu_set_t holds, and off Linux, the machine's cores.
static unsigned usable_cores()
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

int main()
{
    using namespace randgraph;
    const std::vector<uint32_t> divisors = edge_divisors();
    const unsigned threads = usable_cores();
    constexpr uint64_t kChunk = 1 << 20;  // draws between looks at the stop flag
    std::atomic<bool> failed{false};
    for (const uint32_t d : divisors) {
        const uint64_t reciprocal = reciprocal_u32(d);
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                const uint64_t from = (1ull << 31) * t / threads, to = (1ull << 31) * (t + 1) / threads;
                for (uint64_t a = from; a < to && !failed.load(std::memory_order_relaxed); a += kChunk)
                    for (uint64_t b = a; b < std::min(a + kChunk, to); ++b) {
                        const uint32_t x = static_cast<uint32_t>(b);
                        const uint32_t got = mod_u32(x, reciprocal, d),
                                       halves = mul_high_halves(reciprocal * x, d);
                        if ((got != x % d || halves != x % d) && !failed.exchange(true)) {
                            std::printf("FAIL: %u %% %u is %u; mod_u32 gives %u, by halves %u\n", x, d, x % d,
                                        got, halves);
                            return;
                        }
                    }
            });
        for (auto &th : pool)
            th.join();
        if (failed)
            return 1;
        std::printf("%% %u: every draw exact\n", d);
    }
    return 0;
}
