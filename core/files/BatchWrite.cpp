#include "files/BatchWrite.h"

#include "files/FileReplacement.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// New files written and flushed at once: each flush waits for the disk, and a disk given
// many at a time commits them together. One flush of the whole file system instead
// (syncfs) would also wait for whatever every other program has written there.
constexpr std::size_t kThreadsAtOnce = 32;

// Runs work(i) for every i below count, from up to kThreadsAtOnce threads.
void ForEachAtOnce(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    const auto take = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::jthread> threads;
    for (std::size_t t = 1; t < std::min(count, kThreadsAtOnce); ++t)
        threads.emplace_back(take);
    take();
}

} // namespace

std::vector<std::optional<FileError>> WriteFilesAtomically(std::span<const FileToWrite> files,
                                                           WorkProgress* progress,
                                                           const BatchStepSeen& seen)
{
    std::mutex telling; // steps are told one at a time, whichever thread took them
    const auto tell = [&](BatchStep step, std::size_t file) {
        if (!seen)
            return;
        const std::lock_guard lock(telling);
        seen(step, file);
    };
    std::vector<std::optional<FileError>> errors(files.size());
    std::vector<std::unique_ptr<FileReplacement>> made(files.size());
    // The old files, held open until every rename is done: a file replaced by a rename
    // is freed by the rename when nothing holds it, a wait of its own for each, which
    // many threads closing them afterwards share. One that cannot be held is freed at
    // its rename.
    struct HeldFiles {
        std::vector<int> fds;
        ~HeldFiles()
        {
            for (const int fd : fds)
                if (fd >= 0)
                    ::close(fd);
        }
    } held{std::vector<int>(files.size(), -1)};
    ForEachAtOnce(files.size(), [&](std::size_t i) {
        try {
            auto replacement = std::make_unique<FileReplacement>(files[i].path);
            replacement->Write(files[i].bytes);
            replacement->Flush();
            // Closed now: a batch holds one descriptor a file, the old file's.
            replacement->Close();
            held.fds[i] = ::open(files[i].path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            made[i] = std::move(replacement);
        } catch (const FileError& error) {
            errors[i] = error;
        }
        if (progress)
            progress->Advance();
        tell(BatchStep::Made, i);
    });
    tell(BatchStep::Flushed, 0);

    std::set<std::filesystem::path> folders;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!made[i])
            continue;
        try {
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
    ForEachAtOnce(files.size(), [&held](std::size_t i) {
        if (held.fds[i] >= 0)
            ::close(std::exchange(held.fds[i], -1));
    });
    return errors;
}
