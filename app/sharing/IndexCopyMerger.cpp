/*
 * Keeps a list of conflict copies lying beside the open index and merges them into the tree one by
 * one. Follow points the folder watcher at the index's folder, and TakeCopies brings m_copies in
 * line with what the watcher lists; the command's state and the status message both come from that
 * list. On the command, MergeCopy reads a copy, has FindBase look up the common version on a
 * worker thread, merges the three and lets OfferTrash ask about the file. FindBase runs an event
 * loop, so the document and the list can change in the middle of a merge.
 */
#include "IndexCopyMerger.h"

#include "CodePage.h"
#include "CopyTrash.h"
#include "FileErrorText.h"
#include "FrameStatusBar.h"
#include "IndexDocumentManager.h"
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "WaitPointer.h"
#include "files/FileIo.h"
#include "history/History.h"
#include "index/IndexFile.h"
#include "merge/ConflictCopyMerge.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QThread>

namespace {

QString Caption()
{
    return QCoreApplication::translate("IndexCopyMerger", "合并冲突副本");
}

QString FoundText()
{
    return QCoreApplication::translate("IndexCopyMerger", "发现 %1 个冲突副本。");
}

QString NotIndexText()
{
    return QCoreApplication::translate("IndexCopyMerger",
                                       "%1 不是索引文件，没有合并，仍留在原处。");
}

QString MergedText()
{
    return QCoreApplication::translate("IndexCopyMerger", "已把 %1 合并到树中。");
}

QString BothKeptText()
{
    return QCoreApplication::translate("IndexCopyMerger", "下列节点两边都改过，两边的都保留了：");
}

QString TrashQuestion()
{
    return QCoreApplication::translate("IndexCopyMerger", "要把这个冲突副本移到回收站吗？");
}

} // namespace

IndexCopyMerger::IndexCopyMerger(CPlumaroDoc& document, IndexDocumentManager& documents,
                                 CLeftView& tree, FrameStatusBar& statusBar, Prompts& prompts,
                                 QObject* parent)
    : QObject(parent), m_document(document), m_documents(documents), m_tree(tree),
      m_statusBar(statusBar), m_progressPane(statusBar.addProgressPane("IDS_MERGE_PROGRESS")),
      m_prompts(prompts)
{
    // After the panes' own update, whose idle message this one replaces: every copy of
    // an index just opened is news.
    connect(&m_documents, &IndexDocumentManager::documentReplaced, this, [this] {
        // Without this, opening the same index again would count no copy as new and show no
        // message.
        m_copies.clear();
        Follow();
    });
    // Saved under another name, the copies of that name count.
    connect(&m_documents, &IndexDocumentManager::fileUsed, this, &IndexCopyMerger::Follow);
    connect(&m_watcher, &ConflictCopyWatcher::copiesChanged, this, [this] {
        // A new copy triggers the message, but the number shown is the whole list: two known
        // copies and one new one are told as 3.
        if (TakeCopies() > 0)
            m_statusBar.setMessage(FoundText().arg(m_copies.size()));
    });
}

void IndexCopyMerger::Follow()
{
    // A document without a file name gives an empty path, which empties m_index and so makes
    // TakeCopies drop the old list.
    const std::filesystem::path index = m_documents.pathName().isEmpty()
                                            ? std::filesystem::path()
                                            : OsFileName(m_documents.pathName());
    m_index = index.filename();
    m_watcher.watch(index.parent_path());
    // The same folder again finds no change: the copies of the index's name are taken.
    if (TakeCopies() > 0)
        m_statusBar.setMessage(FoundText().arg(m_copies.size()));
}

int IndexCopyMerger::TakeCopies()
{
    std::vector<std::filesystem::path> now =
        m_index.empty() ? std::vector<std::filesystem::path>() : m_watcher.copiesOf(m_index);
    // Counted before m_copies is replaced. With a and b held and b and c found, one came; with
    // only a found, none came, yet the list still changes and the signal goes out.
    const auto came = std::ranges::count_if(now, [this](const std::filesystem::path& copy) {
        return std::ranges::find(m_copies, copy) == m_copies.end();
    });
    if (now != m_copies) {
        m_copies = std::move(now);
        emit copiesChanged();
    }
    return static_cast<int>(came);
}

void IndexCopyMerger::OnMergeCopies()
{
    m_watcher.recheck();
    // The count is ignored: the user has just asked for the merge and needs no message about what
    // was found.
    TakeCopies();
    // A copy merged is moved away or not: either way the list is taken as it is now.
    const std::vector<std::filesystem::path> copies = m_copies;
    // Runs over a snapshot, because the events let through during a merge can end in TakeCopies,
    // which replaces m_copies and would leave this loop's iterators dangling.
    for (const std::filesystem::path& copy : copies)
        if (!MergeCopy(copy))
            break;
    m_watcher.recheck();
    TakeCopies();
}

// True also for a copy that could not be read or is no index: it has been told, and the next one
// still gets its turn. False stops the whole run.
bool IndexCopyMerger::MergeCopy(const std::filesystem::path& copy)
{
    std::string bytes;
    try {
        bytes = ReadWholeFile(copy);
    } catch (const FileError& error) {
        Tell(FileErrorMessage(error.cause(), ShownCopyName(copy)), PromptButtons::Ok,
             PromptIcon::Warning);
        return true;
    }
    if (!LooksLikeIndex(bytes)) {
        Tell(NotIndexText().arg(ShownCopyName(copy.filename())), PromptButtons::Ok,
             PromptIcon::Warning);
        return true;
    }
    // Remembered before FindBase, whose event loop can let the user open something else.
    const QString index = m_documents.pathName();
    const std::string base = FindBase(bytes, index);
    // Another index opened meanwhile: this copy is not its.
    if (m_documents.pathName() != index)
        return false;
    const MergeResult result = MergeIndexes(base, bytes, m_document, ToCodePage(u"冲突"));
    // A copy with nothing the tree lacks changes nothing.
    if (result.index != StoreIndex(m_document) && !m_tree.ReplaceTree(result.index))
        return false;
    // Reached as well when the merge changed nothing, so such a copy is still reported as merged
    // and offered for the trash.
    QString text = MergedText().arg(ShownCopyName(copy.filename()));
    if (!result.conflicts.empty()) {
        QStringList nodes;
        for (const MergeConflict& conflict : result.conflicts)
            nodes << FromCodePage(conflict.fullPath);
        text += u'\n' + BothKeptText() + u'\n' + nodes.join(u'\n');
    }
    OfferTrash(copy, text);
    return true;
}

std::string IndexCopyMerger::FindBase(const std::string& copy, const QString& index)
{
    // Reading the kept versions of a large index takes a second: on a thread of its own,
    // against the tree as it is now (the merge itself takes the tree as it is then).
    auto job = std::make_shared<std::string>();
    // Everything is captured by value, the tree as its stored bytes, so the thread never touches
    // the document while the user's events go on.
    QThread* thread =
        QThread::create([job, copy, ours = StoreIndex(m_document), file = OsFileName(index)] {
            History history(DefaultHistoryPath());
            *job = CommonBase(copy, ours, KeptVersions(history, file, kVersionsLookedAt));
        });
    // Connected before the thread starts. The quit is queued to this thread, so even a job that
    // ends before exec is entered still ends the loop.
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    m_busy = true;
    // Sent on both changes of m_busy, so that whoever shows the command can ask busy() again.
    emit copiesChanged();
    {
        const WaitPointer waiting;
        if (m_progressPane)
            m_progressPane->begin(Caption(), std::make_shared<WorkProgress>(), {},
                                  ProgressPane::Pointer::Caller);
        thread->start();
        loop.exec();
        // Tested again, since the pane can be destroyed while the loop runs.
        if (m_progressPane)
            m_progressPane->end();
    }
    // finished is sent shortly before the thread really ends, and deleting a QThread that still
    // runs aborts the program.
    thread->wait();
    delete thread;
    m_busy = false;
    emit copiesChanged();
    return *job;
}

void IndexCopyMerger::OfferTrash(const std::filesystem::path& copy, const QString& merged)
{
    if (Tell(merged + u'\n' + TrashQuestion(), PromptButtons::YesNo, PromptIcon::Question) !=
        PromptAnswer::Yes)
        return;
    // A failed move only adds a second box; the merge stays in the tree.
    if (const std::optional<QString> failed = MoveCopyToTrash(copy))
        Tell(*failed, PromptButtons::Ok, PromptIcon::Warning);
}

PromptAnswer IndexCopyMerger::Tell(const QString& text, PromptButtons buttons, PromptIcon icon)
{
    return m_prompts.message(PromptMessage{text, Caption(), buttons, icon, m_owner});
}
