// A real DOT reader takes the output.

#include "harness.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// dot is in Debian's graphviz; scripts/install-deps says which package gc is in.
#define REQUIRE_GRAPHVIZ()                                                                                   \
    do {                                                                                                     \
        if (!have_program("dot"))                                                                            \
            GTEST_FAIL() << "dot is not installed (Debian package graphviz)";                                \
        if (!have_program("gc"))                                                                             \
            GTEST_FAIL() << "gc is not installed (scripts/install-deps graphviz installs it)";               \
    } while (0)

// Hand "randgraph ARGS" to a reader, a shell command, the program's path
// "$1" and the reader's own files "$2" and on: at most a megabyte, many times
// these graphs, so that a program that writes for ever fails the reader
// small, not after the reader has taken all memory.
std::pair<std::string, int> to_reader(const std::string &args, const std::string &reader,
                                      const std::vector<std::string> &files = {})
{
    std::vector<std::string> paths = {randgraph_path()};
    paths.insert(paths.end(), files.begin(), files.end());
    return shell("timeout 60 \"$1\" " + args + " | head -c 1000000 | " + reader, paths);
}

TEST(DotReader, CountsEveryEdgeRepeatsAndSelfLoopsIncluded)
{
    REQUIRE_GRAPHVIZ();
    // 3000 edges over 10 nodes: hundreds of repeats and self-loops, all kept.
    for (int m : {10, 1000000}) {
        auto [out, status] = to_reader("3000 " + std::to_string(m), "gc -e");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, "    3000 G (<stdin>)\n");
    }
    auto [out, status] = to_reader("0 5", "gc -e -n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.substr(0, out.find(" G")), "       0       0");
}

TEST(DotReader, LaysOutASmallGraphWithoutComplaint)
{
    REQUIRE_GRAPHVIZ();
    char svg[] = "/tmp/randgraph-dot-XXXXXX";
    close(mkstemp(svg));
    // Standard output to the file, so the pipe carries dot's standard error alone.
    auto [err, status] = to_reader("12 8", "dot -Tsvg -o \"$2\" 2>&1", {svg});
    std::ifstream in(svg);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(svg);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("<svg"), std::string::npos);
    EXPECT_NE(out.find("<title>G</title>"), std::string::npos);
}

}  // namespace
