#include "recovery/RecoveryWriter.h"

#include "files/FileError.h"

RecoveryWriter::RecoveryWriter(RecoveryFolder folder, std::filesystem::path file,
                               FailureReport failed)
    : m_folder(std::move(folder)), m_file(std::move(file)), m_failed(std::move(failed)),
      m_thread([this] { Run(); })
{}

RecoveryWriter::~RecoveryWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void RecoveryWriter::Keep(RecoveryRecord record, bool keepsTree,
                          std::shared_ptr<const ListSnapshot> tree,
                          std::function<std::string()> noteText)
{
    Hand(Job{Job::Kind::Keep, std::move(record), keepsTree, std::move(tree), std::move(noteText)});
}

void RecoveryWriter::Forget()
{
    Hand(Job{Job::Kind::Forget, {}, false, nullptr, nullptr});
}

void RecoveryWriter::Drop()
{
    Hand(Job{Job::Kind::Drop, {}, false, nullptr, nullptr});
}

void RecoveryWriter::Flush()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void RecoveryWriter::Hand(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        // A record still waiting is replaced by the newer one, which takes over a tree
        // snapshot it does not bring itself.
        if (job.kind == Job::Kind::Keep && !m_jobs.empty() &&
            m_jobs.back().kind == Job::Kind::Keep) {
            if (job.keepsTree && !job.tree)
                job.tree = std::move(m_jobs.back().tree);
            m_jobs.back() = std::move(job);
        } else {
            m_jobs.push_back(std::move(job));
        }
    }
    m_changed.notify_all();
}

void RecoveryWriter::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // stopping, with nothing left to do
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        Do(job);
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

void RecoveryWriter::Do(Job& job)
{
    try {
        switch (job.kind) {
        case Job::Kind::Keep:
            if (job.tree) {
                m_treeWritten.reset();
                m_treeWritten = m_folder.WriteTree(
                    m_file, [&job](const ByteSink& write) { job.tree->Store(write); });
            }
            if (job.keepsTree && !m_treeWritten)
                return; // the tree could not be written: the record would name none
            job.record.tree = job.keepsTree ? m_treeWritten : std::nullopt;
            if (job.record.note && job.noteText)
                job.record.note->text = job.noteText();
            m_folder.Write(m_file, job.record);
            m_fileWritten = true;
            break;
        case Job::Kind::Forget:
            m_folder.Remove(m_file);
            m_fileWritten = false;
            m_treeWritten.reset();
            break;
        case Job::Kind::Drop:
            if (m_fileWritten)
                m_folder.Drop(m_file);
            m_fileWritten = false;
            m_treeWritten.reset();
            break;
        }
    } catch (const FileError& error) {
        m_failed(error);
    } catch (const std::exception&) {
        m_failed(FileError(FileErrorCause::Generic, m_file.string()));
    }
}
