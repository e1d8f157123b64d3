/* Test-only preload library: the length of every write to standard output,
 * one a line, appended to the file WRITE_LOG names, so that a test can see
 * how the output leaves the program.  Never linked into the program; the
 * tests preload it. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

ssize_t write(int fd, const void *buf, size_t len)
{
    const long r = syscall(SYS_write, fd, buf, len);
    const char *path = getenv("WRITE_LOG");
    if (fd == STDOUT_FILENO && path) {
        char line[32];
        const int n = snprintf(line, sizeof line, "%ld\n", r);
        const int log = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0) {
            syscall(SYS_write, log, line, (size_t)n);
            syscall(SYS_close, log);
        }
    }
    return r;
}
