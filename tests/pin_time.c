/* Test-only preload library: the clock pinned at the epoch second PIN_TIME
 * names, whatever TZ says (libfaketime reads the time it is given in TZ), and
 * for programs run under qemu-user, where libfaketime cannot reach (Debian 13
 * builds qemu-user as a static program).  Built with a 64-bit time_t, so on 32-bit glibc
 * these are the 64-bit clock calls, __time64 and __clock_gettime64, that a
 * program built with _TIME_BITS=64 makes.  The 32-bit time() a program
 * without those flags calls answers as 32-bit glibc does past 2038: -1, with
 * EOVERFLOW.  Never linked into randgraph. */
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>

static time_t pinned(void)
{
    const char *s = getenv("PIN_TIME");
    return s ? (time_t)strtoll(s, NULL, 10) : 0;
}

time_t time(time_t *t)
{
    time_t now = pinned();
    if (t)
        *t = now;
    return now;
}

int clock_gettime(clockid_t id, struct timespec *ts)
{
    (void)id;
    ts->tv_sec = pinned();
    ts->tv_nsec = 0;
    return 0;
}

#if defined(__USE_TIME_BITS64) && __TIMESIZE == 32
int32_t time32(int32_t *t) __asm__("time");
int32_t time32(int32_t *t)
{
    time_t now = pinned();
    if ((int32_t)now != now) {
        errno = EOVERFLOW;
        return -1;
    }
    if (t)
        *t = (int32_t)now;
    return (int32_t)now;
}
#endif
