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
#include <utility>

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
    const std::string want = expected_graph(static_cast<unsigned>(utc_seconds(when.c_str())), n, m);
    RunOptions opt;
    opt.fake_time = when.c_str();
    opt.max_output = static_cast<long>(want.size());
    const RunResult r = run_randgraph(argv, opt);
    if (r.exit_code != 0 || !r.err.empty())
        return testing::AssertionFailure() << "at " << when << ": exit status " << r.exit_code << ", signal "
                                           << r.signal << ", standard error \"" << r.err << "\"";
    return same_graph(r.out, want) << " at " << when;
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

// --- Usage ------------------------------------------------------------------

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

// The second most tests run at: any will do for what they hold.
const char *const kWhen = "2026-12-22 12:34:56";

// --- The graph, byte for byte -----------------------------------------------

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

// Rows that hold how the arguments read, run at one second.
const GraphCase kArgumentCases[] = {
    {{"10", "5", "7", "extra"}, 10, 5},  // further arguments are ignored
    // n of 0 or less: the four fixed lines, whatever m is.
    {{"0", "5"}, 0, 5},
    {{"-3", "5"}, -3, 5},
    {{"abc", "5"}, 0, 5},
    {{"", "5"}, 0, 5},
    {{"0", "0"}, 0, 0},
    {{"-1", "x"}, -1, 0},
    // There are no options: these are numbers that read as 0.
    {{"-h", "5"}, 0, 5},
    {{"--help", "5"}, 0, 5},
    {{"-v", "5"}, 0, 5},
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
    // Numbers beyond the int range saturate.
    {{"1000", "4294967303"}, 1000, INT_MAX},
    {{"1000", "-99999999999999999999999"}, 1000, INT_MIN},
    {{"-4294967296", "5"}, INT_MIN, 5},
};

INSTANTIATE_TEST_SUITE_P(Arguments, Graph,
                         testing::Combine(testing::ValuesIn(kArgumentCases), testing::Values(kWhen)),
                         [](const testing::TestParamInfo<std::tuple<GraphCase, std::string>> &info) {
                             return case_name(info.index, std::get<0>(info.param).args);
                         });

// Rows where the second matters, at each pinned second: one edge, two and
// more, a negative m, which behaves as its magnitude, the ends of the int
// range, and many edges.
const GraphCase kSeedCases[] = {
    {{"1", "5"}, 1, 5},
    {{"2", "5"}, 2, 5},
    {{"10", "5"}, 10, 5},
    {{"200", "-7"}, 200, -7},
    {{"1000", "2147483647"}, 1000, INT_MAX},
    {{"1000", "-2147483648"}, 1000, INT_MIN},
    {{"100000", "1000"}, 100000, 1000},
};

INSTANTIATE_TEST_SUITE_P(Seconds, Graph,
                         testing::Combine(testing::ValuesIn(kSeedCases), testing::ValuesIn(pinned_seconds())),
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
    for (auto args : {cmd({"5", "0"}), cmd({"1", "abc"}), cmd({"2147483647", "-0"}), cmd({"5", "-h"}),
                      cmd({"5", "--help"}), cmd({"5", "-v"})}) {
        SCOPED_TRACE(args[1] + " " + args[2]);
        RunResult r = run_randgraph(args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "randgraph: m must not be 0 when n is positive\n");
        EXPECT_EQ(r.exit_code, 1);
    }
    // The name as invoked, or the program's own where it is empty.
    for (auto [name, shown] : {std::pair{"./rg", "./rg"}, {"", "randgraph"}}) {
        RunResult r = run_randgraph({name, "3", "0"});
        EXPECT_EQ(r.err, std::string(shown) + ": m must not be 0 when n is positive\n")
            << "argv[0] \"" << name << "\"";
    }
}

// --- The clock --------------------------------------------------------------

// The seconds a run can have read, from the calendar clocks read around it.
// At the turn of a second time() lags the fine clock by up to a tick: the C
// library reads the coarse clock, the second the kernel last ticked in,
// where clock_gettime(CLOCK_REALTIME), gettimeofday and
// std::chrono::system_clock read the instant.  Each clock only goes on, and
// the coarse one is never ahead of the fine one.  So the earliest second any
// of them shows during a run is the lower of time() and the coarse clock
// before it; the latest, the fine clock's after it.  A bracket of the fine
// clock alone leaves out the second time() gives a run that starts in that
// tick; one of time() alone, the second the fine clock gives a run that ends
// in it.
long long earliest_second()
{
    const std::time_t coarse_time = std::time(nullptr);
    timespec coarse{};
    clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
    return std::min<long long>(coarse_time, coarse.tv_sec);
}

long long latest_second()
{
    timespec fine{};
    clock_gettime(CLOCK_REALTIME, &fine);
    return fine.tv_sec;
}

// Whether a run wrote the graph of n edges modulo m of one of the seconds
// from..to, with nothing on standard error and status 0.
testing::AssertionResult graph_of_a_second(const RunResult &r, long long from, long long to, int n, int m)
{
    if (r.exit_code != 0 || !r.err.empty())
        return testing::AssertionFailure() << "exit status " << r.exit_code << ", signal " << r.signal
                                           << ", standard error \"" << r.err << "\"";
    for (long long second = from; second <= to; ++second)
        if (r.out == expected_graph(static_cast<unsigned>(second), n, m))
            return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the graph of no second from " << from << " to " << to << "; against the first, "
           << same_graph(r.out, expected_graph(static_cast<unsigned>(from), n, m)).message();
}

// The unfaked clock, at any speed: each run writes the graph of a second
// it ran in.  Two runs whose brackets are the same one second therefore
// write that second's graph alike; a seed from another day, or from no
// clock at all, is the graph of none of them.
TEST(Clock, EachRunWritesTheGraphOfASecondItRanIn)
{
    constexpr int n = 50, m = 1000;
    RunOptions opt;  // no more than the longest such graph: every draw of three digits
    opt.max_output = static_cast<long>(expected_graph(0, 0, m).size() + n * std::strlen("   999 -- 999\n"));
    const long long first = earliest_second();
    const RunResult a = run_randgraph(cmd({"50", "1000"}), opt);
    const long long a_last = latest_second();
    const long long b_first = earliest_second();
    const RunResult b = run_randgraph(cmd({"50", "1000"}), opt);
    const long long last = latest_second();
    EXPECT_TRUE(graph_of_a_second(a, first, a_last, n, m)) << "first run";
    EXPECT_TRUE(graph_of_a_second(b, b_first, last, n, m)) << "second run";
}

// The seed is the epoch second, the same in every time zone.  pin_time.c
// pins that second whatever TZ says, where libfaketime reads the time it is
// given in TZ.  POSIX zones need no tzdata: nine hours east, twelve west.
TEST(Clock, SameSecondGivesTheSameGraphInEveryZone)
{
    const long long second = utc_seconds(kWhen);
    const std::string want = expected_graph(static_cast<unsigned>(second), 10, 5);
    for (const char *zone : {"UTC", "XYZ-9", "XYZ+12"}) {
        SCOPED_TRACE(std::string("TZ=") + zone);
        RunOptions opt;
        opt.preload = pin_time_library();
        opt.extra_env = {"PIN_TIME=" + std::to_string(second), std::string("TZ=") + zone};
        const RunResult r = run_randgraph(cmd({"10", "5"}), opt);
        EXPECT_EQ(r.exit_code, 0) << "signal " << r.signal;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(same_graph(r.out, want));
    }
}

// --- Output that fails ------------------------------------------------------

// The most edges of a graph the output tests compare: a larger one's first
// this many, far more than fit in the writes before a failure.
constexpr int kStartEdges = 400000;

// The start of what the program writes at kWhen for argv: the usage line,
// the whole graph, or for more than kStartEdges edges their lines alone.
std::string output_start(const std::vector<std::string> &argv)
{
    if (argv.size() < 3)
        return "Usage: " + argv[0] + " <n> <m>";
    const int n = std::stoi(argv[1]), m = std::stoi(argv[2]);
    std::string text = expected_graph(static_cast<unsigned>(utc_seconds(kWhen)), std::min(n, kStartEdges), m);
    if (n > kStartEdges)
        text.resize(text.size() - 2);  // without the closing "}\n"
    return text;
}

// A row of the output tables, as PrintTo shows it and as its case is
// named: how the output fails or resumes, then the arguments.
template <class Row>
void print_row(const Row &c, std::ostream *os)
{
    *os << c.how << ", argv";
    for (auto &a : c.argv)
        *os << " " << a;
}

template <class Row>
std::string row_name(const testing::TestParamInfo<Row> &info)
{
    std::vector<std::string> parts{info.param.how};
    parts.insert(parts.end(), info.param.argv.begin() + 1, info.param.argv.end());
    return case_name(info.index, parts);
}

// What standard output holds when the run has failed.
enum Holds {
    kNothing,       // not a byte
    kSomeOfIt,      // a start of the output, up to the write that failed
    kUpToTheLimit,  // exactly the output's first file_limit bytes
    kAll,           // the whole output: only the close failed
};

// Standard output to a file of this size limit; below 0, that many bytes
// short of the whole output.
constexpr long kNoFile = LONG_MIN;

struct FailCase {
    const char *how;
    std::vector<std::string> argv;
    RunOptions opt;
    int error;  // the reason, as the C library names it
    Holds holds;
    long file_limit = kNoFile;
};

void PrintTo(const FailCase &c, std::ostream *os) { print_row(c, os); }

// Each way standard output fails ends the run at once with status 1 and the
// system's reason.  The CPU limit holds "at once": writing all of 2^31 - 1
// edges, as a program that kept its first error and went on drawing would,
// takes many times that.  To add a way, add a row: how it fails, the
// arguments, the options that make it fail, its errno and what standard
// output holds then.
class FailedOutput : public testing::TestWithParam<FailCase> {};

TEST_P(FailedOutput, EndsTheRunAtOnceWithTheSystemsReason)
{
    REQUIRE_FAKETIME();
    const FailCase &c = GetParam();
    const std::string want = output_start(c.argv);
    RunOptions opt = c.opt;
    // libfaketime opens a file as the program starts, which would take a
    // closed standard output's descriptor; with it closed, nothing is read.
    if (!opt.close_stdout)
        opt.fake_time = kWhen;
    opt.cpu_limit = 1;
    opt.max_output = static_cast<long>(want.size());
    std::string path;
    if (c.file_limit != kNoFile) {
        path = testing::TempDir() + "randgraph_output.XXXXXX";
        close(mkstemp(path.data()));
        opt.stdout_path = path.c_str();
        opt.file_size_limit =
            c.file_limit >= 0 ? c.file_limit : static_cast<long>(want.size()) + c.file_limit;
    }
    RunResult r = run_randgraph(c.argv, opt);
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        r.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::remove(path.c_str());
    }
    EXPECT_EQ(r.exit_code, 1) << "signal " << r.signal << (r.signal == SIGXCPU ? ", past the CPU limit" : "");
    EXPECT_EQ(r.err, c.argv[0] + ": write error: " + std::strerror(c.error) + "\n");
    switch (c.holds) {
    case kNothing: EXPECT_EQ(r.out, ""); break;
    case kSomeOfIt:
        EXPECT_TRUE(r.out.size() <= want.size() && want.compare(0, r.out.size(), r.out) == 0)
            << r.out.size() << " bytes, not a start of the output";
        break;
    case kUpToTheLimit:
        ASSERT_LE(opt.file_size_limit, static_cast<long>(want.size()));
        EXPECT_TRUE(same_graph(r.out, want.substr(0, static_cast<size_t>(opt.file_size_limit))))
            << "under a limit of " << opt.file_size_limit << " bytes";
        break;
    case kAll: EXPECT_TRUE(same_graph(r.out, want)); break;
    }
}

// Options for the tables' rows.
RunOptions to_device(const char *path)
{
    RunOptions opt;
    opt.stdout_path = path;
    return opt;
}

RunOptions closed_stdout()
{
    RunOptions opt;
    opt.close_stdout = true;
    return opt;
}

RunOptions sealed_stdout()
{
    RunOptions opt;
    opt.sealed_stdout = true;
    return opt;
}

RunOptions reader_gone_after(long bytes)
{
    RunOptions opt;
    opt.ignore_sigpipe = true;
    opt.read_limit = bytes;
    return opt;
}

RunOptions preloaded(const char *library, std::vector<std::string> env = {})
{
    RunOptions opt;
    opt.preload = library;
    opt.extra_env = std::move(env);
    return opt;
}

// The environment that makes write_errors.c fail writes with error from
// the write numbered at on, and only count of them where count is given.
std::vector<std::string> env_of(int error, const char *at = "0", const char *count = nullptr)
{
    std::vector<std::string> env{"WRITE_ERROR=" + std::to_string(error), std::string("WRITE_ERROR_AT=") + at};
    if (count)
        env.push_back(std::string("WRITE_ERROR_FOR=") + count);
    return env;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FailedOutput,
    testing::Values(
        // Small output fails at its one write, large output at its first.
        FailCase{"disk full", cmd({}), to_device("/dev/full"), ENOSPC, kNothing},
        FailCase{"disk full", cmd({"10", "5"}), to_device("/dev/full"), ENOSPC, kNothing},
        FailCase{"disk full", cmd({"2147483647", "10"}), to_device("/dev/full"), ENOSPC, kNothing},
        // The write that reaches the limit is short and the next one fails
        // (SIGXFSZ ignored): the file holds every byte up to the limit.
        FailCase{"file size limit", cmd({"10", "5"}), {}, EFBIG, kUpToTheLimit, 0},
        FailCase{"file size limit", cmd({"10", "5"}), {}, EFBIG, kUpToTheLimit, -1},
        FailCase{"file size limit", cmd({"300000", "5"}), {}, EFBIG, kUpToTheLimit, 1000003},
        FailCase{"file size limit", cmd({"300000", "5"}), {}, EFBIG, kUpToTheLimit, -1},
        FailCase{"file size limit", cmd({"2147483647", "5"}), {}, EFBIG, kUpToTheLimit, 1000003},
        FailCase{"closed stdout", {"./rg", "10", "5"}, closed_stdout(), EBADF, kNothing},
        FailCase{"closed stdout", {"./rg", "2147483647", "10"}, closed_stdout(), EBADF, kNothing},
        // A file sealed against writes refuses every one, for real.
        FailCase{"sealed file", cmd({}), sealed_stdout(), EPERM, kNothing},
        FailCase{"sealed file", cmd({"2147483647", "10"}), sealed_stdout(), EPERM, kNothing},
        FailCase{"reader gone, SIGPIPE ignored", cmd({"2147483647", "10"}), reader_gone_after(100), EPIPE,
                 kSomeOfIt},
        // Some file systems report a lost write only at the close.
        FailCase{"failed close", cmd({}),
                 preloaded(write_errors_library(), {"CLOSE_ERROR=" + std::to_string(EIO)}), EIO, kAll},
        FailCase{"failed close", cmd({"10", "5"}),
                 preloaded(write_errors_library(), {"CLOSE_ERROR=" + std::to_string(EIO)}), EIO, kAll},
        FailCase{"failed close", cmd({"300000", "1000000"}),
                 preloaded(write_errors_library(), {"CLOSE_ERROR=" + std::to_string(EIO)}), EIO, kAll},
        // Errors that only a preloaded write makes here, at the first
        // write and a later one: the reason is whatever the system said,
        // and no error but EINTR is tried again.
        FailCase{"injected error", cmd({"10", "5"}), preloaded(write_errors_library(), env_of(EIO)), EIO,
                 kNothing},
        FailCase{"injected error", cmd({"2147483647", "1000000"}),
                 preloaded(write_errors_library(), env_of(EAGAIN, "3")), EAGAIN, kSomeOfIt},
        // A failure that passes: the writes after it would go through, yet
        // the run ends at the first that failed, as the man page says.
        FailCase{"error that passes", cmd({"10", "5"}),
                 preloaded(write_errors_library(), env_of(EIO, "0", "1")), EIO, kNothing},
        FailCase{"error that passes", cmd({"2147483647", "1000000"}),
                 preloaded(write_errors_library(), env_of(EAGAIN, "3", "1")), EAGAIN, kSomeOfIt},
        // A write that hands over nothing would do so again: a full
        // device, not a loop that spins.  After an interrupted write too,
        // with errno still EINTR.
        FailCase{"write takes nothing once", cmd({}),
                 preloaded(write_errors_library(), {"WRITE_TAKES_NOTHING=1"}), ENOSPC, kNothing},
        FailCase{"write takes nothing once", cmd({"10", "5"}),
                 preloaded(write_errors_library(), {"WRITE_TAKES_NOTHING=1"}), ENOSPC, kNothing},
        FailCase{"write always takes nothing", cmd({"2147483647", "10"}),
                 preloaded(write_errors_library(), {"WRITE_TAKES_NOTHING=2000000000"}), ENOSPC, kNothing},
        FailCase{"interrupted, then takes nothing", cmd({"10", "5"}),
                 preloaded(write_errors_library(),
                           {"WRITE_ERROR=" + std::to_string(EINTR), "WRITE_TAKES_NOTHING=2000000000"}),
                 ENOSPC, kNothing}),
    row_name<FailCase>);

// --- Writes that resume -----------------------------------------------------

struct ResumeCase {
    const char *how;
    std::vector<std::string> argv;
    RunOptions opt;
};

void PrintTo(const ResumeCase &c, std::ostream *os) { print_row(c, os); }

// A write that hands over part of what it was asked (short_writes.c), and
// one interrupted before any byte went through (EINTR every other write),
// are resumed where they stopped: the whole output arrives, byte for byte.
class ResumedOutput : public testing::TestWithParam<ResumeCase> {};

TEST_P(ResumedOutput, DeliversTheWholeOutput)
{
    REQUIRE_FAKETIME();
    const ResumeCase &c = GetParam();
    const std::string want = output_start(c.argv);
    RunOptions opt = c.opt;
    opt.fake_time = kWhen;
    opt.max_output = static_cast<long>(want.size());
    const RunResult r = run_randgraph(c.argv, opt);
    EXPECT_EQ(r.exit_code, 0) << "signal " << r.signal;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(same_graph(r.out, want));
}

const RunOptions kShortWrites = preloaded(short_writes_library());
const RunOptions kInterrupted = preloaded(write_errors_library(), {"WRITE_ERROR=" + std::to_string(EINTR)});

INSTANTIATE_TEST_SUITE_P(Ways, ResumedOutput,
                         testing::Values(ResumeCase{"short writes", cmd({}), kShortWrites},
                                         ResumeCase{"short writes", cmd({"0", "0"}), kShortWrites},
                                         ResumeCase{"short writes", cmd({"10", "5"}), kShortWrites},
                                         ResumeCase{"short writes", cmd({"300000", "1000000"}), kShortWrites},
                                         ResumeCase{"interrupted", cmd({}), kInterrupted},
                                         ResumeCase{"interrupted", cmd({"10", "5"}), kInterrupted},
                                         ResumeCase{"interrupted", cmd({"300000", "1000000"}), kInterrupted}),
                         row_name<ResumeCase>);

// --- How the output leaves --------------------------------------------------

// Run randgraph N M at kWhen with the length of each write to standard
// output logged (write_log.c), into writes, reading at most max_output
// bytes of its output.
RunResult run_logging_writes(int n, int m, std::vector<long> &writes, size_t max_output)
{
    const std::string log = new_log();
    RunOptions opt;
    opt.fake_time = kWhen;
    opt.max_output = static_cast<long>(max_output);
    opt.preload = write_log_library();
    opt.extra_env = {"WRITE_LOG=" + log};
    const RunResult r = run_randgraph(cmd({std::to_string(n), std::to_string(m)}), opt);
    std::ifstream in(log);
    writes.assign(std::istream_iterator<long>(in), std::istream_iterator<long>());
    std::remove(log.c_str());
    return r;
}

// The writes add up to the output and none is larger than the buffer.  The
// edge lines leave as the man page's "in blocks of about A to B lines" says:
// no write holds more than about B of them, and each that holds any but the
// last such at least about A, within 10% of A and B, which the page rounds.
// The page says nothing of where the header and the closing line go, nor of
// where in a line a write ends: the test does not either.  The figures come
// from the page, not from the code.  Small graphs, and at every width of
// the numbers one many blocks long, so that a buffer many times larger
// shows.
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
    struct Case {
        int n, m;
    };
    for (auto [n, m] :
         {Case{0, 5}, Case{1, 5}, Case{10, 5}, Case{200000, 1}, Case{200000, 10}, Case{200000, 10000},
          Case{200000, 100000}, Case{200000, 100000000}, Case{200000, 1000000000}, Case{300000, INT_MAX}}) {
        const std::string want = expected_graph(static_cast<unsigned>(utc_seconds(kWhen)), n, m);
        std::vector<long> writes;
        const RunResult r = run_logging_writes(n, m, writes, want.size());
        SCOPED_TRACE(std::to_string(n) + " edges at m = " + std::to_string(m) + ", blocks of about " +
                     std::to_string(low) + " to " + std::to_string(high) + " lines");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_TRUE(same_graph(r.out, want));
        ASSERT_EQ(std::accumulate(writes.begin(), writes.end(), 0L), static_cast<long>(r.out.size()));
        std::vector<long> blocks;  // the edge lines that end in each write that has any
        size_t from = 0;
        long lines = 0;  // the line ends in the writes so far
        for (size_t k = 0; k < writes.size(); ++k) {
            ASSERT_GT(writes[k], 0) << "write " << k;
            ASSERT_LE(writes[k], static_cast<long>(randgraph::kBufSize))
                << "write " << k << " of " << writes.size() << " passes the buffer";
            const size_t to = from + static_cast<size_t>(writes[k]);
            const long after = lines + std::count(r.out.begin() + static_cast<long>(from),
                                                  r.out.begin() + static_cast<long>(to), '\n');
            // Lines 4 to n + 3 are the edges'.
            const long edges = std::min<long>(after, n + 3L) - std::max(lines, 3L);
            if (edges > 0)
                blocks.push_back(edges);
            lines = after;
            from = to;
        }
        for (size_t k = 0; k < blocks.size(); ++k) {
            ASSERT_LE(blocks[k], high * 11 / 10) << "block " << k << " of " << blocks.size();
            if (k + 1 < blocks.size()) {
                ASSERT_GE(blocks[k], low * 9 / 10) << "block " << k << " of " << blocks.size();
            }
        }
    }
}

// --- Pipes ------------------------------------------------------------------

// Into a pipe the program asks for 1 MiB, so that writer and reader wake
// each other less often than in a smaller one; where the system refuses
// that size to this user (past pipe-max-size without CAP_SYS_RESOURCE, or
// with the user's pipes past pipe-user-pages-soft), the pipe keeps its
// size.  Which of the two holds here, the system says: this process asks
// for the same size first.
TEST(Pipe, GraphOutputAsksForAOneMebibytePipe)
{
    const long mebibyte = 1 << 20;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const long default_size = fcntl(fds[0], F_GETPIPE_SZ);
    const bool allowed = fcntl(fds[1], F_SETPIPE_SZ, mebibyte) == mebibyte;
    close(fds[0]);
    close(fds[1]);
    if (!allowed)
        say_left_out("cli_test", "Pipe.GraphOutputAsksForAOneMebibytePipe with the pipe grown, since this "
                                 "system refuses this user a pipe of 1 MiB; held to the pipe kept instead");
    RunResult r = run_randgraph(cmd({"10", "5"}));
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.pipe_size, allowed ? mebibyte : default_size);
}

// Where the system refuses the larger pipe, as it refuses a user whose pipes
// pass /proc/sys/fs/pipe-user-pages-soft (EPERM), the whole graph goes into
// the pipe as it was.  The refusal is pipe_size.c's: the suite runs as root,
// whom the system never refuses, and a real one would need the user's
// pipes, which all its processes share, past the limit.  The CPU limit ends
// a program that tries again and again at once; the bound on standard
// error, one that warns each time.
TEST(Pipe, RefusedSizeLeavesThePipeAndWritesTheWholeGraph)
{
    REQUIRE_FAKETIME();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const long default_size = fcntl(fds[0], F_GETPIPE_SZ);
    close(fds[0]);
    close(fds[1]);
    const std::string want = expected_graph(static_cast<unsigned>(utc_seconds(kWhen)), 10, 5);
    RunOptions opt;
    opt.fake_time = kWhen;
    opt.preload = pipe_size_library();
    opt.extra_env = {"PIPE_SIZE_REFUSED=" + std::to_string(EPERM)};
    opt.cpu_limit = 1;
    const RunResult r = run_randgraph(cmd({"10", "5"}), opt);
    EXPECT_EQ(r.exit_code, 0) << "signal " << r.signal;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(same_graph(r.out, want));
    EXPECT_EQ(r.pipe_size, default_size);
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
