#include "HeapPages.h"

#include <cstdlib>
#include <unistd.h>

void RestartWithHugePageHeap(char* argv[])
{
    // A notebook of a million nodes is some 300 MB in small pieces. With 4 KB pages the
    // kernel's page faults are half of the time to open it; with 2 MB pages they are
    // few (1M nodes: 2.2 s of processor time against 0.9 s in the program). The user's
    // own tunables are left as they are.
    if (std::getenv("GLIBC_TUNABLES") ||
        ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 0) != 0)
        return;
    ::execv("/proc/self/exe", argv);
}
