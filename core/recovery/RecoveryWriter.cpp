/*
 * Turns each call into a job that one thread carries out against the folder. Hand lets a newer
 * record replace one still waiting at the end of the queue, and Do keeps track of what the files
 * on disk hold. The tree is stored and the note's text fetched only when a job runs, so a replaced
 * record costs no writing.
 */
#include "recovery/RecoveryWriter.h"

#include "files/FileError.h"

RecoveryWriter::RecoveryWriter(RecoveryFolder folder, std::filesystem::path file,
                               FailureReport failed)
    : m_folder(std::move(folder)), m_file(std::move(file)), m_failed(std::move(failed))
{}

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
    m_thread.Flush();
}

void RecoveryWriter::Hand(Job job)
{
    m_thread.Hand([&job](std::deque<Job>& jobs) {
        // A record still waiting is replaced by the newer one, which takes over a tree
        // snapshot it does not bring itself.
        if (job.kind == Job::Kind::Keep && !jobs.empty() && jobs.back().kind == Job::Kind::Keep) {
            // If A brings a snapshot and B, with keepsTree alone, replaces it, B must carry A's
            // snapshot or it would name the tree written before A.
            if (job.keepsTree && !job.tree)
                job.tree = std::move(jobs.back().tree);
            jobs.back() = std::move(job);
        } else {
            jobs.push_back(std::move(job));
        }
    });
}

void RecoveryWriter::Do(Job& job)
{
    try {
        switch (job.kind) {
        case Job::Kind::Keep:
            if (job.tree) {
                // Cleared first: if WriteTree throws, later records that rely on the tree written
                // last are held back until a new snapshot succeeds.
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
            // Before the first record is written there is nothing to move, and the folder's Drop
            // throws for a missing record.
            if (m_fileWritten)
                m_folder.Drop(m_file);
            m_fileWritten = false;
            m_treeWritten.reset();
            break;
        }
    } catch (const FileError& error) {
        m_failed(error);
    } catch (const std::exception&) {
        // Other exceptions, such as one from noteText, are reported as a generic failure of the
        // record's file.
        m_failed(FileError(FileErrorCause::Generic, m_file.string()));
    }
}
