/*
 * Shrinks the range inward to whole 2 MiB pages and passes it to madvise as a hint whose result is
 * ignored.
 */
#include "huge_pages.h"

#include <cstdint>

#if !defined(HOMEWORK_PORTABLE) && defined(__linux__)
#include <sys/mman.h>
#endif

void advise_huge_pages(void *data, std::size_t bytes)
{
#if !defined(HOMEWORK_PORTABLE) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    // From 3 to 9 MiB, 4 to 8 is advised.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}
