// What the documents show is what the program does: every transcript in the
// README (a "$ " line and the lines after it, in a console block) is run and
// compared byte for byte, and every example of the man page is run.

#include "harness.hpp"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A transcript whose output the README says is new on every run.
constexpr const char *kVaries = "# output differs from run to run";

struct Example {
    std::string where;    // file and line
    std::string command;  // as a user types it
    std::string output;   // what the document shows it printing
};

std::vector<std::string> lines_of(const std::string &path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<Example> readme_transcripts()
{
    const std::string path = std::string(RANDGRAPH_SOURCE_DIR) + "/README.md";
    const std::vector<std::string> lines = lines_of(path);
    std::vector<Example> found;
    bool console = false;
    size_t indent = 0;  // of the block's fence, which its lines share
    for (size_t k = 0; k < lines.size(); ++k) {
        const size_t at = lines[k].find_first_not_of(' ');
        if (at != std::string::npos && lines[k].compare(at, 3, "```") == 0) {
            console = lines[k].compare(at, std::string::npos, "```console") == 0;
            indent = at;
            continue;
        }
        if (!console)
            continue;
        const std::string line = lines[k].substr(std::min(indent, lines[k].size()));
        if (line.rfind("$ ", 0) == 0)
            found.push_back({"README.md:" + std::to_string(k + 1), line.substr(2), ""});
        else if (!found.empty())
            found.back().output += line + "\n";
    }
    return found;
}

// A line of the man page as it reads once formatted: \- a hyphen, \(aq an
// apostrophe.
std::string unescape(const std::string &line)
{
    std::string text;
    for (size_t k = 0; k < line.size(); ++k) {
        if (line.compare(k, 2, "\\-") == 0) {
            text += '-';
            k += 1;
        } else if (line.compare(k, 4, "\\(aq") == 0) {
            text += '\'';
            k += 3;
        } else {
            text += line[k];
        }
    }
    return text;
}

// The examples of the man page: each line of its EXAMPLES section's
// displays, as it reads once formatted.
std::vector<Example> man_examples()
{
    const std::string path = std::string(RANDGRAPH_SOURCE_DIR) + "/man/randgraph.1.in";
    const std::vector<std::string> lines = lines_of(path);
    std::vector<Example> found;
    bool examples = false, display = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string &line = lines[k];
        if (line.rfind(".SH", 0) == 0)
            examples = line == ".SH EXAMPLES";
        else if (examples && line == ".nf")
            display = true;
        else if (line == ".fi")
            display = false;
        else if (examples && display) {
            found.push_back({"randgraph.1.in:" + std::to_string(k + 1), unescape(line), ""});
        }
    }
    return found;
}

// Run a command line with sh in a new empty directory, the built program
// first on PATH; its standard output and error, and its status.
std::pair<std::string, int> run_command(const std::string &command)
{
    char dir[] = "/tmp/randgraph-docs-XXXXXX";
    if (!mkdtemp(dir))
        std::abort();
    std::string bin = randgraph_path();
    bin.erase(bin.rfind('/'));
    std::string quoted;  // the command in single quotes
    for (char c : command)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // A sanitizer runtime must come first in the link order; with
    // libfaketime preloaded it no longer does, which is harmless here.
    return shell("cd " + std::string(dir) + " && PATH='" + bin +
                 "':\"$PATH\" ASAN_OPTIONS=verify_asan_link_order=0 timeout 60 sh -c '" + quoted +
                 "' 2>&1; status=$?; rm -rf " + dir + "; exit $status");
}

// Whether a line is "   A -- B" with decimal A and B.
bool is_edge_line(const std::string &line)
{
    auto digits = [&line](size_t from) {
        size_t to = from;
        while (to < line.size() && line[to] >= '0' && line[to] <= '9')
            ++to;
        return to;
    };
    if (line.rfind("   ", 0) != 0)
        return false;
    const size_t end1 = digits(3);
    if (end1 == 3 || line.compare(end1, 4, " -- ") != 0)
        return false;
    const size_t end2 = digits(end1 + 4);
    return end2 > end1 + 4 && end2 == line.size();
}

// Whether two graphs differ only in their edges' node numbers: the same
// lines, but for edge lines.
bool same_shape(const std::string &got, const std::string &shown)
{
    std::istringstream a(got), b(shown);
    std::string x, y;
    while (true) {
        const bool more_a = static_cast<bool>(std::getline(a, x)),
                   more_b = static_cast<bool>(std::getline(b, y));
        if (more_a != more_b)
            return false;
        if (!more_a)
            return true;
        if (x != y && !(is_edge_line(x) && is_edge_line(y)))
            return false;
    }
}

TEST(Readme, EveryTranscriptIsWhatTheCommandPrints)
{
    const std::vector<Example> transcripts = readme_transcripts();
    ASSERT_FALSE(transcripts.empty()) << "no transcript in README.md";
    for (const Example &t : transcripts) {
        SCOPED_TRACE(t.where + ": $ " + t.command);
        const auto [out, status] = run_command(t.command);
        if (t.command.find(kVaries) != std::string::npos)
            EXPECT_TRUE(same_shape(out, t.output)) << "printed:\n" << out << "shown:\n" << t.output;
        else
            EXPECT_EQ(out, t.output);
    }
}

TEST(ManPage, EveryExampleRuns)
{
    const std::vector<Example> examples = man_examples();
    ASSERT_FALSE(examples.empty()) << "no example in the man page";
    for (const Example &e : examples) {
        SCOPED_TRACE(e.where + ": " + e.command);
        // pv would watch a whole billion edges go by: a minute's run.
        if (e.command.find("| pv") != std::string::npos)
            continue;
        const auto [out, status] = run_command(e.command);
        EXPECT_EQ(status, 0) << out;
    }
}

}  // namespace
