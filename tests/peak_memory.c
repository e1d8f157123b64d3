/* Test-only preload library: at exit, the program's peak anonymous memory in
 * KiB is written to the file PEAK_MEMORY_LOG names.  Anonymous memory is the
 * program's own: its heap, stack and data, and the pages of its libraries it
 * has written to.  The peak resident size (VmHWM) would not do: it also
 * counts the pages of code the program maps from its files, and how many
 * neighbours of each page touched are mapped with it depends on what the
 * page cache holds.  The figure is the "Anonymous:" line of
 * /proc/self/smaps_rollup, which counts the pages mapped when it is read,
 * where the RssAnon of /proc/self/status is a counter that some kernels
 * bring up to date in batches.  It is read at each write and at exit, and
 * the largest is kept: memory freed before exit, as a global's destructor
 * frees it before this library's runs, still counts.  Never linked into the
 * program; the tests preload it. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static long peak = -1;  // KiB, the largest figure read so far

// Raw system calls throughout: nothing here allocates, or changes what the
// program's own calls do.
static void read_anonymous(void)
{
    char rollup[4096];
    const int in = (int)syscall(SYS_openat, AT_FDCWD, "/proc/self/smaps_rollup", O_RDONLY);
    if (in < 0)
        return;
    const long got = syscall(SYS_read, in, rollup, sizeof rollup - 1);
    syscall(SYS_close, in);
    if (got <= 0)
        return;
    rollup[got] = '\0';
    const char *line = strstr(rollup, "\nAnonymous:");
    if (!line)
        return;
    const long kib = atol(line + strlen("\nAnonymous:"));
    if (kib > peak)
        peak = kib;
}

ssize_t write(int fd, const void *buf, size_t len)
{
    read_anonymous();
    return syscall(SYS_write, fd, buf, len);
}

__attribute__((destructor)) static void log_peak(void)
{
    const char *path = getenv("PEAK_MEMORY_LOG");
    read_anonymous();
    if (!path || peak < 0)
        return;
    char line[32];
    const int n = snprintf(line, sizeof line, "%ld\n", peak);
    const int log = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
        syscall(SYS_write, log, line, (size_t)n);
        syscall(SYS_close, log);
    }
}
