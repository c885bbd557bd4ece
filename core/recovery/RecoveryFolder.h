// The folder of recovery files ($XDG_STATE_HOME/Plumaro/recovery): one file for each
// running program that has unsaved work, named after that program, and dropped/ for
// the work a user chose to drop, kept there a while so that a wrong answer can still be
// undone by hand.
#pragma once

#include "files/FileIo.h"
#include "recovery/RecoveryFile.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// The folder recovery files live in: $XDG_STATE_HOME/Plumaro/recovery, or
// ~/.local/state/Plumaro/recovery when the variable is unset or not absolute.
std::filesystem::path DefaultRecoveryFolder();

class RecoveryFolder {
public:
    explicit RecoveryFolder(std::filesystem::path root) : m_root(std::move(root)) {}

    const std::filesystem::path& Root() const { return m_root; }
    // The file this program writes its work into.
    std::filesystem::path OwnFile() const;

    // Writes the record atomically and flushed to disk, the folder made (for this user
    // alone) when missing. Throws FileError.
    void Write(const std::filesystem::path& file, const RecoveryRecord& record) const;
    // The same for the tree kept beside the record (an index file as Save writes it),
    // handed out in pieces; gives what the record is to say of it.
    TreeDigest WriteTree(const std::filesystem::path& file,
                         const std::function<void(const ByteSink&)>& produce) const;
    // The tree kept beside the record, checked against it; RecoveryFileDamaged when it
    // is missing or does not match.
    std::string ReadTree(const std::filesystem::path& file, const TreeDigest& digest) const;
    // Where the tree of a record is kept.
    static std::filesystem::path TreeFile(const std::filesystem::path& file);

    // Removes the record and its tree; what is gone already is fine. Throws FileError.
    void Remove(const std::filesystem::path& file) const;
    // Moves the record and its tree into dropped/, under a name of their own. Throws
    // FileError.
    void Drop(const std::filesystem::path& file) const;
    // Removes what was dropped longer ago than maxAge; what cannot be removed stays.
    void ForgetDropped(std::chrono::system_clock::duration maxAge) const;

    struct Entry {
        std::filesystem::path file;
        // The record, or why it cannot be used.
        std::variant<RecoveryRecord, std::string> content;
    };
    // Every recovery file in the folder (not dropped/), in no particular order; a
    // missing folder has none.
    std::vector<Entry> List() const;

private:
    std::filesystem::path m_root;
};
