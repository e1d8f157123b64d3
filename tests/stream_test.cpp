// Memory that does not grow with n, and output that streams.

#include "harness.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(Stream, PeakMemoryDoesNotGrowWithEdges)
{
    RunOptions opt;
    opt.stdout_path = "/dev/null";
    RunResult few = run_randgraph({"randgraph", "1000", "1000000"}, opt);
    RunResult many = run_randgraph({"randgraph", "20000000", "1000000"}, opt);
    ASSERT_EQ(few.exit_code, 0);
    ASSERT_EQ(many.exit_code, 0);
    EXPECT_LE(many.max_rss_kib, few.max_rss_kib + 1024)
        << "peak resident size " << few.max_rss_kib << " KiB at 10^3 edges, " << many.max_rss_kib
        << " KiB at 2*10^7";
}

TEST(Stream, OutputStartsLongBeforeTheLastEdgeAndStopsWithThePipe)
{
    // The reader takes 4096 bytes of some 2*10^10 and goes away: the first
    // lines came before the last edge was drawn, and SIGPIPE ends the run
    // (how soon is the benchmark's business, not this test's).
    RunOptions opt;
    opt.read_limit = 4096;
    opt.timeout = 30;
    RunResult r = run_randgraph({"randgraph", "2000000000", "10"}, opt);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("graph G\n{\n   node [shape=\"circle\"]\n   ", 0), 0u);
}

}  // namespace
