/*
 * Keeps unsaved work on disk as pairs of files that differ only in their extension: a record, and
 * beside it the tree the record describes by length and checksum. WriteTree gives the digest that
 * has to go into the record before Write stores it, so the tree comes first. List decodes the
 * records alone; a tree is compared with its digest only in ReadTree. Dropped pairs move to a
 * subfolder, where they are deleted by age.
 */
#include "recovery/RecoveryFolder.h"

#include "files/FileError.h"
#include "files/FileIo.h"
#include "files/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".recovery";
constexpr std::string_view kTreeSuffix = ".tree";

void MakeFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    // Only the last folder gets mode 0700. An error in making its parents is left for mkdir to
    // meet, which then has an errno to report; a folder already there counts as success.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError::FromErrno(errno, folder.string());
}

} // namespace

fs::path DefaultRecoveryFolder()
{
    return UserFolder("XDG_STATE_HOME", ".local/state") / "Plumaro" / "recovery";
}

fs::path RecoveryFolder::OwnFile() const
{
    // The start ticks tell this process from a later one with the same pid: pid 4211 started at
    // tick 90350 gives 4211-90350.recovery.
    const auto self = ThisProgram();
    return m_root / (std::to_string(self.pid) + '-' + std::to_string(self.startTicks) +
                     std::string(kSuffix));
}

void RecoveryFolder::Write(const fs::path& file, const RecoveryRecord& record) const
{
    MakeFolder(m_root);
    WriteFileAtomically(file, EncodeRecovery(record));
}

TreeDigest RecoveryFolder::WriteTree(const fs::path& file,
                                     const std::function<void(const ByteSink&)>& produce) const
{
    MakeFolder(m_root);
    TreeDigest digest;
    // The digest is taken from the very pieces passed on to the file, so the tree is never held
    // whole here.
    WriteFileAtomicallyFrom(TreeFile(file), [&](const ByteSink& write) {
        produce([&](std::string_view piece) {
            digest.Add(piece);
            write(piece);
        });
    });
    return digest;
}

std::string RecoveryFolder::ReadTree(const fs::path& file, const TreeDigest& digest) const
{
    std::string tree;
    try {
        tree = ReadWholeFile(TreeFile(file));
    } catch (const FileError& error) {
        // A tree that cannot be read is reported like one that does not match, so a caller has one
        // exception to handle for both.
        throw RecoveryFileDamaged("the tree kept beside it cannot be read: " +
                                  std::string(CauseDescription(error.cause())));
    }
    TreeDigest read;
    read.Add(tree);
    if (read != digest)
        throw RecoveryFileDamaged("the tree kept beside it does not match it");
    return tree;
}

fs::path RecoveryFolder::TreeFile(const fs::path& file)
{
    return fs::path(file).replace_extension(kTreeSuffix);
}

void RecoveryFolder::Remove(const fs::path& file) const
{
    for (const auto& path : {TreeFile(file), file}) {
        // A missing file is passed over, so a removal that failed half way can be repeated.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            throw FileError::FromErrno(errno, path.string());
    }
}

void RecoveryFolder::Drop(const fs::path& file) const
{
    const fs::path dropped = m_root / "dropped";
    MakeFolder(dropped);
    std::string stem = file.stem().string() + '-' + std::to_string(std::time(nullptr));
    // A second drop within the same second finds its name taken and gets -1, then -2 and so on, so
    // an earlier drop is not overwritten by the rename.
    for (int n = 1; PathExists(dropped / (stem + std::string(kSuffix))); ++n)
        stem = file.stem().string() + '-' + std::to_string(std::time(nullptr)) + '-' +
               std::to_string(n);
    // The tree first: a record never stands anywhere without the tree it names.
    for (const auto& suffix : {kTreeSuffix, kSuffix}) {
        const auto from = fs::path(file).replace_extension(suffix);
        const auto to = dropped / (stem + std::string(suffix));
        if (::rename(from.c_str(), to.c_str()) != 0) {
            // A record whose tree was unchanged has no file beside it; a missing record is still
            // an error.
            if (errno == ENOENT && suffix == kTreeSuffix)
                continue;
            throw FileError::FromErrno(errno, from.string());
        }
        // The time in dropped/ counts from the drop.
        ::utimensat(AT_FDCWD, to.c_str(), nullptr, 0);
    }
}

void RecoveryFolder::ForgetDropped(std::chrono::system_clock::duration maxAge) const
{
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(m_root / "dropped", error), end; !error && it != end;
         it.increment(error)) {
        std::error_code timeError;
        const auto written = it->last_write_time(timeError);
        // The age runs from the time Drop set, not from when the work was written. A file whose
        // time cannot be read is kept.
        if (!timeError && now - written > maxAge)
            fs::remove(it->path(), timeError);
    }
}

std::vector<RecoveryFolder::Entry> RecoveryFolder::List() const
{
    std::vector<Entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(m_root, error), end; !error && it != end; it.increment(error)) {
        const auto& path = it->path();
        std::error_code typeError;
        // Passes over the trees and the dropped folder.
        if (path.extension() != kSuffix || !it->is_regular_file(typeError))
            continue;
        try {
            entries.push_back({path, DecodeRecovery(ReadWholeFile(path))});
        } catch (const RecoveryFileDamaged& damaged) {
            // A damaged file becomes an entry with its reason, so the others are still listed.
            entries.push_back({path, std::string(damaged.what())});
        } catch (const FileError& unreadable) {
            entries.push_back({path, std::string(CauseDescription(unreadable.cause()))});
        }
    }
    return entries;
}
