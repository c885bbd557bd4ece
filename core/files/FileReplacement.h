// The steps of an atomic write, for one file or many: a new file made beside the target
// with the target's rights, filled, flushed, then renamed over the target, and the
// folder flushed so that the rename lasts. Until the rename the target is untouched;
// a replacement dropped before it takes its new file away.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class FileReplacement {
public:
    // Makes the new file beside path's target (a symbolic link is written through), with
    // the target's permissions, extended attributes and, as far as the user may set them,
    // its owner and group. A target the effective user may not write is refused
    // (AccessDenied), a folder on the way that is missing is a BadPath; every error is a
    // FileError naming path.
    explicit FileReplacement(const std::filesystem::path& path);
    // Takes the new file away unless it took the target's name.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    void Write(std::string_view piece);
    // Waits for the new file's bytes to reach the disk.
    void Flush();
    // Closes the new file, reporting what the close tells of the writes. Rename closes
    // it too.
    void Close();
    // Gives the new file the target's name.
    void Rename();

    // The folder the target is in (empty: the current one).
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_path; // as given, for errors
    std::filesystem::path m_target;
    std::filesystem::path m_folder;
    std::string m_temp;
    int m_fd = -1;
    bool m_renamed = false;
};

// Flushes a folder, so that the renames made in it last; one that cannot be is no error.
void FlushFolder(const std::filesystem::path& folder);
