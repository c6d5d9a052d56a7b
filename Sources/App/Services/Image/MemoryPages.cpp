#include "Services/Image/MemoryPages.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(Q_OS_LINUX) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older C library headers lack it
#endif

namespace MemoryPages {

#ifdef Q_OS_LINUX

namespace {

std::uintptr_t pageSize()
{
    static const std::uintptr_t size = [] {
        const long reported = sysconf(_SC_PAGESIZE);
        return reported > 0 ? std::uintptr_t(reported) : std::uintptr_t(4096);
    }();
    return size;
}

} // namespace

bool canMapIn()
{
    // An older kernel refuses the advice as unknown (EINVAL); asked once.
    static const bool supported = [] {
        const size_t length = size_t(pageSize());
        void *probe = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (probe == MAP_FAILED)
            return false;
        const bool works = madvise(probe, length, MADV_POPULATE_WRITE) == 0;
        munmap(probe, length);
        return works;
    }();
    return supported;
}

bool mapInWritable(void *data, std::size_t bytes)
{
    if (!data || bytes == 0 || !canMapIn())
        return false;
    const std::uintptr_t page = pageSize();
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t end = (begin + bytes) & ~(page - 1);
    if (end <= first)
        return false;
    // A megabyte at a time: the kernel holds the process's memory map while it
    // maps pages in, and a thread that wants to change the map meanwhile (a
    // large allocation, a thread's stack) waits until the call returns.
    constexpr std::uintptr_t chunk = 1024 * 1024;
    for (std::uintptr_t at = first; at < end; at += chunk) {
        const size_t length = size_t(std::min(chunk, end - at));
        if (madvise(reinterpret_cast<void *>(at), length, MADV_POPULATE_WRITE) != 0)
            return false;
    }
    return true;
}

#else

bool canMapIn()
{
    return false;
}

bool mapInWritable(void *, std::size_t)
{
    return false;
}

#endif

} // namespace MemoryPages
