/*
 * Turns stat results into stamps of plain integers that compare field by field, whether the caller
 * has the stat at hand or only a path.
 */
#include "files/FileStamp.h"

#include <sys/stat.h>

namespace {

std::int64_t Nanoseconds(const timespec& time)
{
    // Widened before the multiplication, so that a narrower time_t cannot overflow: 2 s and 5 ns
    // give 2,000,000,005.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

FileStamp StampOf(const struct stat& st)
{
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size), Nanoseconds(st.st_mtim),
                     Nanoseconds(st.st_ctim)};
}

bool SameContent(const FileStamp& now, const FileStamp& then)
{
    return now.device == then.device && now.inode == then.inode && now.size == then.size &&
           now.modifiedNs == then.modifiedNs;
}

std::optional<FileStamp> StampOfPath(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}
