/* Test-only preload library: at exit, the program's peak resident size in
 * KiB, as the kernel counts it from the program's start (VmHWM in
 * /proc/self/status), is written to the file PEAK_MEMORY_LOG names.  The
 * peak that wait4 reports would not do: it counts the pages the child had
 * from its parent before exec.  Never linked into the program; the tests
 * preload it. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

__attribute__((destructor)) static void log_peak(void)
{
    const char *path = getenv("PEAK_MEMORY_LOG");
    if (!path)
        return;
    char status[8192];
    const int in = (int)syscall(SYS_openat, AT_FDCWD, "/proc/self/status", O_RDONLY);
    if (in < 0)
        return;
    const long got = syscall(SYS_read, in, status, sizeof status - 1);
    syscall(SYS_close, in);
    if (got <= 0)
        return;
    status[got] = '\0';
    const char *peak = strstr(status, "\nVmHWM:");
    if (!peak)
        return;
    char line[32];
    const int n = snprintf(line, sizeof line, "%ld\n", atol(peak + strlen("\nVmHWM:")));
    const int log = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
        syscall(SYS_write, log, line, (size_t)n);
        syscall(SYS_close, log);
    }
}
