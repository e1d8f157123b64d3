// randgraph: write a random undirected multigraph to standard output as DOT.
//
//   randgraph N M   writes N edges whose endpoints are drawn from 0 to M - 1,
//                   seeded from the clock in whole seconds.
//
// The draws are those of the GNU C library's srand/rand for the same seed, so
// the output is byte for byte that of the obvious C loop on GNU/Linux, on any
// platform.  Every write is checked; a failed write ends the run with status 1.

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// Name for the usage line and messages: argv[0] as invoked, or ours when the
// system passes none.
const char *prog = "randgraph";

// Write error: report it the way Unix filters do and stop with status 1.
[[noreturn]] void fail_write()
{
    std::fprintf(stderr, "%s: write error: %s\n", prog, std::strerror(errno));
    std::exit(1);
}

// Hand all of [p, p + len) to standard output, resuming after short writes
// and signals.
void write_all(const char *p, size_t len)
{
    while (len > 0) {
        ssize_t w = ::write(STDOUT_FILENO, p, len);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            fail_write();
        }
        p += w;
        len -= static_cast<size_t>(w);
    }
}

// One private output buffer, handed to the system in large blocks: far fewer
// system calls than a write per line, and memory that does not grow with n.
char outbuf[1 << 16];
size_t outlen;

void flush()
{
    write_all(outbuf, outlen);
    outlen = 0;
}

// Room for at least `len` more bytes at the end of the buffer.
char *room(size_t len)
{
    if (sizeof outbuf - outlen < len)
        flush();
    return outbuf + outlen;
}

void put(const char *s, size_t len)
{
    if (len > sizeof outbuf) {  // only an argv[0] can be this long
        flush();
        write_all(s, len);
        return;
    }
    std::memcpy(room(len), s, len);
    outlen += len;
}

// Decimal text to int as atoi reads it (leading white space, one sign, the
// digits up to the first non-digit, 0 when there are none), but saturating at
// the int range where atoi would wrap.
int to_int(const char *s)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    bool neg = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        if (v <= INT32_MAX)  // past this the result is clamped; stop growing
            v = v * 10 + (*s - '0');
    v = neg ? -v : v;
    return static_cast<int>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// The generator behind glibc's srand/rand (its default additive feedback
// generator, x[i] = x[i-3] + x[i-31] mod 2^32): r holds the last 31 values,
// x[i] at r[i % 31], and j = i % 31 for the next one.
uint32_t r[31];
int j;

// Next draw, 0 to 2^31 - 1: the value rand() returns next.
int draw()
{
    r[j] += r[j < 3 ? j + 28 : j - 3];
    int out = static_cast<int>(r[j] >> 1);
    j = j == 30 ? 0 : j + 1;
    return out;
}

// As srand(seed): fill x[0..30] from the seed by the minimal standard
// generator (16807 x mod 2^31 - 1, Schrage's method in signed 32-bit
// arithmetic, as glibc does, so seeds of 2^31 and up start negative), then
// discard the first 310 outputs.
void seed_draws(uint32_t seed)
{
    int32_t w = static_cast<int32_t>(seed == 0 ? 1 : seed);
    r[0] = static_cast<uint32_t>(w);
    for (int k = 1; k < 31; ++k) {
        int32_t hi = w / 127773, lo = w % 127773;
        w = 16807 * lo - 2836 * hi;
        if (w < 0)
            w += 2147483647;
        r[k] = static_cast<uint32_t>(w);
    }
    j = 3;  // x[31..33] equal x[0..2], which r already holds in place
    for (int k = 0; k < 310; ++k)
        draw();
}

// Append "   node1 -- node2\n".
void put_edge(int node1, int node2)
{
    char *p = room(32), *start = p;
    std::memcpy(p, "   ", 3);
    p = std::to_chars(p + 3, p + 16, node1).ptr;
    std::memcpy(p, " -- ", 4);
    p = std::to_chars(p + 4, p + 17, node2).ptr;
    *p++ = '\n';
    outlen += static_cast<size_t>(p - start);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 0 && argv[0][0] != '\0')
        prog = argv[0];

    // Usage: fewer than two arguments.
    if (argc < 3) {
        put("Usage: ", 7);
        put(prog, std::strlen(prog));
        put(" <n> <m>", 8);
        flush();
        return 0;
    }

    // Conversion.
    int n = to_int(argv[1]);
    int m = to_int(argv[2]);
    if (m == 0 && n > 0) {
        std::fprintf(stderr, "%s: m must not be 0 when n is positive\n", prog);
        return 1;
    }

    // Seed: the calendar time in whole seconds, truncated to 32 bits.
    seed_draws(static_cast<uint32_t>(std::time(nullptr)));

    // Header.
    static const char header[] = "graph G\n{\n   node [shape=\"circle\"]\n";
    put(header, sizeof header - 1);

    // Edges: node1 from the first draw of each pair, node2 from the second.
    for (int i = 0; i < n; ++i) {
        int node1 = draw() % m;
        int node2 = draw() % m;
        put_edge(node1, node2);
    }

    // Close.
    put("}\n", 2);
    flush();
    return 0;
}
