/*
 * Raises the soft open-file limit and remembers the earlier one for putting it back.
 */
#include "files/OpenFileLimit.h"

#include <sys/resource.h>

namespace {

// The limit the program was started with, once raised.
rlimit g_started{};
bool g_raised = false;

} // namespace

bool RaiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur == limit.rlim_max)
        return true;
    const rlimit started = limit;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    // Kept only once the raise has succeeded: otherwise g_raised stays false and
    // RestoreOpenFileLimit does nothing.
    g_started = started;
    g_raised = true;
    return true;
}

void RestoreOpenFileLimit()
{
    if (g_raised)
        ::setrlimit(RLIMIT_NOFILE, &g_started);
}
