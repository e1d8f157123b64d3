/* Test-only preload library: the calendar clock pinned at the epoch second
 * PIN_TIME names, whatever TZ says (libfaketime reads the time it is given in
 * TZ), and for programs run under qemu-user, where libfaketime cannot reach
 * (Debian 13 builds qemu-user as a static program).  Every call of the C
 * library that reads the calendar clock answers that second: time,
 * gettimeofday, clock_gettime of the realtime clocks, timespec_get of
 * TIME_UTC and ftime.  The other clocks keep running, so that a program
 * that waits for one to move is not stuck; CLOCK_TAI among them, which is
 * not the calendar: it counts the leap seconds the calendar leaves out.  Built
 * with a 64-bit time_t, so on 32-bit glibc these are the 64-bit calls,
 * __time64, __gettimeofday64, __clock_gettime64 and __timespec_get64, that a
 * program built with _TIME_BITS=64 makes.  The 32-bit time, gettimeofday,
 * clock_gettime and timespec_get that a program without those flags calls
 * answer as 32-bit glibc does past 2038: an error, EOVERFLOW.  Never linked
 * into randgraph. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static time_t pinned(void)
{
    const char *s = getenv("PIN_TIME");
    return s ? (time_t)strtoll(s, NULL, 10) : 0;
}

static int is_realtime(clockid_t id)
{
    return id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE || id == CLOCK_REALTIME_ALARM;
}

time_t time(time_t *t)
{
    time_t now = pinned();
    if (t)
        *t = now;
    return now;
}

int gettimeofday(struct timeval *restrict tv, void *restrict tz)
{
    tv->tv_sec = pinned();
    tv->tv_usec = 0;
    if (tz)  // both fields zero, as glibc sets them
        memset(tz, 0, 2 * sizeof(int));
    return 0;
}

// Of a 64-bit time_t on every system: on 32-bit ones, clock_gettime64.
#if defined(__USE_TIME_BITS64) && __TIMESIZE == 32
#define SYS_clock_gettime_time_t SYS_clock_gettime64
#else
#define SYS_clock_gettime_time_t SYS_clock_gettime
#endif

int clock_gettime(clockid_t id, struct timespec *ts)
{
    if (!is_realtime(id))
        return (int)syscall(SYS_clock_gettime_time_t, id, ts);
    ts->tv_sec = pinned();
    ts->tv_nsec = 0;
    return 0;
}

int timespec_get(struct timespec *ts, int base)
{
    if (base != TIME_UTC)
        return 0;
    ts->tv_sec = pinned();
    ts->tv_nsec = 0;
    return base;
}

// ftime's struct timeb as the C library lays it out, its time in a long, the
// width of its own time_t, whatever time_t this library is built with.
struct timeb_abi {
    long time;
    unsigned short millitm;
    short timezone, dstflag;
};

int ftime(struct timeb_abi *tb)
{
    tb->time = (long)pinned();
    tb->millitm = 0;
    tb->timezone = 0;
    tb->dstflag = 0;
    return 0;
}

#if defined(__USE_TIME_BITS64) && __TIMESIZE == 32
struct timeval32 {
    int32_t tv_sec, tv_usec;
};
struct timespec32 {
    int32_t tv_sec, tv_nsec;
};

// The pinned second in 32 bits, or 0 with errno EOVERFLOW past 2038.
static int pinned32(int32_t *sec)
{
    const time_t now = pinned();
    if ((int32_t)now != now) {
        errno = EOVERFLOW;
        return 0;
    }
    *sec = (int32_t)now;
    return 1;
}

int32_t time32(int32_t *t) __asm__("time");
int32_t time32(int32_t *t)
{
    int32_t now;
    if (!pinned32(&now))
        return -1;
    if (t)
        *t = now;
    return now;
}

int gettimeofday32(struct timeval32 *restrict tv, void *restrict tz) __asm__("gettimeofday");
int gettimeofday32(struct timeval32 *restrict tv, void *restrict tz)
{
    if (!pinned32(&tv->tv_sec))
        return -1;
    tv->tv_usec = 0;
    if (tz)
        memset(tz, 0, 2 * sizeof(int));
    return 0;
}

int clock_gettime32(clockid_t id, struct timespec32 *ts) __asm__("clock_gettime");
int clock_gettime32(clockid_t id, struct timespec32 *ts)
{
    if (!is_realtime(id))
        return (int)syscall(SYS_clock_gettime, id, ts);
    if (!pinned32(&ts->tv_sec))
        return -1;
    ts->tv_nsec = 0;
    return 0;
}

int timespec_get32(struct timespec32 *ts, int base) __asm__("timespec_get");
int timespec_get32(struct timespec32 *ts, int base)
{
    if (base != TIME_UTC || !pinned32(&ts->tv_sec))
        return 0;
    ts->tv_nsec = 0;
    return base;
}
#endif
