// Test-only preload library: every write of more than one byte to standard
// output hands over part of it, as a write to a pipe or socket does when a
// signal interrupts it after some bytes went through, or a file reaches its
// size limit.  The part varies from call to call and is never the whole, so
// a program that does not resume where the kernel stopped loses or repeats
// bytes.  Never linked into the program; the tests preload it.
#define _GNU_SOURCE
#include <sys/syscall.h>
#include <unistd.h>

ssize_t write(int fd, const void *buf, size_t len)
{
    static size_t calls;
    if (fd == STDOUT_FILENO && len > 1) {
        const size_t part = ++calls * 2654435761u % len;  // 0 to len - 1, well spread
        len = part ? part : 1;
    }
    return syscall(SYS_write, fd, buf, len);
}
