// Whole-file reads and writes on the OS's file names. Every failure is a FileError
// naming the path as given. Writes replace files atomically, so a failure or a crash
// leaves either the old or the new content, never a mix.
#pragma once

#include "files/PathKind.h"
#include "index/LargeBlock.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// Reading refuses anything but a regular file, so a pipe or a device named as a note or
// an index never blocks the program (AccessDenied), and a folder is told as one
// (IsFolder). A file that cannot be opened fails with FileOpenError; a read after the
// open, and a folder, with FileError. A file larger than half the machine's memory, as
// a sparse file can claim to be, fails with TooLarge, as does a failure to find memory
// for it.
std::string ReadWholeFile(const std::filesystem::path& path);

// What tells files apart: every name of one file gives the same.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const struct stat& st);

// ReadWholeFile for a file looked at before, when what was looked at and what is read
// are separate steps: the name must still be no symbolic link and name the file seen.
// A link, or another file put in its place since, fails with FileOpenError (BadPath).
std::string ReadSameFile(const std::filesystem::path& path, const FileIdentity& seen);
// The same a piece at a time, each piece given to take as soon as it is read; only one
// piece is in memory at a time. Fails as ReadWholeFile does, after some pieces perhaps.
void ReadFileInPieces(const std::filesystem::path& path,
                      const std::function<void(std::string_view piece)>& take);

struct FileHead {
    std::string bytes;  // at most the limit asked for
    std::uint64_t size; // the whole file's length
};
// Reads at most limit bytes from the start of the file, whatever its size.
FileHead ReadFileHead(const std::filesystem::path& path, std::size_t limit);

// Writes bytes to a new file beside the target, flushes it to disk and renames it over
// the target. A target the effective user may not write is left alone (AccessDenied),
// as writing into it would. The target keeps its permissions, its extended attributes
// (access lists among them) and, as far as the user may set them, its owner and group;
// a symbolic link is written through. A missing folder on the way is a BadPath.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The same without waiting for the disk: for a file that is of no use after a crash of
// the system (the rename still replaces the old one whole for every other program).
void WriteFileAtomicallyUnsynced(const std::filesystem::path& path, std::string_view bytes);

// Receives a file's bytes piece by piece, in order.
using ByteSink = std::function<void(std::string_view piece)>;
// The same with the bytes handed out by produce, so that a large file is never held
// whole in memory. An exception from produce leaves the old file whole and passes on.
void WriteFileAtomicallyFrom(const std::filesystem::path& path,
                             const std::function<void(const ByteSink&)>& produce);

// Creates an empty file; fails (AccessDenied) when anything of that name exists.
void CreateFileExclusively(const std::filesystem::path& path);

// What stands at a path, symbolic links followed.
PathKind KindOfPath(const std::filesystem::path& path);

// True when anything (file, folder, dangling link) has this name, or when the name
// cannot be looked at (it may be taken).
bool PathExists(const std::filesystem::path& path);

// The mark in the names of the temporary files WriteFileAtomically leaves behind when
// it is killed half-way: "." + target name (cut to fit the folder's name limit) + this +
// six random characters.
inline constexpr std::string_view kTempFileMark = ".plumaro-";
