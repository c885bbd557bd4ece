// What the file system says of a file at one moment: which file it is and when its
// content last changed, so that a file changed since (written in place or replaced by a
// rename) can be told from one left alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // nanoseconds since the epoch
    std::int64_t changedNs = 0;  // of the inode: also moves when a write keeps the time

    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& st);
// The file holds what it held then: the same file, of the same size, last written at the
// same time. (Rights or links changed alone, or its name given to another file, move the
// inode's time: no change of content.)
bool SameContent(const FileStamp& now, const FileStamp& then);
// The stamp of the file a path names, through symbolic links; none when it cannot be
// looked at (or the path is empty).
std::optional<FileStamp> StampOfPath(const std::string& path);
