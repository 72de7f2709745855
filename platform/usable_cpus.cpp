/*
 * Counts the CPUs open to the caller from the bits set in its affinity mask. Where there is no
 * mask call, or it fails or yields zero, the machine's core count answers instead, never below
 * one.
 */
#include "usable_cpus.h"

#include <thread>

#if !defined(HOMEWORK_PORTABLE) && defined(__linux__)
#include <sched.h>
#define HOMEWORK_AFFINITY_LINUX
#elif !defined(HOMEWORK_PORTABLE) && defined(_WIN32)
#include "windows_api.h"

#include <bit>
#include <cstdint>
#define HOMEWORK_AFFINITY_WINDOWS
#endif

namespace {

int machine_cores()
{
    // hardware_concurrency() returns 0 when the count is unknown.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : int(cores);
}

} // namespace

int usable_cpus()
{
#if defined(HOMEWORK_AFFINITY_LINUX)
    cpu_set_t set;
    CPU_ZERO(&set);
    // 0 means the caller itself: held to 2 CPUs of 8, it gets 2.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
#elif defined(HOMEWORK_AFFINITY_WINDOWS)
    // The mask covers the process's processor group, all of a machine of up
    // to 64 logical processors.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        const int count = std::popcount(std::uintptr_t(process));
        if (count > 0)
            return count;
    }
#endif
    return machine_cores();
}
