// randgraph: write a random undirected multigraph to standard output as DOT.
//
//   randgraph N M   writes N edges whose endpoints are drawn from 0 to M - 1,
//                   seeded from the clock in whole seconds.
//
// The draws are those of the GNU C library's srand/rand for the same seed, so
// for N and M in the int range and M not 0 the output is byte for byte that
// of the obvious C loop on GNU/Linux.  Every write, and the close of
// standard output, is checked; a failure ends the run with status 1.
//
// Speed: the per-edge work is two draws from a block, two remainders by
// multiplication and two table-driven decimal numbers appended to one large
// buffer.  `bench/run` measures it against the obvious C loop.

#include "randgraph.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

namespace {

using namespace randgraph;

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
// and signals.  len is at most the buffer's size, or an argument's length
// (the usage line's name), which Linux holds to 32 pages and Windows to
// 32767 characters: far within the unsigned int that Windows' write counts
// in.  A write that takes nothing would take nothing again: like coreutils'
// full_write, call it a full device rather than spin.
void write_all(const char *p, size_t len)
{
    while (len > 0) {
        const auto w = ::write(STDOUT_FILENO, p, static_cast<unsigned>(len));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = ENOSPC;
            fail_write();
        }
        p += w;
        len -= static_cast<size_t>(w);
    }
}

// A text whose length the compiler knows.
template <size_t N>
void write_all(const char (&s)[N])
{
    write_all(s, N - 1);
}

// One private output buffer, handed to the system when it is nearly full: a
// system call per many thousand lines instead of stdio's work per line, and
// memory that does not grow with n.  The slack takes the bytes the decimal
// writer may store past the end.
char outbuf[kBufSize + kSlack];
size_t outlen;

void flush()
{
    write_all(outbuf, outlen);
    outlen = 0;
}

// Standard output closed and checked, as the last step of every path that
// writes to it: some file systems (NFS, some FUSE ones) report a failed
// write only when the file is closed.
void close_stdout()
{
    if (::close(STDOUT_FILENO) != 0)
        fail_write();
}

// The closing line's length, "}" and the line end: put_edges keeps room
// for it.
constexpr size_t kCloseLen = 1 + kEolLen;

// A fixed line and its line end into the buffer, which has room for it: the
// header goes into the empty buffer, and put_edges leaves room for the
// closing line.
template <size_t N>
void put_line(const char (&s)[N])
{
    std::memcpy(outbuf + outlen, s, N - 1);
    std::memcpy(outbuf + outlen + N - 1, kEol, kEolLen);
    outlen += N - 1 + kEolLen;
}

// Standard output for the graph.  On Windows, binary mode: the program
// writes the CR LF of text mode itself, a table copy per line instead of the
// C library's scan of every byte.  On Linux, a pipe of at least 1 MiB, so
// writer and reader wait for each other far less often than with the
// default 64 KiB; a larger pipe is left as it is.  Where standard output is
// no pipe, or the system says no, the calls do nothing.
void prepare_stdout()
{
#ifdef _WIN32
    (void)_setmode(STDOUT_FILENO, _O_BINARY);
#endif
#ifdef F_SETPIPE_SZ
    constexpr int kPipeSize = 1 << 20;
    if (fcntl(STDOUT_FILENO, F_GETPIPE_SZ) < kPipeSize)
        (void)fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeSize);
#endif
}

// Decimal text to int as atoi reads it (leading white space, one sign, the
// digits up to the first non-digit, 0 when there are none), saturating at
// the int range: the same number on every system, where glibc's atoi gives
// one that depends on the width of long.
int to_int(const char *s)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    const bool neg = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        if (v <= INT32_MAX)  // past this the result is clamped; stop growing
            v = v * 10 + (*s - '0');
    v = neg ? -v : v;
    return static_cast<int>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// The next `edges` edges, at most a block's worth: node1 from the first draw
// of each pair, node2 from the second, each the remainder by d with
// reciprocal = reciprocal_u32(d).
template <Width kWidth>
char *put_block(char *p, Generator &gen, int edges, uint64_t reciprocal, uint32_t d)
{
    next_block(gen);
    const uint32_t *x = gen.data() + kLag;
    for (int k = 0; k < edges; ++k, x += 2)
        p = put_edge<kWidth>(p, mod_u32(x[0] >> 1, reciprocal, d), mod_u32(x[1] >> 1, reciprocal, d));
    return p;
}

// n edges, a block at a time.  Before each block the buffer is flushed
// unless the block's longest text and the closing line fit.
template <Width kWidth>
void put_edges_of_width(Generator &gen, int n, uint64_t reciprocal, uint32_t d)
{
    for (int i = 0, edges; i < n; i += edges) {
        edges = std::min(n - i, kBlock / 2);
        if (kBufSize - outlen < static_cast<size_t>(edges) * kMaxEdge + kCloseLen)
            flush();
        outlen = static_cast<size_t>(put_block<kWidth>(outbuf + outlen, gen, edges, reciprocal, d) - outbuf);
    }
}

// n edges, each endpoint the draw % m.  A draw is never negative, so % m is
// the remainder by |m|, taken as mod_u32 does.  The divisor's reciprocal and
// width are fixed for the run.
void put_edges(Generator &gen, int n, int m)
{
    if (n <= 0)  // m may be 0 then: there is no remainder to take
        return;
    const uint32_t d = m < 0 ? 0u - static_cast<uint32_t>(m) : static_cast<uint32_t>(m);
    const uint64_t reciprocal = reciprocal_u32(d);
    switch (width_below(d)) {
    case kUpTo4: put_edges_of_width<kUpTo4>(gen, n, reciprocal, d); break;
    case kUpTo8: put_edges_of_width<kUpTo8>(gen, n, reciprocal, d); break;
    case kUpTo10: put_edges_of_width<kUpTo10>(gen, n, reciprocal, d); break;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 0 && argv[0][0] != '\0')
        prog = argv[0];

    // Usage: fewer than two arguments.  The name is written as it stands,
    // however long.
    if (argc < 3) {
        write_all("Usage: ");
        write_all(prog, std::strlen(prog));
        write_all(" <n> <m>");
        close_stdout();
        return 0;
    }

    // Conversion.
    const int n = to_int(argv[1]);
    const int m = to_int(argv[2]);
    if (m == 0 && n > 0) {
        std::fprintf(stderr, "%s: m must not be 0 when n is positive\n", prog);
        return 1;
    }

    // Seed: the calendar time in whole seconds, truncated to 32 bits.
    static Generator gen;
    seed_generator(gen, static_cast<uint32_t>(std::time(nullptr)));

    // Header, into standard output made ready for the graph.
    prepare_stdout();
    put_line("graph G");
    put_line("{");
    put_line("   node [shape=\"circle\"]");

    // Edges.
    put_edges(gen, n, m);

    // Close.
    put_line("}");
    flush();
    close_stdout();
    return 0;
}
