// Black-box tests of the command line: usage, conversion, the graph text
// byte for byte against the C library's rand, and the error paths.

#include "harness.hpp"
#include "randgraph.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <numeric>
#include <unistd.h>

namespace {

std::vector<std::string> cmd(std::initializer_list<std::string> args)
{
    std::vector<std::string> v{"randgraph"};
    v.insert(v.end(), args);
    return v;
}

// The graph randgraph writes at a pinned second with these arguments after
// its name must be the C library's for n and m, with nothing on standard
// error and status 0.
testing::AssertionResult writes_graph_at(const std::string &when, const std::vector<std::string> &args, int n,
                                         int m)
{
    std::vector<std::string> argv{"randgraph"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions opt;
    opt.fake_time = when.c_str();
    const RunResult r = run_randgraph(argv, opt);
    if (r.exit_code != 0 || !r.err.empty())
        return testing::AssertionFailure() << "at " << when << ": exit status " << r.exit_code << ", signal "
                                           << r.signal << ", standard error \"" << r.err << "\"";
    return same_graph(r.out, expected_graph(static_cast<unsigned>(utc_seconds(when.c_str())), n, m))
           << " at " << when;
}

// A parameterised case's name, short enough for a terminal and unique by its
// index: the index, then a hint of each part in letters and digits ('-' as
// "neg"), a date in its digits alone.  The whole case is in the failure
// message, by PrintTo.
std::string case_name(size_t index, const std::vector<std::string> &parts)
{
    std::string name = std::to_string(index);
    for (const std::string &part : parts) {
        const bool is_date = part.size() == 19 && part[4] == '-' && part[13] == ':';
        std::string hint;
        for (const char c : part) {
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                hint += c;
            else if (c == '-' && !is_date)
                hint += "neg";
        }
        name += '_';
        name.append(hint, 0, 14);
    }
    return name.substr(0, 32);
}

// An argument as PrintTo shows it: in brackets, bytes outside printable
// ASCII in hex, and at most 40 bytes of it, with its length where longer.
void print_arg(const std::string &arg, std::ostream *os)
{
    *os << "[";
    for (const unsigned char ch : arg.substr(0, 40)) {
        if (ch >= ' ' && ch < 0x7f) {
            *os << ch;
        } else {
            const char *hex = "0123456789abcdef";
            *os << "\\x" << hex[ch >> 4] << hex[ch & 15];
        }
    }
    if (arg.size() > 40)
        *os << "...(" << arg.size() << " bytes)";
    *os << "]";
}

// --- Usage -----------------------------------------------------------------

struct UsageCase {
    std::vector<std::string> argv;
    std::string out;
    const char *preload = nullptr;  // a library that changes how the program starts
};

void PrintTo(const UsageCase &c, std::ostream *os)
{
    *os << "argv";
    for (auto &a : c.argv) {
        *os << " ";
        print_arg(a, os);
    }
    if (c.preload)
        *os << " under " << c.preload;
}

class Usage : public testing::TestWithParam<UsageCase> {};

TEST_P(Usage, WritesTheUsageLineWithoutLineBreakAndSucceeds)
{
    RunOptions opt;
    opt.preload = GetParam().preload;
    RunResult r = run_randgraph(GetParam().argv, opt);
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0) << "signal " << r.signal;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Usage,
    testing::Values(UsageCase{{"randgraph"}, "Usage: randgraph <n> <m>"},
                    UsageCase{{"./tools/rg", "10"}, "Usage: ./tools/rg <n> <m>"},
                    UsageCase{{"/usr/bin/randgraph", ""}, "Usage: /usr/bin/randgraph <n> <m>"},
                    UsageCase{{"%s%n"}, "Usage: %s%n <n> <m>"},
                    UsageCase{{std::string(100000, 'x')}, "Usage: " + std::string(100000, 'x') + " <n> <m>"},
                    // No arguments at all, not even a name (which Linux 5.18 and
                    // later hand over as an empty one), and an empty name.
                    UsageCase{{}, "Usage: randgraph <n> <m>"}, UsageCase{{""}, "Usage: randgraph <n> <m>"},
                    // argc 0 and argv {NULL}, as older kernels pass no arguments
                    // at all: the arguments exec was given never reach main.
                    UsageCase{{"./rg", "10", "5"}, "Usage: randgraph <n> <m>", argc_zero_library()}),
    [](const testing::TestParamInfo<UsageCase> &info) {
        std::vector<std::string> parts = info.param.argv;
        if (info.param.preload)
            parts.insert(parts.begin(), "argc0");
        return case_name(info.index, parts);
    });

// --- The graph, byte for byte ----------------------------------------------

struct GraphCase {
    std::vector<std::string> args;  // after the program name
    int n, m;                       // what they must read as
};

void PrintTo(const GraphCase &c, std::ostream *os)
{
    *os << "args";
    for (auto &a : c.args) {
        *os << " ";
        print_arg(a, os);
    }
    *os << " -> n=" << c.n << " m=" << c.m;
}

class Graph : public testing::TestWithParam<std::tuple<GraphCase, std::string>> {};

TEST_P(Graph, MatchesTheCLibraryRandAtThatSecond)
{
    REQUIRE_FAKETIME();
    auto [c, when] = GetParam();
    EXPECT_TRUE(writes_graph_at(when, c.args, c.n, c.m));
}

const GraphCase kGraphCases[] = {
    {{"10", "5"}, 10, 5},
    {{"10", "5", "7", "extra"}, 10, 5},  // further arguments are ignored
    // One edge and two, beside none.
    {{"1", "5"}, 1, 5},
    {{"2", "5"}, 2, 5},
    // n of 0 or less: the four fixed lines, whatever m is.
    {{"0", "5"}, 0, 5},
    {{"-3", "5"}, -3, 5},
    {{"abc", "5"}, 0, 5},
    {{"", "5"}, 0, 5},
    {{"0", "0"}, 0, 0},
    {{"-1", "x"}, -1, 0},
    // atoi's reading: white space, one sign, digits up to the first non-digit.
    {{"12abc", "7x"}, 12, 7},
    {{" \t\n\v\f\r12", "+7"}, 12, 7},
    // The characters on each side of the white-space set stop the number.
    {{"\x08"
      "3",
      "5"},
     0,
     5},
    {{"\x0e"
      "3",
      "5"},
     0,
     5},
    {{"\x1f"
      "3",
      "5"},
     0,
     5},
    {{"!3", "5"}, 0, 5},
    // And those on each side of the digits: '/' and ':' are no digits.
    {{"1/", "5:"}, 1, 5},
    {{"/3", "5"}, 0, 5},
    {{":3", "5"}, 0, 5},
    {{"90", "19"}, 90, 19},
    {{"+-5", "3"}, 0, 3},
    {{"- 5", "3"}, 0, 3},
    {{"0012", "-03"}, 12, -3},
    {{"3.9", "1e3"}, 3, 1},
    // m of 1 and -1: every edge a self-loop on node 0.
    {{"20", "1"}, 20, 1},
    {{"20", "-1"}, 20, -1},
    // A negative m behaves as its magnitude.
    {{"200", "-7"}, 200, -7},
    // The ends of the int range, and numbers beyond it, which saturate.
    {{"1000", "2147483647"}, 1000, INT_MAX},
    {{"1000", "-2147483648"}, 1000, INT_MIN},
    {{"1000", "4294967303"}, 1000, INT_MAX},
    {{"1000", "-99999999999999999999999"}, 1000, INT_MIN},
    {{"-4294967296", "5"}, INT_MIN, 5},
    // Many edges.
    {{"100000", "1000"}, 100000, 1000},
};

INSTANTIATE_TEST_SUITE_P(Cases, Graph,
                         testing::Combine(testing::ValuesIn(kGraphCases),
                                          testing::ValuesIn(pinned_seconds())),
                         [](const testing::TestParamInfo<std::tuple<GraphCase, std::string>> &info) {
                             std::vector<std::string> parts = std::get<0>(info.param).args;
                             parts.push_back(std::get<1>(info.param));
                             return case_name(info.index, parts);
                         });

// Millions of edges cross every block of draws and every buffer refill.
class LargeGraph : public testing::TestWithParam<int> {};

TEST_P(LargeGraph, MatchesTheCLibraryRandOverMillionsOfEdges)
{
    REQUIRE_FAKETIME();
    const int n = 3000017;  // not a multiple of any block size
    EXPECT_TRUE(writes_graph_at("2026-12-22 12:34:56", {std::to_string(n), std::to_string(GetParam())}, n,
                                GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Moduli, LargeGraph, testing::ValuesIn(pinned_moduli()),
                         [](const testing::TestParamInfo<int> &info) {
                             return case_name(info.index, {std::to_string(info.param)});
                         });

// Runs at seconds where a draw meets a boundary: a node of 100000000, the
// first that needs nine digits, and draws of 2^31 - 1 and 2^31 - 2, the only
// ones whose remainders tell m read as -2^31 or 2^31 - 1 from a neighbour.
struct BoundaryCase {
    const char *when;
    std::string n_arg, m_arg;
    int n, m;
    std::string shows;  // a line part the graph has at that second
};

void PrintTo(const BoundaryCase &c, std::ostream *os)
{
    *os << c.when << ", n=" << c.n_arg << " m=" << c.m_arg;
}

class Boundary : public testing::TestWithParam<BoundaryCase> {};

TEST_P(Boundary, MatchesTheCLibraryRandWhereADrawMeetsTheBoundary)
{
    REQUIRE_FAKETIME();
    const BoundaryCase &c = GetParam();
    const std::string want = expected_graph(static_cast<unsigned>(utc_seconds(c.when)), c.n, c.m);
    ASSERT_NE(want.find(c.shows), std::string::npos) << "no \"" << c.shows << "\" at " << c.when;
    EXPECT_TRUE(writes_graph_at(c.when, {c.n_arg, c.m_arg}, c.n, c.m));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Boundary,
    testing::Values(
        BoundaryCase{"2026-12-23 04:51:42", "30000", "100000001", 30000, 100000001, " -- 100000000\n"},
        // Line 9964 holds a draw of 2^31 - 1: its own remainder by
        // -2^31, 0 by 2^31 - 1.  Both ends of the int range, and
        // one past each, which saturates to it.
        BoundaryCase{"2026-12-24 00:32:59", "10000", "-2147483648", 10000, INT_MIN,
                     "   31848722 -- 2147483647\n"},
        BoundaryCase{"2026-12-24 00:32:59", "10000", "-2147483649", 10000, INT_MIN,
                     "   31848722 -- 2147483647\n"},
        BoundaryCase{"2026-12-24 00:32:59", "10000", "-21474836470", 10000, INT_MIN,
                     "   31848722 -- 2147483647\n"},
        BoundaryCase{"2026-12-24 00:32:59", "10000", "2147483647", 10000, INT_MAX, "   31848722 -- 0\n"},
        BoundaryCase{"2026-12-24 00:32:59", "10000", "2147483648", 10000, INT_MAX, "   31848722 -- 0\n"},
        // Saturated: 2^31 - 1, where a draw of 2^31 - 2 is its own remainder.
        BoundaryCase{"2026-12-24 03:33:43", "2000", "9999999999", 2000, INT_MAX, "   2147483646 -- "}),
    [](const testing::TestParamInfo<BoundaryCase> &info) {
        return case_name(info.index, {info.param.when, info.param.m_arg});
    });

// m of 0 is only an error when there is an edge to draw.
TEST(Graph, ZeroModulusWithEdgesFailsWithNothingOnStandardOutput)
{
    for (auto args : {cmd({"5", "0"}), cmd({"1", "abc"}), cmd({"2147483647", "-0"})}) {
        RunResult r = run_randgraph(args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "randgraph: m must not be 0 when n is positive\n");
        EXPECT_EQ(r.exit_code, 1);
    }
    RunResult r = run_randgraph({"./rg", "3", "0"});
    EXPECT_EQ(r.err, "./rg: m must not be 0 when n is positive\n");
}

// --- The clock ---------------------------------------------------------------

TEST(Clock, RunsWithinOneSecondAreIdentical)
{
    // Unfaked clock: retry until both runs fall within one second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::time_t before = std::time(nullptr);
        RunResult a = run_randgraph(cmd({"50", "1000"}));
        RunResult b = run_randgraph(cmd({"50", "1000"}));
        if (std::time(nullptr) != before)
            continue;
        EXPECT_EQ(a.out, b.out);
        EXPECT_TRUE(same_graph(a.out, expected_graph(static_cast<unsigned>(before), 50, 1000)));
        return;
    }
    FAIL() << "no two runs fell within one second";
}

TEST(Clock, DifferentSecondsGiveDifferentGraphs)
{
    REQUIRE_FAKETIME();
    RunOptions one, next;
    one.fake_time = "2026-12-22 12:00:00";
    next.fake_time = "2026-12-22 12:00:01";
    EXPECT_NE(run_randgraph(cmd({"50", "1000"}), one).out, run_randgraph(cmd({"50", "1000"}), next).out);
}

// --- Write errors ------------------------------------------------------------

TEST(WriteError, FullDeviceFailsWithTheSystemsMessage)
{
    // Small output fails at the final flush, large output at the first block;
    // the usage line is checked too.
    for (auto args : {cmd({"10", "5"}), cmd({"2000000000", "10"}), cmd({}), cmd({"0", "0"})}) {
        RunOptions opt;
        opt.stdout_path = "/dev/full";
        opt.timeout = 20;
        RunResult r = run_randgraph(args, opt);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, "randgraph: write error: No space left on device\n");
    }
}

// A file size limit with SIGXFSZ ignored: the write that reaches the limit is
// short and the next one fails, so the file holds exactly the bytes up to
// the limit and the run fails; at the last byte too.
TEST(WriteError, FileSizeLimitFailsWithTheSystemsMessage)
{
    REQUIRE_FAKETIME();
    const char *when = "2026-12-22 12:00:00";
    struct Case {
        int n;
        long limit;  // bytes, or below 0: that many short of the whole graph
    };
    for (auto [n, limit] : {Case{10, -1}, Case{300000, 1000003}, Case{300000, -1}, Case{10, 0}}) {
        const std::string want = expected_graph(static_cast<unsigned>(utc_seconds(when)), n, 5);
        std::string path = testing::TempDir() + "randgraph_fsize.XXXXXX";
        close(mkstemp(path.data()));
        RunOptions opt;
        opt.fake_time = when;
        opt.stdout_path = path.c_str();
        opt.file_size_limit = limit >= 0 ? limit : static_cast<long>(want.size()) + limit;
        RunResult r = run_randgraph(cmd({std::to_string(n), "5"}), opt);
        EXPECT_EQ(r.exit_code, 1) << "n=" << n << ", limit " << opt.file_size_limit;
        EXPECT_EQ(r.err, "randgraph: write error: File too large\n");
        std::ifstream in(path, std::ios::binary);
        const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(same_graph(got, want.substr(0, static_cast<size_t>(opt.file_size_limit))))
            << "n=" << n << ", under a limit of " << opt.file_size_limit << " bytes";
        std::remove(path.c_str());
    }
}

// Writes that hand over part of what they were asked (short_writes.c) must
// be resumed where they stopped: the whole graph, byte for byte.
TEST(ShortWrite, EveryWriteShortStillDeliversTheWholeGraph)
{
    REQUIRE_FAKETIME();
    for (auto args : {cmd({"10", "5"}), cmd({"300000", "1000000"}), cmd({"0", "0"})}) {
        RunOptions opt;
        opt.fake_time = "2026-12-22 12:34:56";
        opt.preload = short_writes_library();
        RunResult r = run_randgraph(args, opt);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::string want = expected_graph(static_cast<unsigned>(utc_seconds(opt.fake_time)),
                                                std::stoi(args[1]), std::stoi(args[2]));
        EXPECT_TRUE(same_graph(r.out, want)) << "n=" << args[1];
    }
    RunOptions opt;
    opt.preload = short_writes_library();
    EXPECT_EQ(run_randgraph(cmd({}), opt).out, "Usage: randgraph <n> <m>");
}

// Every error a write can return ends the run with the system's reason and
// status 1, at the first write (the usage line and a small graph have only
// the last) and later (a large one); only EINTR, a write interrupted before
// any byte went through, is tried again, and the graph arrives whole
// (write_errors.c).
TEST(WriteError, EachErrorEndsTheRunWithItsReasonAndOnlyEintrIsRetried)
{
    REQUIRE_FAKETIME();
    const char *when = "2026-12-22 12:34:56";
    for (int e : {EPERM, EIO, EBADF, EAGAIN, ENOMEM, EACCES, EFAULT, EINVAL, EFBIG, ENOSPC, EPIPE, EDQUOT,
                  ENOBUFS, ECONNRESET}) {
        struct Case {
            std::vector<std::string> args;
            const char *at;  // the first write that fails, from 0
        };
        for (const auto &[args, at] :
             {Case{cmd({}), "0"}, Case{cmd({"10", "5"}), "0"}, Case{cmd({"2000000", "1000000"}), "0"},
              Case{cmd({"2000000", "1000000"}), "3"}}) {
            RunOptions opt;
            opt.fake_time = when;
            opt.preload = write_errors_library();
            opt.extra_env = {"WRITE_ERROR=" + std::to_string(e), std::string("WRITE_ERROR_AT=") + at};
            opt.timeout = 10;
            const RunResult r = run_randgraph(args, opt);
            SCOPED_TRACE(std::string(std::strerror(e)) + " from write " + at + ", " +
                         std::to_string(args.size() - 1) + " arguments");
            EXPECT_FALSE(r.timed_out);
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.err, std::string("randgraph: write error: ") + std::strerror(e) + "\n");
            if (HasFailure())
                return;
        }
    }
    for (auto args : {cmd({"10", "5"}), cmd({"300000", "1000000"})}) {
        RunOptions opt;
        opt.fake_time = when;
        opt.preload = write_errors_library();
        opt.extra_env = {"WRITE_ERROR=" + std::to_string(EINTR)};
        const RunResult r = run_randgraph(args, opt);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(same_graph(r.out, expected_graph(static_cast<unsigned>(utc_seconds(when)),
                                                     std::stoi(args[1]), std::stoi(args[2]))));
    }
    RunOptions opt;
    opt.preload = write_errors_library();
    opt.extra_env = {"WRITE_ERROR=" + std::to_string(EINTR)};
    EXPECT_EQ(run_randgraph(cmd({}), opt).out, "Usage: randgraph <n> <m>");
}

// A write that hands over nothing, once or every time, and after an
// interrupted one too (errno still EINTR), ends the run as a full device
// does, with status 1: never a loop that spins until killed.
TEST(WriteError, WriteThatTakesNothingIsAFullDevice)
{
    for (const char *times : {"1", "1000000000", "EINTR"}) {
        for (auto args : {cmd({}), cmd({"10", "5"}), cmd({"2000000", "1000000"})}) {
            RunOptions opt;
            opt.preload = write_errors_library();
            if (std::string(times) == "EINTR")
                opt.extra_env = {"WRITE_ERROR=" + std::to_string(EINTR), "WRITE_TAKES_NOTHING=1000000000"};
            else
                opt.extra_env = {std::string("WRITE_TAKES_NOTHING=") + times};
            opt.timeout = 10;
            const RunResult r = run_randgraph(args, opt);
            SCOPED_TRACE(std::string(times) + " writes taking nothing, " + std::to_string(args.size() - 1) +
                         " arguments");
            EXPECT_FALSE(r.timed_out);
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.err, "randgraph: write error: No space left on device\n");
            EXPECT_EQ(r.out, "");
        }
    }
}

// A failed close of standard output, on the usage path and the graph's,
// ends the run with its reason and status 1, after every byte was written.
TEST(WriteError, FailedCloseEndsTheRunWithItsReason)
{
    REQUIRE_FAKETIME();
    const char *when = "2026-12-22 12:34:56";
    for (int e : {EIO, ENOSPC, EDQUOT}) {
        for (auto args : {cmd({}), cmd({"10", "5"}), cmd({"300000", "1000000"})}) {
            RunOptions opt;
            opt.fake_time = when;
            opt.preload = write_errors_library();
            opt.extra_env = {"CLOSE_ERROR=" + std::to_string(e)};
            const RunResult r = run_randgraph(args, opt);
            SCOPED_TRACE(std::string(std::strerror(e)) + ", " + std::to_string(args.size() - 1) +
                         " arguments");
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.err, std::string("randgraph: write error: ") + std::strerror(e) + "\n");
            if (args.size() == 1) {
                EXPECT_EQ(r.out, "Usage: randgraph <n> <m>");
            } else {
                EXPECT_TRUE(same_graph(r.out, expected_graph(static_cast<unsigned>(utc_seconds(when)),
                                                             std::stoi(args[1]), std::stoi(args[2]))));
            }
        }
    }
}

// The longest edge line: two numbers as wide as the int range's.
const size_t kLongest = ("   " + std::to_string(INT_MAX) + " -- " + std::to_string(INT_MAX) + "\n").size();

// The writes a graph's text leaves in, by the flush rule: the header goes
// into the buffer; before each block of up to kBlock / 2 edges, the buffer
// is handed over unless the block's longest possible text and the closing
// line still fit in its kBufSize bytes; the closing line goes in last, and
// what the buffer holds then leaves in one write.  Before each block,
// look(i, room, close) sees its first edge's number, the room the buffer
// has left and the closing line's length.
template <class Look>
std::vector<long> flush_rule(const std::string &graph, Look look)
{
    std::vector<size_t> lines;
    for (size_t from = 0, to; from < graph.size(); from = to + 1) {
        to = graph.find('\n', from);
        lines.push_back(to - from + 1);
    }
    const size_t close = lines.back(), edges = lines.size() - 4, block = randgraph::kBlock / 2;
    std::vector<long> writes;
    size_t buffered = lines[0] + lines[1] + lines[2];
    for (size_t i = 0; i < edges; i += block) {
        const size_t e = std::min(block, edges - i);
        look(i, randgraph::kBufSize - buffered, close);
        if (randgraph::kBufSize - buffered < e * kLongest + close) {
            writes.push_back(static_cast<long>(buffered));
            buffered = 0;
        }
        for (size_t k = 3 + i; k < 3 + i + e; ++k)
            buffered += lines[k];
    }
    writes.push_back(static_cast<long>(buffered + close));
    return writes;
}

std::vector<long> predicted_writes(const std::string &graph)
{
    return flush_rule(graph, [](size_t, size_t, size_t) {});
}

// How many edges of a graph's text make a last block that finds the
// buffer's room short of the rule's need by `short_by` bytes (0: just
// enough); 0 where none does.
int edges_with_room_short_by(const std::string &graph, size_t short_by)
{
    size_t found = 0;
    flush_rule(graph, [&](size_t i, size_t room, size_t close) {
        const size_t need = room + short_by - close;  // a last block of need / kLongest edges
        if (found == 0 && need % kLongest == 0 && need / kLongest >= 1 &&
            need / kLongest <= randgraph::kBlock / 2)
            found = i + need / kLongest;
    });
    return static_cast<int>(found);
}

// Run randgraph N M at a pinned second with the length of each write to
// standard output logged (write_log.c), into writes.
RunResult run_logging_writes(const char *when, int n, int m, std::vector<long> &writes)
{
    const std::string log = new_log();
    RunOptions opt;
    opt.fake_time = when;
    opt.preload = write_log_library();
    opt.extra_env = {"WRITE_LOG=" + log};
    const RunResult r = run_randgraph(cmd({std::to_string(n), std::to_string(m)}), opt);
    std::ifstream in(log);
    writes.assign(std::istream_iterator<long>(in), std::istream_iterator<long>());
    std::remove(log.c_str());
    return r;
}

// The graph leaves in exactly the writes the flush rule predicts: one for a
// graph that fits the buffer, and blocks of about its size for a large
// one, where a last block's room is just enough and one byte short.
TEST(Output, LeavesInTheWritesTheFlushRulePredicts)
{
    REQUIRE_FAKETIME();
    const char *when = "2026-12-22 12:34:56";
    const std::string large = expected_graph(static_cast<unsigned>(utc_seconds(when)), 3000000, 1000);
    const int just_enough = edges_with_room_short_by(large, 0),
              one_short = edges_with_room_short_by(large, 1);
    ASSERT_GT(just_enough, 0) << "no last block of 3000000 edges or fewer finds just enough room";
    ASSERT_GT(one_short, 0) << "no last block of 3000000 edges or fewer finds its room one byte short";
    for (auto [n, m] : {std::pair{0, 5},
                        {1, 5},
                        {10, 5},
                        {100000, 1000},
                        {300000, INT_MAX},
                        {just_enough, 1000},
                        {one_short, 1000}}) {
        std::vector<long> writes;
        const RunResult r = run_logging_writes(when, n, m, writes);
        SCOPED_TRACE(std::to_string(n) + " edges at m = " + std::to_string(m));
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_TRUE(same_graph(r.out, expected_graph(static_cast<unsigned>(utc_seconds(when)), n, m)));
        EXPECT_EQ(writes, predicted_writes(r.out));
        if (n <= 10) {
            EXPECT_EQ(writes.size(), 1u);
        }
    }
}

// The man page's "in blocks of about A to B lines" holds for every write
// but the last, at each width of the numbers: within 10% of A and B, which
// the man page rounds.  The figure comes from the page, not from the code.
TEST(Output, WritesHoldTheLinesTheManPageStates)
{
    REQUIRE_FAKETIME();
    std::ifstream page(RANDGRAPH_SOURCE_DIR "/man/randgraph.1.in");
    std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    std::replace(text.begin(), text.end(), '\n', ' ');
    long low = 0, high = 0;
    const size_t at = text.find("in blocks of about ");
    ASSERT_NE(at, std::string::npos) << "the man page has no \"in blocks of about A to B lines\"";
    ASSERT_EQ(std::sscanf(text.c_str() + at, "in blocks of about %ld to %ld lines", &low, &high), 2)
        << text.substr(at, 60);
    const char *when = "2026-12-22 12:34:56";
    for (int m : {1, 5, 10, 10000, 100000, 100000000, 1000000000, INT_MAX}) {
        std::vector<long> writes;
        const RunResult r = run_logging_writes(when, 200000, m, writes);
        SCOPED_TRACE("m = " + std::to_string(m) + ", blocks of about " + std::to_string(low) + " to " +
                     std::to_string(high) + " lines");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_GE(writes.size(), 3u) << "too few writes to check";
        ASSERT_EQ(std::accumulate(writes.begin(), writes.end(), 0L), static_cast<long>(r.out.size()));
        // The fewest and most lines of a write but the last; the first
        // write also holds the header's 3 lines.
        long fewest = LONG_MAX, most = 0;
        auto from = r.out.begin();
        for (size_t k = 0; k + 1 < writes.size(); ++k) {
            const long lines = std::count(from, from + writes[k], '\n') - (k == 0 ? 3 : 0);
            from += writes[k];
            fewest = std::min(fewest, lines);
            most = std::max(most, lines);
        }
        EXPECT_GE(fewest, low * 9 / 10);
        EXPECT_LE(most, high * 11 / 10);
    }
}

TEST(WriteError, ClosedStandardOutputFails)
{
    RunOptions opt;
    opt.close_stdout = true;
    RunResult r = run_randgraph({"./rg", "10", "5"}, opt);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "./rg: write error: Bad file descriptor\n");
}

TEST(WriteError, BrokenPipeWithSigpipeIgnoredFails)
{
    RunOptions opt;
    opt.ignore_sigpipe = true;
    opt.read_limit = 100;
    opt.timeout = 20;
    RunResult r = run_randgraph(cmd({"2000000000", "10"}), opt);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "randgraph: write error: Broken pipe\n");
}

// Into a pipe the program asks for 1 MiB, so that writer and reader wake
// each other less often than in a smaller one; where the system caps pipes
// below that for this user, the pipe keeps its size.
TEST(Pipe, GraphOutputAsksForAOneMebibytePipe)
{
    long max_size = 0;
    std::ifstream("/proc/sys/fs/pipe-max-size") >> max_size;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const long default_size = fcntl(fds[0], F_GETPIPE_SZ);
    close(fds[0]);
    close(fds[1]);
    const long want = max_size >= (1 << 20) || geteuid() == 0 ? 1 << 20 : default_size;
    RunResult r = run_randgraph(cmd({"10", "5"}));
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.pipe_size, want) << "pipe-max-size " << max_size;
}

// A pipe its parent made larger than 1 MiB keeps its size: the program only
// grows a pipe.  A real one of 4 MiB where this process may make it, and
// always one that reads as 4 MiB (pipe_size.c), since past pipe-max-size a
// process needs CAP_SYS_RESOURCE, which a container's root may lack; a line
// says when the real one is left out.  The same library at 64 KiB shows
// that it sees the program's calls.
TEST(Pipe, LargerPipeKeepsItsSize)
{
    const long larger = 4 << 20;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const bool allowed = fcntl(fds[1], F_SETPIPE_SZ, larger) == larger;
    close(fds[0]);
    close(fds[1]);
    if (allowed) {
        RunOptions opt;
        opt.pipe_size = larger;
        const RunResult r = run_randgraph(cmd({"10", "5"}), opt);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.pipe_size, larger) << "a real pipe of " << larger << " bytes";
    } else {
        std::string max_size = "unknown";
        std::ifstream("/proc/sys/fs/pipe-max-size") >> max_size;
        say_left_out("cli_test",
                     "Pipe.LargerPipeKeepsItsSize with a real pipe of " + std::to_string(larger) +
                         " bytes, which this process may not make (/proc/sys/fs/pipe-max-size is " +
                         max_size + ")");
    }
    for (auto [reads_as, left_at] : {std::pair{larger, larger}, {64L << 10, 1L << 20}}) {
        const std::string log = new_log();
        RunOptions opt;
        opt.preload = pipe_size_library();
        opt.extra_env = {"PIPE_SIZE=" + std::to_string(reads_as), "PIPE_SIZE_LOG=" + log};
        const RunResult r = run_randgraph(cmd({"10", "5"}), opt);
        long got = -1;
        std::ifstream(log) >> got;
        std::remove(log.c_str());
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(got, left_at) << "a pipe that reads as " << reads_as << " bytes";
    }
}

}  // namespace
