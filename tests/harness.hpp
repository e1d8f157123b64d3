// Run the built randgraph as a child process and build the output it must
// match from the C library's own srand/rand and printf.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

struct RunOptions {
    const char *fake_time = nullptr;     // frozen clock for the child, UTC, "YYYY-MM-DD hh:mm:ss"
    const char *stdout_path = nullptr;   // send standard output to this file instead of a pipe
    bool sealed_stdout = false;          // standard output on a memfd sealed against writes (EPERM)
    bool close_stdout = false;           // start the child with standard output closed
    bool ignore_sigpipe = false;         // start the child with SIGPIPE ignored
    long file_size_limit = -1;           // RLIMIT_FSIZE in bytes, SIGXFSZ ignored (-1: none)
    long cpu_limit = -1;                 // RLIMIT_CPU in seconds, past which the child is killed (-1: none)
    const char *preload = nullptr;       // a further library to preload into the child
    long read_limit = -1;                // close the pipe after reading this many bytes (-1: read all)
    long max_output = 1 << 20;           // bytes the check needs: one more ends the child and the test fails
    long max_error = 1 << 16;            // the same for standard error
    long pipe_size = -1;                 // make the standard output pipe this size first (-1: the system's)
    bool fixed_addresses = false;        // start the child without address randomisation
    double timeout = 60;                 // seconds before the child is killed
    std::vector<std::string> extra_env;  // NAME=VALUE set in the environment, in place of an inherited one
    std::string asan_options;            // more ASAN_OPTIONS for a sanitized build, each ":NAME=VALUE"
};

struct RunResult {
    std::string out, err;  // what the child wrote to standard output and standard error
    int exit_code = -1;    // exit status, or -1 when a signal ended it
    int signal = 0;        // the signal that ended it, or 0
    bool timed_out = false;
    double seconds = 0;   // wall time until the child ended
    long pipe_size = -1;  // the standard output pipe's size when the child closed it (-1: no pipe)
    double cpu_at_first_output = -1;  // CPU seconds the child had used when its first output came (-1: none)
};

// Run randgraph with argv exactly as given: argv[0] is what the program sees
// as its name; an empty vector passes no arguments at all, which Linux 5.18
// and later turn into one empty argv[0].  Of standard output it keeps no
// more than opt.max_output bytes, of standard error no more than
// opt.max_error: where the program writes more, it is killed and the test
// fails, saying so, so that a fault that writes for ever fails small and
// fast.
RunResult run_randgraph(const std::vector<std::string> &argv, const RunOptions &opt = {});

// The program's path, as built.
const char *randgraph_path();

// libfaketime's preload library for this build's architecture, as CMake
// found it, or nullptr when it is not installed.
const char *faketime_library();

// The tests' own preload library that makes every write to standard output
// short (short_writes.c).
const char *short_writes_library();

// The tests' own preload library that fails writes to standard output with
// the error WRITE_ERROR names, and its close with the one CLOSE_ERROR names
// (write_errors.c).
const char *write_errors_library();

// The tests' own preload library that logs the length of every write to
// standard output to the file WRITE_LOG names (write_log.c).
const char *write_log_library();

// The tests' own preload library that makes standard output's pipe read as
// PIPE_SIZE bytes, or refuses to set its size with the error
// PIPE_SIZE_REFUSED names, and logs the size the program left it at to the
// file PIPE_SIZE_LOG names (pipe_size.c).
const char *pipe_size_library();

// The tests' own preload library that starts the program's main with argc 0
// and argv {NULL} (argc_zero.c).
const char *argc_zero_library();

// The tests' own preload library that pins the clock at the epoch second
// PIN_TIME names, whatever TZ says (pin_time.c).
const char *pin_time_library();

// The tests' own preload library that writes the program's peak resident
// size at exit to the file PEAK_MEMORY_LOG names (peak_memory.c).
const char *peak_memory_library();

// Whether this system lets a process start a program without address
// randomisation (personality(2), which a container may forbid).
bool can_fix_addresses();

// A new empty file, for a preload library's log.
std::string new_log();

// What a passing test could not check here, as the line "NAME: left out:
// WHAT" on standard output, which .ci/run gathers into its summary.
void say_left_out(const char *name, const std::string &what);

// Seconds since the epoch of a UTC time written "YYYY-MM-DD hh:mm:ss".
long long utc_seconds(const char *when);

// The text randgraph must write for n edges and modulus m when seeded with
// seed, as the straightforward C program writes it: srand, then per edge
// rand() % m twice and printf("   %d -- %d\n").
std::string expected_graph(unsigned seed, int n, int m);

// The seconds and the moduli every build is checked at (pinned.txt).
const std::vector<std::string> &pinned_seconds();
const std::vector<int> &pinned_moduli();

// Whether got is the graph want, byte for byte; if not, the first line where
// they differ, with its number, the byte of it that differs first and at
// most 80 bytes around it, and both lengths.
testing::AssertionResult same_graph(const std::string &got, const std::string &want);

// Run a shell script, sh -c SCRIPT sh ARGS..., its arguments "$1" and on:
// a path goes there, never into the script.  Its standard output, and its
// exit status (-1 when a signal ended it).  Past max_output bytes the test
// fails, saying so, and the pipe is closed, which ends a command that writes
// for ever.
std::pair<std::string, int> shell(const std::string &script, const std::vector<std::string> &args = {},
                                  size_t max_output = 1 << 20);

// Whether a program is on PATH.
bool have_program(const char *name);

// In a test that pins the clock: fail, naming the package, where libfaketime
// is missing.  A missing tool never passes for a skipped test.
#define REQUIRE_FAKETIME()                                                                                   \
    do {                                                                                                     \
        if (!faketime_library())                                                                             \
            GTEST_FAIL() << "libfaketime is not installed (Debian package faketime)";                        \
    } while (0)
