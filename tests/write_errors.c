/* Test-only preload library: writes to standard output fail with the error
 * number WRITE_ERROR names, from the write numbered WRITE_ERROR_AT on (0,
 * the first, when unset), and WRITE_ERROR_FOR of them where it is set: the
 * later ones go through, as after a failure that passes.  EINTR alone is
 * transient, as a signal that arrives before any byte went through: every
 * other write fails with it and the next is let through, so a program that
 * retries loses nothing.
 * Where WRITE_TAKES_NOTHING is set, that many of the writes to standard
 * output that get that far return 0 without writing, errno untouched, and
 * the rest go through.
 * Closing standard output fails with the error number CLOSE_ERROR names,
 * once the descriptor is closed, as on a file system that reports a lost
 * write only then.  Never linked into the program; the tests preload it. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

ssize_t write(int fd, const void *buf, size_t len)
{
    static long calls, nothing;
    const char *error = getenv("WRITE_ERROR"), *at = getenv("WRITE_ERROR_AT"),
               *count = getenv("WRITE_ERROR_FOR"), *takes_nothing = getenv("WRITE_TAKES_NOTHING");
    if (fd == STDOUT_FILENO && error) {
        const int e = atoi(error);
        const long call = calls++, first = at ? atol(at) : 0;
        if (e == EINTR ? call % 2 == 0 : call >= first && (!count || call < first + atol(count))) {
            errno = e;
            return -1;
        }
    }
    if (fd == STDOUT_FILENO && takes_nothing && nothing < atol(takes_nothing)) {
        ++nothing; /* errno as the last write left it */
        return 0;
    }
    return syscall(SYS_write, fd, buf, len);
}

int close(int fd)
{
    const char *error = getenv("CLOSE_ERROR");
    const long r = syscall(SYS_close, fd);
    if (fd == STDOUT_FILENO && error && r == 0) {
        errno = atoi(error);
        return -1;
    }
    return (int)r;
}
