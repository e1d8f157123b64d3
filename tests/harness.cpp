// What the tests of randgraph_tests run the program through (harness.hpp
// says what each function does): the program and shell commands started as
// children, their output read no further than a bound, and the graph the
// program must write made by the C library's own srand, rand and printf.

#include "harness.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

const char *randgraph_path() { return RANDGRAPH_BIN; }

const char *short_writes_library() { return RANDGRAPH_SHORT_WRITES; }

const char *write_errors_library() { return RANDGRAPH_WRITE_ERRORS; }

const char *write_log_library() { return RANDGRAPH_WRITE_LOG; }

const char *pipe_size_library() { return RANDGRAPH_PIPE_SIZE; }

const char *argc_zero_library() { return RANDGRAPH_ARGC_ZERO; }

const char *peak_memory_library() { return RANDGRAPH_PEAK_MEMORY; }

const char *pin_time_library() { return RANDGRAPH_PIN_TIME; }

// An empty configured path becomes a null pointer, which is what REQUIRE_FAKETIME tests for.
const char *faketime_library() { return RANDGRAPH_FAKETIME[0] ? RANDGRAPH_FAKETIME : nullptr; }

// The lines of pinned.txt that start with the word kind, less that word.
static std::vector<std::string> pinned(const char *kind)
{
    std::ifstream in(RANDGRAPH_PINNED);
    // Returning an empty list here would let loops over the pinned values pass without checking
    // anything.
    if (!in)
        std::abort();
    std::vector<std::string> values;
    // The trailing space makes the whole word match: "second 5" yields "5", while a line starting
    // "seconds" is passed over.
    const std::string prefix = std::string(kind) + " ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            values.push_back(line.substr(prefix.size()));
    return values;
}

const std::vector<std::string> &pinned_seconds()
{
    static const std::vector<std::string> seconds = pinned("second");
    return seconds;
}

const std::vector<int> &pinned_moduli()
{
    static const std::vector<int> moduli = [] {
        std::vector<int> v;
        for (const std::string &m : pinned("modulus"))
            v.push_back(std::stoi(m));
        return v;
    }();
    return moduli;
}

testing::AssertionResult same_graph(const std::string &got, const std::string &want)
{
    if (got == want)
        return testing::AssertionSuccess();
    const size_t at = static_cast<size_t>(
        std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin());
    // The line the first differing byte is on, in both: no more than kShown
    // bytes of it, from a little before that byte, so that a failing
    // comparison holds no more than a passing one, however long the line.
    constexpr size_t kShown = 80;
    const size_t newline = at == 0 ? std::string::npos : got.rfind('\n', at - 1);
    const size_t start = newline == std::string::npos ? 0 : newline + 1;
    const size_t from = std::max(start, at < kShown / 2 ? 0 : at - kShown / 2);
    auto line_at = [start, from](const std::string &s) {
        if (start >= s.size())
            return std::string("(end of output)");
        const size_t end = std::min(s.find('\n', start), s.size());
        const size_t to = std::min(end, from + kShown);
        std::string quoted = from > start ? "...\"" : "\"";
        quoted.append(s, from, to - from);
        return quoted += to < end ? "\"..." : "\"";
    };
    return testing::AssertionFailure()
           << "line " << std::count(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(start), '\n') + 1
           << " differs at byte " << at - start + 1 << ": got " << line_at(got) << ", want " << line_at(want)
           << " (" << got.size() << " bytes, want " << want.size() << ")";
}

std::pair<std::string, int> shell(const std::string &script, const std::vector<std::string> &args,
                                  size_t max_output)
{
    // sh -c SCRIPT sh ARGS...: each argument is the script's "$1", "$2" and
    // on, whatever characters it holds, since no path is pasted into it.
    std::vector<char *> argv = {const_cast<char *>("sh"), const_cast<char *>("-c"),
                                const_cast<char *>(script.c_str()), const_cast<char *>("sh")};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, p[1], STDOUT_FILENO);
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(p[1]);
    std::string out;
    char buf[4096];
    for (ssize_t got; (got = read(p[0], buf, sizeof buf)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            std::abort();
        out.append(buf, static_cast<size_t>(got));
        if (out.size() > max_output) {
            ADD_FAILURE() << "the command wrote more than the " << max_output
                          << " bytes its check needs: " << script;
            break;
        }
    }
    close(p[0]);
    int status;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            std::abort();
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

bool have_program(const char *name) { return shell("command -v \"$1\" >/dev/null 2>&1", {name}).second == 0; }

long long utc_seconds(const char *when)
{
    // Zeroed because strptime fills in only the fields its format names; timegm then reads them as
    // UTC whatever TZ says.
    std::tm tm{};
    if (!strptime(when, "%Y-%m-%d %H:%M:%S", &tm))
        std::abort();
    return static_cast<long long>(timegm(&tm));
}

std::string expected_graph(unsigned seed, int n, int m)
{
    std::string s = "graph G\n{\n   node [shape=\"circle\"]\n";
    // Room for the longest lines, "   2147483647 -- 2147483647\n": the
    // graph is never copied as it grows, nor held twice.
    s.reserve(s.size() + static_cast<size_t>(n > 0 ? n : 0) * 28 + 2);
    std::srand(seed);
    char line[64];
    for (int i = 0; i < n; ++i) {
        int node1 = std::rand() % m;
        int node2 = std::rand() % m;
        s.append(line, static_cast<size_t>(std::snprintf(line, sizeof line, "   %d -- %d\n", node1, node2)));
    }
    s += "}\n";
    return s;
}

bool can_fix_addresses()
{
    const int old = personality(0xffffffff);
    if (old < 0 || personality(static_cast<unsigned long>(old) | ADDR_NO_RANDOMIZE) < 0)
        return false;
    personality(static_cast<unsigned long>(old));
    return true;
}

std::string new_log()
{
    std::string path = testing::TempDir() + "randgraph_log.XXXXXX";
    // mkstemp replaces the X's in place and creates the file, so the name is already taken when
    // the caller gets it. Removing it is left to the caller.
    const int fd = mkstemp(path.data());
    if (fd < 0)
        std::abort();
    close(fd);
    return path;
}

void say_left_out(const char *name, const std::string &what)
{
    std::cout << name << ": left out: " << what << "\n";
}

// A path that LD_PRELOAD can hold: LD_PRELOAD splits at spaces and colons
// and has no escape, so a library whose path has one is preloaded through a
// link in a plain private folder of this process's, removed at its exit.
static std::string preloadable(const std::string &library)
{
    if (library.find_first_of(" :") == std::string::npos)
        return library;
    static std::string dir;
    static std::vector<std::pair<std::string, std::string>> links;  // each library's
    for (const auto &[target, link] : links)
        if (target == library)
            return link;
    if (dir.empty()) {
        char name[] = "/tmp/randgraph-preload-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        dir = name;
        std::atexit([] {
            for (const auto &link : links)
                unlink(link.second.c_str());
            rmdir(dir.c_str());
        });
    }
    const std::string link = dir + "/" + std::to_string(links.size()) + ".so";
    if (symlink(library.c_str(), link.c_str()) != 0)
        std::abort();
    links.emplace_back(library, link);
    return link;
}

static double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

RunResult run_randgraph(const std::vector<std::string> &argv, const RunOptions &opt)
{
    // What the child's environment sets, each in place of an inherited
    // variable of its name: the C library reads the first of a name, so a
    // TZ of the caller's would win over the TZ=UTC that faketime needs.
    std::vector<std::string> env;
    const char *asan = std::getenv("ASAN_OPTIONS");
    // A sanitizer runtime must come first in the link order; with libfaketime
    // preloaded it no longer does, which is harmless here.
    env.emplace_back("ASAN_OPTIONS=" + std::string(asan ? asan : "") + (asan ? ":" : "") +
                     "verify_asan_link_order=0" + opt.asan_options);
    std::string preload;
    if (opt.fake_time) {
        preload = preloadable(faketime_library());
        env.emplace_back(std::string("FAKETIME=") + opt.fake_time);
        env.emplace_back("TZ=UTC");
    }
    if (opt.preload)
        preload += (preload.empty() ? "" : " ") + preloadable(opt.preload);
    if (!preload.empty())
        env.emplace_back("LD_PRELOAD=" + preload);
    env.insert(env.end(), opt.extra_env.begin(), opt.extra_env.end());
    const size_t own = env.size();
    for (char **e = environ; *e; ++e) {
        const size_t name = std::strcspn(*e, "=");
        const bool set =
            std::any_of(env.begin(), env.begin() + static_cast<std::ptrdiff_t>(own),
                        [&](const std::string &v) { return v.compare(0, name + 1, *e, name + 1) == 0; });
        if (!set && std::strncmp(*e, "FAKETIME", 8) != 0 && std::strncmp(*e, "LD_PRELOAD=", 11) != 0)
            env.emplace_back(*e);
    }

    std::vector<char *> cargv, cenv;
    for (auto &a : argv)
        cargv.push_back(const_cast<char *>(a.c_str()));
    cargv.push_back(nullptr);
    for (auto &e : env)
        cenv.push_back(const_cast<char *>(e.c_str()));
    cenv.push_back(nullptr);

    int outp[2], errp[2];
    if (pipe2(outp, O_CLOEXEC) != 0 || pipe2(errp, O_CLOEXEC) != 0)
        std::abort();
    if (opt.pipe_size >= 0 && fcntl(outp[1], F_SETPIPE_SZ, static_cast<int>(opt.pipe_size)) != opt.pipe_size)
        std::abort();
    // A file sealed against writes refuses each one with EPERM, as the
    // system itself says no.
    int sealed = -1;
    if (opt.sealed_stdout) {
        sealed = memfd_create("randgraph-stdout", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (sealed < 0 || fcntl(sealed, F_ADD_SEALS, F_SEAL_WRITE) != 0)
            std::abort();
    }
    double start = now();
    pid_t pid = fork();
    if (pid < 0)
        std::abort();
    if (pid == 0) {
        if (opt.stdout_path) {
            int fd = open(opt.stdout_path, O_WRONLY);
            if (fd < 0)
                _exit(126);
            dup2(fd, STDOUT_FILENO);
        } else {
            dup2(sealed >= 0 ? sealed : outp[1], STDOUT_FILENO);
        }
        if (opt.close_stdout)
            close(STDOUT_FILENO);
        dup2(errp[1], STDERR_FILENO);
        signal(SIGPIPE, opt.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        if (opt.file_size_limit >= 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit lim{static_cast<rlim_t>(opt.file_size_limit),
                             static_cast<rlim_t>(opt.file_size_limit)};
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0)
                _exit(126);
        }
        if (opt.cpu_limit >= 0) {
            const rlimit lim{static_cast<rlim_t>(opt.cpu_limit), static_cast<rlim_t>(opt.cpu_limit)};
            if (setrlimit(RLIMIT_CPU, &lim) != 0)
                _exit(126);
        }
        if (opt.fixed_addresses &&
            personality(static_cast<unsigned long>(personality(0xffffffff)) | ADDR_NO_RANDOMIZE) < 0)
            _exit(126);
        execve(randgraph_path(), cargv.data(), cenv.data());
        _exit(127);
    }
    close(outp[1]);
    close(errp[1]);
    if (sealed >= 0)
        close(sealed);

    RunResult r;
    r.out.reserve(static_cast<size_t>(opt.max_output) + 1);
    // The child's CPU clock, read as its first output arrives: how much
    // work came before it, whatever else the machine is doing.
    clockid_t cpu_clock;
    if (clock_getcpuclockid(pid, &cpu_clock) != 0)
        std::abort();
    int out_fd = outp[0], err_fd = errp[0];
    char buf[1 << 16];
    while (out_fd >= 0 || err_fd >= 0) {
        double left = start + opt.timeout - now();
        if (left <= 0) {
            r.timed_out = true;
            break;
        }
        pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left * 1000) + 1) < 0) {
            if (errno == EINTR)
                continue;
            std::abort();
        }
        for (int k = 0; k < 2; ++k) {
            int &fd = k == 0 ? out_fd : err_fd;
            if (fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            timespec used{-1, 0};
            if (k == 0 && r.out.empty() && clock_gettime(cpu_clock, &used) != 0)
                used.tv_sec = -1;
            // Of each stream, no more than one byte past its bound.
            std::string &into = k == 0 ? r.out : r.err;
            const long bound = k == 0 ? opt.max_output : opt.max_error;
            const size_t room = static_cast<size_t>(bound) + 1 - into.size();
            ssize_t got = read(fd, buf, std::min(room, sizeof buf));
            if (got > 0 && k == 0 && r.out.empty() && used.tv_sec >= 0)
                r.cpu_at_first_output =
                    static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
            if (got > 0)
                into.append(buf, static_cast<size_t>(got));
            const bool over = static_cast<long>(into.size()) > bound;
            if (over) {
                ADD_FAILURE() << "the program wrote more than the " << bound << " bytes"
                              << (k == 0 ? "" : " of standard error")
                              << " its check needs; it was stopped there";
                kill(pid, SIGKILL);
            }
            if (got <= 0 || over ||
                (k == 0 && opt.read_limit >= 0 && static_cast<long>(r.out.size()) >= opt.read_limit)) {
                if (k == 0 && !opt.stdout_path)
                    r.pipe_size = fcntl(fd, F_GETPIPE_SZ);
                close(fd);
                fd = -1;
            }
        }
    }
    if (out_fd >= 0)
        close(out_fd);
    if (err_fd >= 0)
        close(err_fd);

    // Whatever is still running past the deadline is killed.
    int status = 0;
    for (;;) {
        pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid)
            break;
        if (now() > start + opt.timeout) {
            r.timed_out = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(1000);
    }
    r.seconds = now() - start;
    if (WIFEXITED(status))
        r.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    return r;
}
