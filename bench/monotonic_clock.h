// The clock the row-change benchmark and the programs it starts share: one
// system-wide monotonic clock, so a time taken in one process can be
// subtracted from one taken in another.
#pragma once

#include <cstdint>
#include <ctime>

inline int64_t monotonic_ns()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}
