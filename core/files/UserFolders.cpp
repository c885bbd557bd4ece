/*
 * Finds a folder through an environment variable, or else below the user's home.
 */
#include "files/UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path UserHome()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_dir;
    return "/";
}

} // namespace

fs::path UserFolder(const char* variable, const char* belowHome)
{
    const char* folder = std::getenv(variable);
    // An empty or relative value counts as unset: with "data" in the variable the result is the
    // folder below home.
    if (folder && fs::path(folder).is_absolute())
        return folder;
    return UserHome() / belowHome;
}
