// What the documents show is what the program does: every transcript in the
// README (a "$ " line and the lines after it, in a console block) is run and
// compared byte for byte, every example of the man page is run with every
// command of its pipeline checked, the man page sets each of the program's
// messages whole, what the README lists (the version, the processors of
// the release files) is what the project holds, and every link of the
// README and CONTRIBUTING.md resolves.

#include "harness.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A transcript whose output the README says is new on every run.
constexpr const char *kVaries = "# output differs from second to second";

struct Example {
    std::string where;    // file and line
    std::string command;  // as a user types it
    std::string output;   // what the document shows it printing
};

// A file of the source tree.
std::string source_path(const char *name) { return std::string(RANDGRAPH_SOURCE_DIR) + "/" + name; }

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
    const std::string path = source_path("README.md");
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
// apostrophe, \e a backslash.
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
        } else if (line.compare(k, 2, "\\e") == 0) {
            text += '\\';
            k += 1;
        } else {
            text += line[k];
        }
    }
    return text;
}

// The examples of the man page: each line of its EXAMPLES section's
// displays, as it reads once formatted, and with it the lines that a
// backslash at its end continues, as the shell reads them.
std::vector<Example> man_examples()
{
    const std::string path = source_path("man/randgraph.1.in");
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
            const std::string text = unescape(line);
            if (!found.empty() && found.back().command.ends_with('\\'))
                found.back().command += "\n" + text;
            else
                found.push_back({"randgraph.1.in:" + std::to_string(k + 1), text, ""});
        }
    }
    return found;
}

// What runs a command where faketime's leftovers (the README's Making a
// graph again says what they are) cannot meet it: with a /dev/shm of its
// own, a tmpfs in a new mount namespace.  As root, or where the system forbids that, as root of a user
// namespace of the test's own; empty where it forbids both.
const std::vector<std::string> &private_shm()
{
    static const std::vector<std::string> prefix = [] {
        for (std::vector<std::string> p :
             {std::vector<std::string>{"unshare", "--mount"},
              std::vector<std::string>{"unshare", "--map-root-user", "--mount"}}) {
            p.insert(p.end(), {"--", "sh", "-c", "mount -t tmpfs tmpfs /dev/shm && exec \"$@\"", "sh"});
            std::vector<std::string> probe = p;
            probe.push_back("true");
            if (shell("\"$@\" 2>/dev/null", probe).second == 0)
                return p;
        }
        return std::vector<std::string>{};
    }();
    return prefix;
}

// Run a command line with a shell (sh, or bash -o pipefail, which fails a
// pipeline where any of its commands fails) in a new empty directory, the
// built program first on PATH, with a /dev/shm of its own where the system
// lets it have one; its standard output and error, and its status.
std::pair<std::string, int> run_command(const std::string &command,
                                        const std::vector<std::string> &shell_words = {"sh"})
{
    // The program on PATH through a link in a plain folder: PATH splits at
    // colons, and the build's folder may have one.
    char dir[] = "/tmp/randgraph-docs-XXXXXX";
    if (!mkdtemp(dir))
        std::abort();
    const std::string bin = std::string(dir) + "/bin", run = std::string(dir) + "/run";
    if (mkdir(bin.c_str(), 0700) != 0 || mkdir(run.c_str(), 0700) != 0 ||
        symlink(randgraph_path(), (bin + "/randgraph").c_str()) != 0)
        std::abort();
    if (private_shm().empty() && command.find("faketime") != std::string::npos) {
        std::string line;  // the command on one line, as the shell joins it
        for (size_t k = 0; k < command.size(); ++k)
            if (command.compare(k, 2, "\\\n") == 0)
                k = command.find_first_not_of(' ', k + 2) - 1;
            else
                line += command[k];
        say_left_out("docs_test", line + " in a /dev/shm of its own, which this system forbids (unshare " +
                                      "--mount, also with --map-root-user): run as it is");
    }
    std::vector<std::string> args = {dir, bin, run};
    args.insert(args.end(), private_shm().begin(), private_shm().end());
    args.insert(args.end(), shell_words.begin(), shell_words.end());
    args.insert(args.end(), {"-c", command});
    // A sanitizer runtime must come first in the link order; with
    // libfaketime preloaded it no longer does, which is harmless here.
    return shell("dir=$1 bin=$2 run=$3; shift 3; cd \"$run\" && PATH=\"$bin:$PATH\" "
                 "ASAN_OPTIONS=verify_asan_link_order=0 timeout 60 \"$@\" 2>&1; status=$?; rm -rf \"$dir\"; "
                 "exit $status",
                 args);
}

// Whether a line is "   A -- B" with decimal A and B, and which.
bool is_edge_line(const std::string &line, unsigned long *a = nullptr, unsigned long *b = nullptr)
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
    if (end2 == end1 + 4 || end2 != line.size())
        return false;
    if (a && b) {  // too many digits read as ULONG_MAX
        *a = std::strtoul(line.c_str() + 3, nullptr, 10);
        *b = std::strtoul(line.c_str() + end1 + 4, nullptr, 10);
    }
    return true;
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

// Whether a graph has the n edges of "randgraph N M", each between nodes
// below m.
testing::AssertionResult edges_of(const std::string &graph, unsigned long n, unsigned long m)
{
    std::istringstream in(graph);
    unsigned long edges = 0, a, b;
    for (std::string line; std::getline(in, line);) {
        if (!is_edge_line(line, &a, &b))
            continue;
        ++edges;
        if (a >= m || b >= m)
            return testing::AssertionFailure()
                   << "edge " << edges << ", \"" << line << "\", has a node not below " << m;
    }
    if (edges != n)
        return testing::AssertionFailure() << edges << " edges, not " << n;
    return testing::AssertionSuccess();
}

// The tools that the documents' commands run, each with what installs it:
// where one is missing, the test says so.
testing::AssertionResult tools_installed()
{
    const std::pair<const char *, const char *> tools[] = {
        {"dot", "Debian package graphviz"},
        {"gc", "scripts/install-deps graphviz installs it"},
        {"pv", "Debian package pv"},
        {"faketime", "Debian package faketime"},
    };
    for (const auto &[tool, installs] : tools)
        if (!have_program(tool))
            return testing::AssertionFailure() << tool << " is not installed (" << installs << ")";
    return testing::AssertionSuccess();
}

TEST(Readme, EveryTranscriptIsWhatTheCommandPrints)
{
    ASSERT_TRUE(tools_installed());
    const std::vector<Example> transcripts = readme_transcripts();
    ASSERT_FALSE(transcripts.empty()) << "no transcript in README.md";
    for (const Example &t : transcripts) {
        SCOPED_TRACE(t.where + ": $ " + t.command);
        const auto [out, status] = run_command(t.command);
        if (t.command.find(kVaries) != std::string::npos) {
            unsigned long n, m;
            ASSERT_EQ(std::sscanf(t.command.c_str(), "randgraph %lu %lu", &n, &m), 2)
                << "a transcript whose output varies must be of randgraph N M";
            EXPECT_TRUE(same_shape(out, t.output)) << "printed:\n" << out << "shown:\n" << t.output;
            EXPECT_TRUE(edges_of(out, n, m)) << "printed:\n" << out;
            EXPECT_TRUE(edges_of(t.output, n, m)) << "shown:\n" << t.output;
        } else
            EXPECT_EQ(out, t.output);
    }
}

// What each example of the man page must do, run with bash -o pipefail so
// that a failure anywhere in its pipeline counts.
struct ManCheck {
    std::string command;       // as the man page shows it
    std::string run;           // what is run: the command, made to finish or to show its result, with
                               // a reader of the whole graph given at most twenty times what it needs
    int status;                // the pipeline's
    std::string output;        // its standard output and error, or their first lines
    bool whole;                // whether output is all of it, or only its start
    const char *differs = "";  // how run differs from command, where not just to finish or show
};

std::vector<ManCheck> man_checks()
{
    const std::string pinned = "TZ=UTC faketime -f '2026-12-22 12:00:00' \\\n    randgraph 10 5";
    return {
        // A reader of the whole graph takes at most twenty times its size,
        // so that a program that writes for ever fails small, not once the
        // reader has taken all memory.
        {"randgraph 12 8 | dot -Tsvg > graph.svg",
         "randgraph 12 8 | head -c 3000 | dot -Tsvg > graph.svg && grep -c '^<svg' graph.svg", 0, "1\n",
         true},
        {"randgraph 100000 1000 | gc -e", "randgraph 100000 1000 | head -c 13000000 | gc -e", 0,
         "  100000 G (<stdin>)\n", true},
        // head goes away after ten lines, and SIGPIPE ends randgraph: 128 + 13.
        {"randgraph 1000000000 1000000 | head", "randgraph 1000000000 1000000 | head", 141,
         "graph G\n{\n   node [shape=\"circle\"]\n   ", false},
        // Run as ten million edges, not a billion: the billion, some 20 GB, take
        // many times as long as all the other examples, and a sanitized build
        // nearly run_command's time-out.  Each edge is a line, and the graph
        // four more, all of which pv passes on; it shows nothing where standard
        // error is no terminal.
        {"randgraph 1000000000 1000000 | pv > /dev/null", "randgraph 10000000 1000000 | pv | wc -l", 0,
         "10000004\n", true, "10^7 edges, not 10^9, which take too long for a test"},
        {pinned, pinned, 0, expected_graph(static_cast<unsigned>(utc_seconds("2026-12-22 12:00:00")), 10, 5),
         true},
    };
}

TEST(ManPage, EveryExampleDoesWhatItSays)
{
    ASSERT_TRUE(tools_installed());
    const std::vector<Example> examples = man_examples();
    const std::vector<ManCheck> checks = man_checks();
    ASSERT_FALSE(examples.empty()) << "no example in the man page";
    for (const Example &e : examples) {
        SCOPED_TRACE(e.where + ": " + e.command);
        const auto check = std::find_if(checks.begin(), checks.end(),
                                        [&e](const ManCheck &c) { return c.command == e.command; });
        ASSERT_NE(check, checks.end()) << "no check for this example in docs_test.cpp's man_checks()";
        std::string note;
        if (*check->differs) {
            note = "checked as " + check->run + ": " + check->differs;
            say_left_out("docs_test", "the man page's " + e.command + " as it stands; " + note);
            note = "\n(" + note + ")";
        }
        const auto [out, status] = run_command(check->run, {"bash", "-o", "pipefail"});
        EXPECT_EQ(status, check->status) << out << note;
        EXPECT_EQ(check->whole ? out : out.substr(0, check->output.size()), check->output) << note;
    }
    for (const ManCheck &c : checks)
        EXPECT_TRUE(std::any_of(examples.begin(), examples.end(),
                                [&c](const Example &e) { return e.command == c.command; }))
            << "the man page no longer shows " << c.command;
}

// What the program writes, started as "name": the usage line, the message
// for an m of 0, and the write error's message up to the system's reason.
std::vector<std::string> messages_as_written()
{
    const RunResult usage = run_randgraph({"name"});
    const RunResult zero = run_randgraph({"name", "1", "0"});
    RunOptions closed;
    closed.close_stdout = true;
    const RunResult write = run_randgraph({"name", "1", "1"}, closed);
    const std::string reason = std::string(std::strerror(EBADF)) + "\n";
    EXPECT_TRUE(zero.err.ends_with("\n")) << zero.err;
    EXPECT_TRUE(write.err.ends_with(reason)) << write.err;
    return {usage.out, zero.err.substr(0, zero.err.size() - 1),
            write.err.substr(0, write.err.size() - std::min(reason.size(), write.err.size()))};
}

// The man page, as the build makes it, sets each of the program's messages
// whole on one line, with single spaces and no hyphen, at every width a
// terminal is likely to have: else a reader cannot tell where the text
// breaks or what it is.  man(1) sets the page a little narrower than the
// terminal (man-db 2.11 with MANWIDTH=W: W - 2 columns below 80, and 39/40
// of W from 80 on, so 58 at 60, 78 at 80, 97 at 100, 117 at 120), so the
// line lengths 58 to 120 cover it at 60 to 120 columns, and groff at those
// lengths too.
TEST(ManPage, SetsEachMessageWholeOnOneLine)
{
    ASSERT_TRUE(have_program("groff")) << "groff is not installed (Debian package groff-base)";
    const std::vector<std::string> messages = messages_as_written();
    for (const std::string &message : messages)
        ASSERT_NE(message.find("name"), std::string::npos)
            << "the program did not write its name: " << message;
    // For each message, the line lengths it is not whole at, and at the
    // first of them the lines where it starts.
    std::vector<std::string> widths(messages.size()), first_rendering(messages.size());
    for (int width = 58; width <= 120; ++width) {
        const std::string length = std::to_string(width) + "n";
        // -P-cbou: plain text, without bold, underline or overstrike.
        const auto [page, status] =
            shell("groff -man -Tutf8 -P-cbou -rLL=" + length + " -rLT=" + length + " \"$1\" 2>&1",
                  {RANDGRAPH_MAN_PAGE});
        ASSERT_EQ(status, 0) << page;
        for (size_t k = 0; k < messages.size(); ++k) {
            const std::string &message = messages[k];
            std::istringstream lines(page);
            bool whole = false;
            for (std::string line; !whole && std::getline(lines, line);)
                whole = line.find(message) != std::string::npos;
            if (whole)
                continue;
            widths[k] += ' ' + std::to_string(width);
            if (first_rendering[k].empty()) {
                const std::string start = message.substr(0, message.find(' '));
                std::istringstream again(page);
                bool after = false;
                for (std::string line; std::getline(again, line);) {
                    const bool here = line.find(start) != std::string::npos;
                    if (here || after)
                        first_rendering[k] += line + "\n";
                    after = here;
                }
            }
        }
    }
    for (size_t k = 0; k < messages.size(); ++k)
        EXPECT_EQ(widths[k], "")
            << '"' << messages[k]
            << "\" is not whole on one line at these line lengths; at the first, the lines with \""
            << messages[k].substr(0, messages[k].find(' ')) << "\":\n"
            << first_rendering[k];
}

// Every file name of the README that carries a version carries this one.
TEST(Readme, NamesTheProjectsVersion)
{
    const std::string version = RANDGRAPH_VERSION;
    const std::vector<std::string> lines = lines_of(source_path("README.md"));
    int named = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string &line = lines[k];
        for (size_t at = line.find("randgraph"); at != std::string::npos;
             at = line.find("randgraph", at + 1)) {
            size_t from = at + 9;
            if (from >= line.size() || (line[from] != '-' && line[from] != '_'))
                continue;
            ++from;
            size_t to = from;
            while (to < line.size() &&
                   (std::isdigit(static_cast<unsigned char>(line[to])) || line[to] == '.'))
                ++to;
            while (to > from && line[to - 1] == '.')  // a sentence's full stop
                --to;
            if (to == from)
                continue;  // randgraph-deps-TASK and the like
            ++named;
            EXPECT_EQ(line.substr(from, to - from), version) << "README.md:" << k + 1 << ": " << line;
        }
    }
    EXPECT_GT(named, 0) << "README.md names no release file";
}

// The README's table of processors, the one headed "| ARCH |": each row's
// first column, without its backquotes, and its second.
std::map<std::string, std::string> readme_processors()
{
    const std::vector<std::string> lines = lines_of(source_path("README.md"));
    std::map<std::string, std::string> rows;
    bool in_table = false;
    for (const std::string &line : lines) {
        if (line.rfind("| ARCH |", 0) == 0)
            in_table = true;
        else if (line.rfind("|", 0) != 0)
            in_table = false;
        else if (in_table && line.rfind("| `", 0) == 0) {
            const size_t from = line.find("| ", line.find('`', 3)) + 2;
            rows[line.substr(3, line.find('`', 3) - 3)] = line.substr(from, line.find(" |", from) - from);
        }
    }
    return rows;
}

// Each toolchain file's processor as the README names it, by Debian
// architecture: cross_target's last word, in double quotes.  This machine's
// build has no toolchain file: amd64's name stands here.
std::map<std::string, std::string> toolchain_processors()
{
    std::map<std::string, std::string> names = {{"amd64", "x86-64"}};
    for (const auto &file : std::filesystem::directory_iterator(source_path("cmake")))
        for (const std::string &line : lines_of(file.path().string()))
            if (line.rfind("set(cross_target ", 0) == 0) {
                std::istringstream words(line.substr(17));
                std::string uname, arch;
                words >> uname >> arch;
                const size_t from = line.find('"') + 1;
                names[arch] = from == 0 ? file.path().filename().string() + " names no processor"
                                        : line.substr(from, line.rfind('"') - from);
            }
    return names;
}

// The README lists a processor for this machine and each cross target's
// toolchain file in cmake/, and no other, each named as its file names it.
TEST(Readme, ListsEveryProcessorOfTheReleaseFiles)
{
    const std::string dir = RANDGRAPH_SOURCE_DIR;
    const auto [targets, status] =
        shell("{ dpkg --print-architecture; \"$1/scripts/cross-targets\" | cut -d ' ' -f 3; } | sort", {dir});
    ASSERT_EQ(status, 0);
    std::vector<std::string> want;
    std::istringstream in(targets);
    for (std::string arch; std::getline(in, arch);)
        want.push_back(arch);
    const std::map<std::string, std::string> listed = readme_processors(), names = toolchain_processors();
    ASSERT_FALSE(listed.empty()) << "README.md has no table headed \"| ARCH |\"";
    for (const std::string &arch : want)
        EXPECT_TRUE(listed.contains(arch))
            << "README.md's table of processors under ## Release files has no row for " << arch
            << ": add \"| `" << arch << "` | " << (names.contains(arch) ? names.at(arch) : "PROCESSOR")
            << " | KERNEL |\" (the kernel as `file` names it)";
    for (const auto &[arch, processor] : listed) {
        EXPECT_TRUE(std::binary_search(want.begin(), want.end(), arch))
            << "README.md lists " << arch << ", for which cmake/ has no toolchain file";
        if (names.contains(arch)) {
            EXPECT_EQ(processor, names.at(arch)) << "README.md's row for " << arch;
        }
    }
}

// Each heading's anchor in a Markdown file, as GitHub makes it: lower case,
// a hyphen for each space, other punctuation dropped (hyphens and
// underscores stay); a repeated anchor gets "-1", "-2" and on.
std::set<std::string> heading_anchors(const std::vector<std::string> &lines)
{
    std::set<std::string> anchors;
    std::map<std::string, int> seen;
    bool fenced = false;
    for (const std::string &line : lines) {
        if (line.rfind("```", 0) == 0)
            fenced = !fenced;
        const size_t text = line.find_first_not_of('#');
        if (fenced || text == 0 || text > 6 || text == std::string::npos || line[text] != ' ')
            continue;
        std::string anchor;
        for (const char c : line.substr(text + 1)) {
            const auto u = static_cast<unsigned char>(c);
            if (std::isalnum(u) || c == '-' || c == '_' || u >= 0x80)
                anchor += static_cast<char>(std::tolower(u));
            else if (c == ' ')
                anchor += '-';
        }
        const int n = seen[anchor]++;
        anchors.insert(n == 0 ? anchor : anchor + "-" + std::to_string(n));
    }
    return anchors;
}

// Every link of the README and CONTRIBUTING.md, outside code, resolves: to a
// file of the tree, and a "#heading" in it (or alone, in the document
// itself) to one of that file's headings.
TEST(Readme, EveryLinkResolves)
{
    int to_headings = 0;
    for (const std::string doc : {"README.md", "CONTRIBUTING.md"}) {
        const std::vector<std::string> lines = lines_of(source_path(doc.c_str()));
        bool fenced = false;
        for (size_t k = 0; k < lines.size(); ++k) {
            const std::string &line = lines[k];
            if (line.rfind("```", 0) == 0)
                fenced = !fenced;
            for (size_t at = fenced ? std::string::npos : line.find("]("); at != std::string::npos;
                 at = line.find("](", at + 2)) {
                const std::string target = line.substr(at + 2, line.find(')', at) - at - 2);
                if (target.find("://") != std::string::npos)
                    continue;
                const size_t hash = target.find('#');
                const std::string file = hash == 0 ? doc : target.substr(0, hash);
                const std::string where = doc + ":" + std::to_string(k + 1) + ": " + target;
                if (!std::filesystem::exists(source_path(file.c_str()))) {
                    ADD_FAILURE() << where << ": the tree has no " << file;
                    continue;
                }
                if (hash == std::string::npos)
                    continue;
                ++to_headings;
                const std::set<std::string> anchors = heading_anchors(lines_of(source_path(file.c_str())));
                EXPECT_TRUE(anchors.contains(target.substr(hash + 1)))
                    << where << ": " << file << " has no heading of that anchor; its headings' anchors are: "
                    << testing::PrintToString(anchors);
            }
        }
    }
    EXPECT_GT(to_headings, 0) << "README.md links to none of its headings";
}

// .ci/readme, which CI pastes the README's blocks with, fails a block where
// any of its commands fails, the first of a pipeline as much as the last.
TEST(CiReadme, FailsABlockWhereAnyOfItsCommandsFails)
{
    struct Case {
        std::string block;  // the one sh block of a README under "## Block"
        int status;         // .ci/readme run's
        std::string line;   // a line it must print
    };
    const std::vector<Case> cases = {
        {"true | cat", 0, "readme: pass 1: all 1 blocks passed"},
        {"false | cat", 1, "readme: block 1, under ## Block, failed"},
        {"no-such-command-of-randgraph 12 8 | cat", 1, "readme: block 1, under ## Block, failed"},
        {"false\necho carried on", 1, "readme: block 1, under ## Block, failed"},
    };
    char dir[] = "/tmp/randgraph-readme-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string readme = std::string(dir) + "/README.md";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.block);
        std::ofstream(readme) << "# A README\n\n## Block\n\n```sh\n" << c.block << "\n```\n";
        const auto [out, status] =
            shell("README=\"$1\" sh \"$2\" run 2>&1", {readme, source_path(".ci/readme")});
        EXPECT_EQ(status, c.status) << out;
        EXPECT_NE(out.find("\n" + c.line), std::string::npos) << out;
        EXPECT_EQ(out.find("carried on"), std::string::npos) << out;
    }
    std::remove(readme.c_str());
    rmdir(dir);
}

// .ci/readme show, which CI takes the README's test command with, writes the
// block under a heading; where there is none, it says why on standard error,
// naming the README's headings when the heading is missing, so that a
// renamed heading tells CI's reader what to look for.
TEST(CiReadme, ShowSaysWhyItFindsNoBlock)
{
    struct Case {
        std::string heading;           // what is asked for
        int status;                    // .ci/readme show's
        std::string out;               // its standard output
        std::vector<std::string> err;  // what its standard error must hold: none, or each of these
    };
    const std::vector<Case> cases = {
        {"## Testing it", 0, "ctest --test-dir build\n", {}},
        {"## No such heading",
         1,
         "",
         {"has no heading \"## No such heading\"; its ## headings are:", "  ## Testing it", "  ## Notes"}},
        // The block must stand under the heading, not under a later one.
        {"## Notes", 1, "", {"no block fenced ```sh under \"## Notes\""}},
    };
    char dir[] = "/tmp/randgraph-readme-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string readme = std::string(dir) + "/README.md", out_file = std::string(dir) + "/out";
    std::ofstream(readme) << "# A README\n\n## Testing it\n\n```sh\nctest --test-dir build\n```\n\n"
                          << "## Notes\n\nNone.\n\n### A note\n\n```sh\ntrue\n```\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        const auto [err, status] = shell("README=\"$1\" sh \"$2\" show \"$3\" 2>&1 >\"$4\"",
                                         {readme, source_path(".ci/readme"), c.heading, out_file});
        std::ifstream in(out_file);
        const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(status, c.status) << err;
        EXPECT_EQ(out, c.out);
        for (const std::string &part : c.err)
            EXPECT_NE(err.find(part), std::string::npos) << err;
        if (c.err.empty()) {
            EXPECT_EQ(err, "");
        }
    }
    std::remove(readme.c_str());
    std::remove(out_file.c_str());
    rmdir(dir);
}

}  // namespace
