// The entries of one folder as they are on disk, symbolic links not followed: for walks
// through a user's folders that a link must never lead out of.
#pragma once

#include "files/FileError.h"
#include "files/FileIo.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class EntryKind {
    Folder,
    File, // a regular file
    Other,
    LinkToFolder,
    LinkToFile,
    LinkToOther, // a device, a pipe, nothing at all
    Unreadable,  // could not be looked at
};

struct FolderEntry {
    std::string name; // the OS's bytes
    EntryKind kind = EntryKind::Unreadable;
    FileIdentity identity;                          // of the entry itself, a link's own
    FileErrorCause cause = FileErrorCause::Generic; // why an entry is Unreadable
};

// The folder's entries but "." and "..", in the order the folder lists them. With seen,
// the folder is one looked at before: the name must still be no symbolic link and name
// the same folder (FileOpenError, BadPath). FileError when it cannot be opened or listed
// to its end. With wanted, only the entries whose names it wants are looked at and
// listed (a folder of a million notes takes seconds to look at whole).
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder,
                                    const std::optional<FileIdentity>& seen = std::nullopt,
                                    const std::function<bool(std::string_view)>& wanted = {});
