/* Test-only preload library: the program's main is called with argc 0 and
 * argv {NULL}, as Linux before 5.18 and other systems start a program whose
 * parent passed no arguments at all (later kernels pass one empty one).
 * The start code finds the environment at argv + argc + 1, so argv points
 * at the real argv's closing NULL, which the environment follows.  Never
 * linked into the program; the tests preload it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>

typedef int (*main_fn)(int, char **, char **);
typedef int (*start_fn)(main_fn, int, char **, void (*)(void), void (*)(void), void (*)(void), void *);

int __libc_start_main(main_fn main, int argc, char **argv, void (*init)(void), void (*fini)(void),
                      void (*rtld_fini)(void), void *stack_end)
{
    start_fn start;
    *(void **)&start = dlsym(RTLD_NEXT, "__libc_start_main");
    if (!start)
        abort();
    return start(main, 0, argv + argc, init, fini, rtld_fini, stack_end);
}
