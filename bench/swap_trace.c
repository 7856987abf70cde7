/* Preloaded into a program: records the time of every SDL_GL_SwapBuffers and, at exit,
 * writes the frame count, the intervals and the process's own CPU time to $SWAP_TRACE_OUT. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#define MAX_FRAMES 100000

static double stamps[MAX_FRAMES];
static int count;

static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void SDL_GL_SwapBuffers(void) {
    static void (*real)(void);
    if (!real) real = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    real();
    if (count < MAX_FRAMES) stamps[count++] = now();
}

static double cpu_seconds(void) {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6;
}

__attribute__((destructor)) static void write_trace(void) {
    const char* path = getenv("SWAP_TRACE_OUT");
    if (!path) return;
    FILE* f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "cpu %.6f\n", cpu_seconds());
    for (int i = 0; i < count; ++i) fprintf(f, "%.9f\n", stamps[i]);
    fclose(f);
}
