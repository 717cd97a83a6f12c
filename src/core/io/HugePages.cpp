/*
 * Hints huge pages for only the whole 2 MB-aligned spans inside a buffer; buffers under 4 MB are
 * skipped.
 */
#include "HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace tobaru
{

void HugePages::advise(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t hugePage = 2u << 20;
    if (bytes < 2 * hugePage) {
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // E.g. start at 3 MB, 7 MB long: first is 4 MB, last is 10 MB.
    const std::uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(hugePage - 1);
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

} // namespace tobaru
