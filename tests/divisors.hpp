// Divisors where a reciprocal is most likely to be off, for the remainder's
// tests: the smallest, powers of two and ten and their neighbours, a factor
// of 2^32 + 1, and the largest |m| there is.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<uint32_t> edge_divisors()
{
    std::vector<uint32_t> d{1,   2,     3,     4,     5,           6,           7,          8,
                            641, 65535, 65536, 65537, 2147483646u, 2147483647u, 2147483648u};
    for (uint32_t p = 10; p <= 1000000000; p *= 10)
        d.insert(d.end(), {p - 1, p, p + 1});
    return d;
}
