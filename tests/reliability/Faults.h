// Failing file systems for tests: refused access even for root, a file-size limit
// standing in for a full disk, and a listing of a folder to show nothing else changed.
#pragma once

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <map>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// The capabilities that let root pass the permission checks.
inline constexpr int kPermissionOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// Root passes every permission check; refused access needs the checks, so this thread
// gives up the capabilities that skip them.
inline bool DropPermissionOverride()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int cap : kPermissionOverrides) {
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].inheritable &= ~(1u << (cap % 32));
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// The same for good, for a process about to start a program as a user without root's
// rights: a program started by root gets every capability of the bounding set, so they
// leave that set too (which only root can do; a program anyone else starts gets none).
inline bool DropPermissionOverrideForPrograms()
{
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    for (const int cap : kPermissionOverrides) {
        if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0 && ::geteuid() == 0)
            return false;
    }
    return DropPermissionOverride();
}

// Limits the size of files this process writes, for the life of the object. A write
// past the limit fails with EFBIG instead of killing the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// Every name below folder, hidden ones included, with a file's bytes or "<folder>". A
// folder that may not be opened shows as empty.
inline std::map<std::string, std::string> ListingOf(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> listing;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_directory()) {
            listing[name] = "<folder>";
        } else {
            std::ifstream file(entry.path(), std::ios::binary);
            listing[name].assign(std::istreambuf_iterator<char>(file), {});
        }
    }
    return listing;
}
