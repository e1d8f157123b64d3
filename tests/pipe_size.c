/* Test-only preload library: standard output's pipe reads as PIPE_SIZE bytes
 * until the program sets its size, as a pipe its parent made that large
 * would read where the system forbids this process to make one (pipe sizes
 * past pipe-max-size need CAP_SYS_RESOURCE).  At exit, the size the pipe
 * was left at, as the program last read or set it, is written to the file
 * PIPE_SIZE_LOG names.  Where PIPE_SIZE_REFUSED is set, setting the size
 * fails with that error number and changes nothing, as the system refuses
 * a user past /proc/sys/fs/pipe-user-pages-soft (EPERM).  Never linked into
 * the program; the tests preload it. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

static long size = -1;  // the size the pipe reads as, once known

static int pipe_fcntl(int fd, int cmd, long arg)
{
    if (fd == STDOUT_FILENO && cmd == F_GETPIPE_SZ && size < 0 && getenv("PIPE_SIZE"))
        size = atol(getenv("PIPE_SIZE"));
    if (fd == STDOUT_FILENO && cmd == F_GETPIPE_SZ && size >= 0)
        return (int)size;
    if (fd == STDOUT_FILENO && cmd == F_SETPIPE_SZ && getenv("PIPE_SIZE_REFUSED")) {
        errno = atoi(getenv("PIPE_SIZE_REFUSED"));
        return -1;
    }
    const long r = syscall(SYS_fcntl, fd, cmd, arg);
    if (fd == STDOUT_FILENO && cmd == F_SETPIPE_SZ && r >= 0)
        size = r;
    return (int)r;
}

int fcntl(int fd, int cmd, ...)
{
    va_list ap;
    va_start(ap, cmd);
    const long arg = va_arg(ap, long);
    va_end(ap);
    return pipe_fcntl(fd, cmd, arg);
}

// The name a build with 64-bit file offsets calls.
int fcntl64(int fd, int cmd, ...) __attribute__((alias("fcntl")));

__attribute__((destructor)) static void log_size(void)
{
    const char *path = getenv("PIPE_SIZE_LOG");
    if (!path)
        return;
    char line[32];
    const int n = snprintf(line, sizeof line, "%ld\n", size);
    const int log = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
        syscall(SYS_write, log, line, (size_t)n);
        syscall(SYS_close, log);
    }
}
