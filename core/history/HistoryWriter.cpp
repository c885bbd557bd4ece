/*
 * Queues saves and thinnings and does them one after the other on the writer's thread. Hand takes
 * a job or reports it as refused; DoJob runs the Do that fits its kind and reports the outcome, so
 * failures of the work arrive through m_report. For a save, the replaced content is kept before
 * the written one, and m_readWritten carries a file's stamp from one save to the next.
 */
#include "history/HistoryWriter.h"

#include "files/FileError.h"
#include "files/FileStamp.h"

#include <new>
#include <string>
#include <utility>

namespace {

// Work on one save, with a file that cannot be read, or no room to read it, told as a
// failure of its own.
template <typename Work> std::optional<HistoryError> Guarded(const FileSave& save, Work work)
{
    try {
        return work();
    } catch (const FileError&) {
        return HistoryError(HistoryFault::InputOutput, "cannot read " + save.file.string());
    } catch (const std::bad_alloc&) {
        return HistoryError(HistoryFault::OutOfMemory, "out of memory");
    } catch (const std::exception& error) {
        return HistoryError(HistoryFault::InputOutput, error.what());
    }
}

} // namespace

HistoryWriter::HistoryWriter(std::filesystem::path database, Report report)
    : m_history(std::move(database)), m_report(std::move(report))
{}

void HistoryWriter::Keep(FileSave save)
{
    Hand(std::move(save));
}

void HistoryWriter::Thin(std::uint64_t budget)
{
    Hand(ThinJob{budget});
}

void HistoryWriter::Flush()
{
    m_thread.Flush();
}

// Only written bytes held in memory count. A save whose written content is still in its file
// counts as 0, and so does a thinning.
std::size_t HistoryWriter::BytesHeld(const Job& job)
{
    const FileSave* save = std::get_if<FileSave>(&job);
    const std::string* bytes = save ? std::get_if<std::string>(&save->written) : nullptr;
    return bytes ? bytes->size() : 0;
}

void HistoryWriter::Hand(Job job)
{
    bool taken = false;
    m_thread.Hand([&](std::deque<Job>& jobs) {
        std::size_t bytes = BytesHeld(job);
        for (const Job& waiting : jobs)
            bytes += BytesHeld(waiting);
        // An empty queue takes a job of whatever size, or a save above the limit could never be
        // kept. With 40 MiB waiting, 30 MiB more would make 70 and is refused.
        taken = jobs.empty() || (jobs.size() < kMostWaiting && bytes <= kMostWaitingBytes);
        if (taken)
            jobs.push_back(std::move(job));
    });
    if (!taken)
        m_report(Outcome{HistoryError(HistoryFault::Behind, "too many saves waiting to be kept"),
                         std::nullopt, std::holds_alternative<ThinJob>(job)});
}

void HistoryWriter::DoJob(Job& job)
{
    Outcome outcome;
    outcome.failure = std::visit([this](auto& work) { return Do(work); }, job);
    outcome.setAside = m_history.TakeSetAside();
    outcome.thinning = std::holds_alternative<ThinJob>(job);
    m_report(outcome);
}

std::optional<HistoryError> HistoryWriter::Do(FileSave& save)
{
    // One after the other, so that a large index is in memory once, not twice.
    std::optional<HistoryError> failure = Guarded(save, [&] { return KeepReplaced(save); });
    // Tried even when the replaced content failed, so that one half can still be kept. If both
    // fail, the first failure is the one told.
    std::optional<HistoryError> writtenFailure = Guarded(save, [&] { return KeepWritten(save); });
    return failure ? failure : writtenFailure;
}

std::optional<HistoryError> HistoryWriter::KeepReplaced(FileSave& save)
{
    if (!save.replaced)
        return std::nullopt;
    const auto read = m_readWritten.find(save.file);
    if (read != m_readWritten.end() && SameContent(save.replaced->Stamp(), read->second))
        return std::nullopt;
    const std::string replaced = save.replaced->Read();
    save.replaced.reset();
    return m_history.Keep(save.file, replaced, save.when);
}

std::optional<HistoryError> HistoryWriter::KeepWritten(FileSave& save)
{
    // Dropped first, so that no old stamp remains when the new bytes come from memory or are not
    // kept.
    m_readWritten.erase(save.file);
    if (std::string* bytes = std::get_if<std::string>(&save.written))
        return m_history.Keep(save.file, *bytes, save.when);
    const HeldFile& file = std::get<HeldFile>(save.written);
    // Taken before the read: if the file changes in between, the stamp is that of the earlier
    // state and does not vouch for the later one.
    const FileStamp stamp = file.Stamp();
    std::optional<HistoryError> failure = m_history.Keep(save.file, file.Read(), save.when);
    if (!failure)
        m_readWritten[save.file] = stamp;
    return failure;
}

std::optional<HistoryError> HistoryWriter::Do(const ThinJob& job)
{
    try {
        m_history.Thin(HistoryNow(), job.budget);
        return std::nullopt;
    } catch (const HistoryError& error) {
        return error;
    } catch (const std::exception& error) {
        return HistoryError(HistoryFault::InputOutput, error.what());
    }
}
