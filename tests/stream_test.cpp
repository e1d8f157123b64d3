// Memory that does not grow with n, and output that streams.

#include "harness.hpp"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// The peak anonymous memory in KiB of randgraph N 1000000 into /dev/null,
// as the program's own process counts it (peak_memory.c), started at fixed
// addresses where fixed is set.
long peak_kib(const char *n, bool fixed)
{
    const std::string log = new_log();
    RunOptions opt;
    opt.stdout_path = "/dev/null";
    opt.fixed_addresses = fixed;
    opt.preload = peak_memory_library();
    opt.extra_env = {"PEAK_MEMORY_LOG=" + log};
    // A sanitized build's fake stacks, for use after return (on by default
    // in Debian 13's GCC 14), touch more of their own pages as calls go on:
    // memory of the sanitizer's, not the program's.
    opt.asan_options = ":detect_stack_use_after_return=0";
    opt.timeout = 300;
    const RunResult r = run_randgraph({"randgraph", n, "1000000"}, opt);
    long kib = -1;
    std::ifstream(log) >> kib;
    std::remove(log.c_str());
    EXPECT_EQ(r.exit_code, 0) << n << " edges: signal " << r.signal << ", standard error " << r.err;
    EXPECT_GT(kib, 0) << n << " edges: no peak logged";
    return kib;
}

// Both runs fill the buffer, so its pages count in each.  The larger makes
// some 8,000 more writes: the smallest block malloc gives, 32 bytes (16 on
// a 32-bit system), kept at each would add 250 KiB (125).  Started at fixed
// addresses, a run's anonymous pages are the same from run to run (the
// larger also reaches the buffer's last page), and the bound is four pages.
// Where the system forbids that, random addresses move the stack and the
// heap across a few more pages; the bound is above that spread and below
// such a block per write (the commits that set them have the figures), and
// a line says so.
TEST(Stream, PeakMemoryDoesNotGrowWithEdges)
{
    const bool fixed = can_fix_addresses();
    const long bound = fixed ? 16 : 64;  // KiB
    if (!fixed)
        say_left_out("stream_test", "Stream.PeakMemoryDoesNotGrowWithEdges at fixed addresses, which this "
                                    "system forbids; held to " +
                                        std::to_string(bound) + " KiB of growth instead");
    const long few = peak_kib("1000000", fixed), many = peak_kib("100000000", fixed);
    EXPECT_LE(many, few + bound) << "peak anonymous memory " << few << " KiB at 10^6 edges, " << many
                                 << " KiB at 10^8";
}

// The first bytes of the largest graph arrive before the program has drawn
// its edges: by then it has used less CPU time than the bound.  The bound
// is many times the program's start, sanitized or not, and a fraction of
// what drawing all 2^31 - 1 edges costs, so it holds a program that draws
// or writes out every edge before its first output; one that did a small
// part of that first would pass.  CPU time, not the clock, so that a loaded
// machine does not move it; and the program cannot run far ahead, since it
// waits once the pipe is full.  Then the reader takes 4096 bytes and goes
// away, and SIGPIPE ends the run.
TEST(Stream, OutputStartsBeforeTheEdgesAreDrawnAndStopsWithThePipe)
{
    const double bound = 0.25;  // CPU seconds
    RunOptions opt;
    opt.read_limit = 4096;
    opt.cpu_limit = 5;  // where the first output never comes, end the run
    RunResult r = run_randgraph({"randgraph", "2147483647", "10"}, opt);
    EXPECT_FALSE(r.timed_out);
    EXPECT_GE(r.cpu_at_first_output, 0) << "no CPU time read at the first output";
    EXPECT_LT(r.cpu_at_first_output, bound) << "CPU seconds used before the first output";
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("graph G\n{\n   node [shape=\"circle\"]\n   ", 0), 0u);
}

}  // namespace
