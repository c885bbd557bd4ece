#include "files/BatchWrite.h"

#include "files/FileReplacement.h"
#include "files/PosixFile.h"

#include <fcntl.h>
#include <map>
#include <memory>
#include <set>

namespace {

// Writes out everything of the file system the folder is on: one wait for the disk for
// every new file there. Gives errno, 0 when it went well.
int FlushFileSystem(const std::filesystem::path& folder)
{
    const Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return errno;
    return ::syncfs(dir.get()) == 0 ? 0 : errno;
}

} // namespace

std::vector<std::optional<FileError>> WriteFilesAtomically(std::span<const FileToWrite> files,
                                                           WorkProgress* progress,
                                                           const BatchStepSeen& seen)
{
    const auto tell = [&seen](BatchStep step, std::size_t file) {
        if (seen)
            seen(step, file);
    };
    std::vector<std::optional<FileError>> errors(files.size());
    std::vector<std::unique_ptr<FileReplacement>> made(files.size());
    // A folder of the new files on each file system: it is flushed through that one.
    std::map<dev_t, std::filesystem::path> fileSystems;
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            auto replacement = std::make_unique<FileReplacement>(files[i].path);
            replacement->Write(files[i].bytes);
            // Closed now, so that a batch of any size holds few descriptors; the bytes
            // stay in the file system's cache until the flush.
            replacement->Close();
            fileSystems.emplace(replacement->Device(), replacement->Folder());
            made[i] = std::move(replacement);
        } catch (const FileError& error) {
            errors[i] = error;
        }
        if (progress)
            progress->Advance();
        tell(BatchStep::Made, i);
    }

    std::map<dev_t, int> flushErrors;
    for (const auto& [device, folder] : fileSystems)
        flushErrors[device] = FlushFileSystem(folder);
    tell(BatchStep::Flushed, 0);

    std::set<std::filesystem::path> folders;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!made[i])
            continue;
        try {
            // A new file that may not be on the disk must not take the old one's name.
            if (const int error = flushErrors[made[i]->Device()])
                FailWrite(files[i].path, error);
            made[i]->Rename();
            folders.insert(made[i]->Folder());
        } catch (const FileError& error) {
            errors[i] = error;
        }
        made[i].reset();
        tell(BatchStep::Renamed, i);
    }
    for (const std::filesystem::path& folder : folders)
        FlushFolder(folder);
    tell(BatchStep::FoldersFlushed, 0);
    return errors;
}
