/*
 * Reads the monotonic clock as whole nanoseconds, hence the fixed frequency of 1000000000.
 */
#include "Engine/PerformanceCounter.h"

#include <ctime>

int64_t QueryPerformanceFrequency() { return 1000000000; }

int64_t QueryPerformanceCounter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
