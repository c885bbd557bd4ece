/*
 * Finds recovery files left by programs no longer running, asks about the newest that fits, and
 * puts its work back in two steps. When an index is loaded, offer() restores the tree and leaves
 * the note in m_puttingBack; putBackNote() finishes once the document has been replaced, when
 * nodes and editor can take the text. At the start offerNewestIndex() asks first and then opens
 * the index, which leads through the same two steps with the answer already given. The old file is
 * removed only after the keeper has been told to write its own copy.
 */
#include "recovery/RecoveryOffer.h"

#include "CodePage.h"
#include "IndexDocumentManager.h"
#include "PlumaroDoc.h"
#include "Prompts.h"
#include "Resource.h"
#include "StringTable.h"
#include "index/IndexFile.h"
#include "recovery/RecoveryKeeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

namespace {

QStringList Buttons()
{
    return {QCoreApplication::translate("RecoveryOffer", "恢复"),
            QCoreApplication::translate("RecoveryOffer", "丢弃"),
            QCoreApplication::translate("RecoveryOffer", "以后再说")};
}
// The values are the positions of the captions in Buttons(), 0 for 恢复, 1 for 丢弃 and 2 for 以后再说, so
// both must keep the same order.
enum Button { PutBack, Drop, Later };

std::string OsBytes(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

QString FileName(const std::filesystem::path& file)
{
    return QFile::decodeName(QByteArray::fromStdString(file.string()));
}

} // namespace

RecoveryOffer::RecoveryOffer(CPlumaroDoc& document, IndexDocumentManager& documents,
                             RecoveryKeeper& keeper, Prompts& prompts, QObject* parent)
    : QObject(parent), m_document(document), m_documents(documents), m_keeper(keeper),
      m_prompts(prompts)
{
    connect(&documents, &IndexDocumentManager::loaded, this, &RecoveryOffer::offer);
    connect(&documents, &IndexDocumentManager::documentReplaced, this, &RecoveryOffer::putBackNote);
}

std::optional<RecoveryFolder::Entry>
RecoveryOffer::newestLeft(const std::optional<std::string>& indexPath)
{
    std::optional<RecoveryFolder::Entry> newest;
    for (auto& entry : m_keeper.folder().List()) {
        if (const auto* why = std::get_if<std::string>(&entry.content)) {
            tellDamaged(entry.file, *why);
            continue;
        }
        const auto& record = std::get<RecoveryRecord>(entry.content);
        // This program's own file and those of programs still running hold work in progress, not
        // work left behind.
        if (entry.file == m_keeper.file() || IsRunning(record.writer))
            continue;
        if (!indexPath && !record.indexPath.empty() && !StampOfPath(record.indexPath)) {
            tellDamaged(entry.file, "its index " + record.indexPath + " is no longer there");
            continue;
        }
        // With a path given, only records of exactly that path count, compared byte for byte;
        // without one, any record that names an index does.
        if (indexPath ? record.indexPath != *indexPath : record.indexPath.empty())
            continue;
        // On equal times the entry listed first stays. The record is a reference into entry, so it
        // must not be used after the move.
        if (!newest || record.writtenAt > std::get<RecoveryRecord>(newest->content).writtenAt)
            newest = std::move(entry);
    }
    return newest;
}

void RecoveryOffer::offerNewestIndex()
{
    const auto newest = newestLeft(std::nullopt);
    if (!newest)
        return;
    const auto& record = std::get<RecoveryRecord>(newest->content);
    const QString index = QFile::decodeName(QByteArray::fromStdString(record.indexPath));
    const int answer =
        ask(question(record, record.indexPath) +
            QCoreApplication::translate("RecoveryOffer", "\n（索引文件 %1）").arg(index));
    if (answer == Drop) {
        drop(newest->file);
    } else if (answer == PutBack) {
        // Opening the index calls offer(), which takes this flag as the answer and does not ask a
        // second time. It is cleared afterwards because an opening that fails never reaches
        // offer(), and the flag would then answer the question for some later index.
        m_answeredAtStart = true;
        m_documents.OpenDocumentFile(index);
        m_answeredAtStart = false;
    }
}

void RecoveryOffer::offer(const QString& path)
{
    // A note still waiting from an earlier opening belongs to another document and must not reach
    // this one.
    m_puttingBack.reset();
    const std::string indexPath = OsBytes(path);
    const auto newest = newestLeft(indexPath);
    if (!newest)
        return;
    const auto& record = std::get<RecoveryRecord>(newest->content);
    const int answer =
        std::exchange(m_answeredAtStart, false) ? PutBack : ask(question(record, indexPath));
    if (answer == Drop)
        drop(newest->file);
    // A tree that cannot be read stops the note as well, and the file stays where it is. Later
    // also ends here and leaves the file to be offered again.
    if (answer != PutBack || !takeTree(*newest))
        return;
    // The values are copied because the entry they come from ends with this function.
    m_puttingBack = PuttingBack{newest->file, record.currentNode, record.note};
}

bool RecoveryOffer::takeTree(const RecoveryFolder::Entry& entry)
{
    const auto& record = std::get<RecoveryRecord>(entry.content);
    // A record without a tree holds only a note, so the list just read from the index is the right
    // one already.
    if (!record.tree)
        return true;
    std::string tree;
    try {
        // The tree is read in full before the document is touched, so damage found here leaves the
        // loaded list as it was.
        tree = m_keeper.folder().ReadTree(entry.file, *record.tree);
    } catch (const RecoveryFileDamaged& damaged) {
        tellDamaged(entry.file, damaged.what());
        return false;
    }
    LoadIndex(m_document, tree);
    // The list now differs from the index on disk. Without the flag it would pass for saved, and
    // the keeper would make no copy of it.
    m_document.m_bTreeModified = true;
    return true;
}

void RecoveryOffer::drop(const std::filesystem::path& file)
{
    // A file that cannot be set aside is told to the user, and the opening of the index goes on.
    try {
        m_keeper.folder().Drop(file);
    } catch (const FileError& error) {
        tellDamaged(file, std::string(CauseDescription(error.cause())));
    }
}

int RecoveryOffer::ask(const QString& text)
{
    // Escape counts as Later, so closing the box in haste loses nothing.
    return m_prompts.choose(PromptChoice{
        .text = text,
        .caption = LoadString(IDS_APP_TITLE),
        .buttons = Buttons(),
        .icon = PromptIcon::Question,
        .owner = m_owner,
        .escapeButton = Later,
    });
}

QString RecoveryOffer::question(const RecoveryRecord& record, const std::string& indexPath) const
{
    const QString when = QDateTime::fromSecsSinceEpoch(record.writtenAt)
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    QStringList what;
    if (record.tree)
        what << QCoreApplication::translate("RecoveryOffer", "树的修改");
    if (record.note) {
        // The node is named from the list read from its index, once that is read.
        const CTreeNode* node =
            indexPath == OsBytes(m_documents.pathName()) ? nodeAt(record.note->node) : nullptr;
        what << (node ? QCoreApplication::translate("RecoveryOffer", "节点“%1”的文件")
                            .arg(FromCodePage(node->m_strName.view()))
                      : QCoreApplication::translate("RecoveryOffer", "节点文件"));
    }
    QString text =
        QCoreApplication::translate("RecoveryOffer", "发现上次未保存的修改（%1，%2）。是否恢复？")
            .arg(when, what.join(QCoreApplication::translate("RecoveryOffer", "和")));
    // A missing file has no stamp, so an index that had one when the record was made and is gone
    // now counts as changed too.
    if (StampOfPath(indexPath) != record.indexLoaded)
        text += QCoreApplication::translate("RecoveryOffer", "\n此后索引文件已被其他程序修改。");
    if (record.note && !record.note->file.empty() &&
        StampOfPath(m_document.m_strHome + record.note->file) != record.note->fileLoaded)
        text += QCoreApplication::translate("RecoveryOffer", "\n此后节点文件已被其他程序修改。");
    return text;
}

void RecoveryOffer::putBackNote()
{
    if (!m_puttingBack)
        return;
    // The member is emptied before the work begins, so another documentReplaced cannot put the
    // same note back twice.
    const PuttingBack back = *std::exchange(m_puttingBack, std::nullopt);
    if (CTreeNode* current = nodeAt(back.currentNode);
        current && current != m_document.m_pCurrent) {
        goTo(current);
    }
    if (back.note) {
        // The text goes back only to the node whose note it is: by its file where it has
        // one, which an index changed meanwhile may have put elsewhere in the list.
        CTreeNode* owner = nodeAt(back.note->node);
        // If the record says node 3 with file a.txt and node 3 now has b.txt, the list is searched
        // for a.txt. A note without a file has only its place to go by.
        if (!back.note->file.empty() && (!owner || owner->m_strFile != back.note->file)) {
            owner = nullptr;
            for (CTreeNode* node = m_document.m_pHead; node && !owner; node = node->m_pNext)
                if (node->m_strFile == back.note->file)
                    owner = node;
        }
        NoteEditor* editor = m_document.Editor();
        // Returning here skips the removal below, so the recovery file with the text stays on
        // disk.
        if (!owner || !editor) {
            tellDamaged(back.file, "the note's node is no longer in the index");
            return;
        }
        // Going to the node shows its note as saved, so this must come before the editor is
        // emptied and filled, or the restored text would be replaced.
        if (owner != m_document.m_pCurrent)
            goTo(owner);
        editor->Empty();
        editor->InsertAtCaret(back.note->text);
        m_document.m_bNoteModified = true;
    }
    // This program's own copy first: the work is never without one.
    m_keeper.keepNow();
    try {
        m_keeper.folder().Remove(back.file);
    } catch (const FileError&) {
        // Left behind, it is offered again; what it holds is in this program's copy too.
    }
}

void RecoveryOffer::tellDamaged(const std::filesystem::path& file, const std::string& why)
{
    const QString name = FileName(file);
    // newestLeft() goes through the whole folder at each opening, so without this set the same
    // damaged file would bring up a box every time.
    if (m_toldDamaged.contains(name))
        return;
    m_toldDamaged.insert(name);
    m_prompts.message(PromptMessage{
        QCoreApplication::translate("RecoveryOffer", "恢复文件 %1 无法使用（%2），已保留原样。")
            .arg(name, QString::fromStdString(why)),
        LoadString(IDS_APP_TITLE), PromptButtons::Ok, PromptIcon::Warning, m_owner});
}

void RecoveryOffer::goTo(CTreeNode* node)
{
    // A node without a tree item, or a time when no m_goToItem is set, leaves only the document to
    // be changed directly.
    if (node->m_hItem && m_goToItem) {
        m_goToItem(node->m_hItem);
    } else {
        m_document.m_pCurrent = node;
        m_document.ShowCurrentNote();
    }
}

CTreeNode* RecoveryOffer::nodeAt(std::int64_t place) const
{
    // Places count from 0 at the head, as the keeper's placeOfCurrent() counts them. In a list of
    // three, place 2 is the last node, while 3 and -1 both give null.
    CTreeNode* node = place < 0 ? nullptr : m_document.m_pHead;
    for (std::int64_t at = 0; node && at < place; ++at)
        node = node->m_pNext;
    return node;
}
