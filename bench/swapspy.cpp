// Preloaded into a GL program: appends "swap <n> <monotonic seconds> <peak RSS KiB>" to
// $SWAPSPY_OUT at the first buffer swap and at swap $SWAPSPY_EXIT_AFTER, where it ends the
// process with exit code 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

using SwapFunction = void (*)(void *display, unsigned long drawable);

static long peakKiB(void)
{
    FILE *status = fopen("/proc/self/status", "r");
    char line[256];
    long kib = 0;
    while (status && fgets(line, sizeof line, status))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kib = atol(line + 6);
    if (status)
        fclose(status);
    return kib;
}

extern "C" void glXSwapBuffers(void *display, unsigned long drawable)
{
    static SwapFunction real;
    static long swaps;
    if (!real)
        real = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    real(display, drawable);
    ++swaps;
    const char *limitText = getenv("SWAPSPY_EXIT_AFTER");
    const long limit = limitText ? atol(limitText) : 0;
    if (swaps != 1 && swaps != limit)
        return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char *path = getenv("SWAPSPY_OUT");
    FILE *out = path ? fopen(path, "a") : nullptr;
    if (out) {
        fprintf(out, "swap %ld %ld.%09ld %ld\n", swaps, long(now.tv_sec), now.tv_nsec, peakKiB());
        fclose(out);
    }
    if (swaps == limit)
        _exit(0);
}
