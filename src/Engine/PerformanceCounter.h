#pragma once
#include <cstdint>

// High-resolution monotonic counter (nanoseconds).
int64_t QueryPerformanceFrequency();
int64_t QueryPerformanceCounter();
