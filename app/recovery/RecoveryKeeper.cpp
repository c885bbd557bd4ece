/*
 * Watches the document's change flags from the event loop and hands copies of unsaved work to the
 * writer. lookForChanges compares the flags with what keep() noted last and starts the timer on a
 * difference; keep() notes the new counts, then passes on a record or has the file forgotten when
 * nothing is unsaved. m_written and m_treeKeptAt describe what the file holds, so each path that
 * gives the file up resets both. When the document is replaced, dropUnsaved and startAfresh end
 * the old work and begin the new.
 */
#include "recovery/RecoveryKeeper.h"

#include "FileErrorText.h"
#include "IndexDocumentManager.h"
#include "PlumaroDoc.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <ctime>

namespace {

std::string OsBytes(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

} // namespace

RecoveryKeeper::RecoveryKeeper(CPlumaroDoc& document, IndexDocumentManager& documents,
                               const RecoveryFolder& folder, QObject* parent)
    : QObject(parent), m_document(document), m_documents(documents), m_folder(folder),
      m_writer(folder, folder.OwnFile(),
               [this](const FileError& error) {
                   const QString text = FileErrorMessage(
                       error.cause(), QFile::decodeName(QByteArray::fromStdString(error.path())));
                   // The error can arise on the writer's thread; the queued call moves it to this
                   // object's thread, where m_warned needs no lock.
                   QMetaObject::invokeMethod(
                       this,
                       [this, text] {
                           if (!std::exchange(m_warned, true))
                               emit cannotWrite(text);
                       },
                       Qt::QueuedConnection);
               }),
      m_self(ThisProgram())
{
    m_keepSoon.setSingleShot(true);
    m_keepSoon.setInterval(kKeepDelayMs);
    connect(&m_keepSoon, &QTimer::timeout, this, &RecoveryKeeper::keep);
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &RecoveryKeeper::lookForChanges);

    // The stamp goes into later records, so that RecoveryOffer can tell whether the index was
    // changed after this program used it.
    connect(&m_documents, &IndexDocumentManager::fileUsed, this,
            [this](const QString& path) { m_indexStamp = StampOfPath(OsBytes(path)); });
    // The questions are over: what is still unsaved now the user chose to let go.
    connect(&m_documents, &IndexDocumentManager::replacing, this, &RecoveryKeeper::dropUnsaved);
    connect(&m_documents, &IndexDocumentManager::documentReplaced, this,
            &RecoveryKeeper::startAfresh);
    // Logging out or shutting down may end the program at any moment after this.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &RecoveryKeeper::keepNow);
}

RecoveryKeeper::~RecoveryKeeper()
{
    // A running timer means a change was seen but not yet handed over.
    if (m_keepSoon.isActive())
        keep();
}

void RecoveryKeeper::lookForChanges()
{
    const bool unsaved = m_document.m_bTreeModified || m_document.m_bNoteModified;
    const bool noteEdited = m_document.m_bNoteModified;
    if (noteEdited && !m_noteEdited) {
        // The note's file as the editing found it, to tell later whether it was saved
        // (a save always puts a new file in its place) or let go.
        m_noteFile = m_document.m_pCurrent ? m_document.m_pCurrent->m_strFile.str() : "";
        m_noteStamp =
            StampOfPath(m_noteFile.empty() ? std::string() : m_document.m_strHome + m_noteFile);
    } else if (!noteEdited && m_noteEdited) {
        const std::string path = m_noteFile.empty() ? "" : m_document.m_strHome + m_noteFile;
        if (m_written && StampOfPath(path) == m_noteStamp) {
            // Answered No: the text was let go unsaved. The file still holds it as it
            // was while the question was up, and goes aside; what else is unsaved is
            // kept anew.
            m_writer.Drop();
            m_written = false;
            // The tree went aside with the dropped file, so the next keep() has to hand it over
            // again even if its count is the same.
            m_treeKeptAt.reset();
            m_keepSoon.start();
        }
    }
    m_noteEdited = noteEdited;

    const void* current = m_document.m_pCurrent;
    // Moving to another node counts only while something is unsaved, because the current node is
    // stored only as part of a record.
    if (m_document.m_bTreeModified.Changes() == m_treeChangesSeen &&
        m_document.m_bNoteModified.Changes() == m_noteChangesSeen && unsaved == m_unsavedSeen &&
        (current == m_currentSeen || !unsaved))
        return;
    // A running timer is not started again, so steady typing cannot put the copy off: changes at
    // 0, 200 and 400 ms lead to one copy at about 500 ms.
    if (!m_keepSoon.isActive())
        m_keepSoon.start();
}

void RecoveryKeeper::keep()
{
    m_keepSoon.stop();
    m_treeChangesSeen = m_document.m_bTreeModified.Changes();
    m_noteChangesSeen = m_document.m_bNoteModified.Changes();
    m_unsavedSeen = m_document.m_bTreeModified || m_document.m_bNoteModified;
    m_currentSeen = m_document.m_pCurrent;
    if (!m_unsavedSeen) {
        if (m_written)
            m_writer.Forget();
        m_written = false;
        m_treeKeptAt.reset();
        return;
    }

    RecoveryRecord record;
    record.writer = m_self;
    record.writtenAt = std::time(nullptr);
    record.indexPath = OsBytes(m_documents.pathName());
    record.indexLoaded = m_documents.pathName().isEmpty() ? std::nullopt : m_indexStamp;
    const bool keepsTree = m_document.m_bTreeModified;
    std::shared_ptr<const ListSnapshot> tree;
    // An empty m_treeKeptAt differs from every count and forces a snapshot. If the tree was kept
    // at count 7 and is still at 7, only the note is new, and the writer gets keepsTree true with
    // a null tree.
    if (keepsTree && m_treeKeptAt != m_treeChangesSeen) {
        // The snapshot the writer has done with is taken anew in its own memory.
        if (m_lastTree.use_count() == 1)
            m_lastTree->Retake(m_document, m_document.m_pCurrent);
        else
            m_lastTree = std::make_shared<ListSnapshot>(m_document, m_document.m_pCurrent);
        // The snapshot already knows the current node's place, so storing it here spares
        // placeOfCurrent a walk through the list.
        m_placeFor = m_document.m_pCurrent;
        m_placeAt = m_treeChangesSeen;
        m_place = m_lastTree->CurrentPlace();
        tree = m_lastTree;
        m_treeKeptAt = m_treeChangesSeen;
    }
    record.currentNode = placeOfCurrent();
    std::function<std::string()> noteText;
    if (m_document.m_bNoteModified) {
        record.note = RecoveryRecord::Note{record.currentNode, m_noteFile, m_noteStamp, {}};
        noteText = m_document.EditedTextLater(); // converted on the writer's thread
    }
    m_writer.Keep(std::move(record), keepsTree, std::move(tree), std::move(noteText));
    m_written = true;
}

std::int64_t RecoveryKeeper::placeOfCurrent()
{
    const CTreeNode* current = m_document.m_pCurrent;
    // The change count is compared as well as the node, since a change of the tree can move a node
    // while its address stays the same. Places count from 0 at the head, and -1 stands for no
    // current node or one not in the list.
    if (current != m_placeFor || m_placeAt != m_document.m_bTreeModified.Changes()) {
        m_placeFor = current;
        m_placeAt = m_document.m_bTreeModified.Changes();
        m_place = -1;
        std::int64_t place = 0;
        for (const CTreeNode* node = m_document.m_pHead; node && current;
             node = node->m_pNext, ++place) {
            if (node == current) {
                m_place = place;
                break;
            }
        }
    }
    return m_place;
}

void RecoveryKeeper::keepNow()
{
    // An edit made since the loop last fell idle has not set m_noteFile and m_noteStamp yet;
    // without this call keep() would record it with values from an earlier edit.
    lookForChanges();
    keep();
    flush();
}

void RecoveryKeeper::dropUnsaved()
{
    if (!(m_document.m_bTreeModified || m_document.m_bNoteModified))
        return;
    // The latest changes are written before the file goes aside, so the dropped file holds the
    // work as it was at the end.
    keep();
    m_writer.Drop();
    m_writer.Flush();
    m_written = false;
    m_treeKeptAt.reset();
}

void RecoveryKeeper::startAfresh()
{
    m_keepSoon.stop();
    if (m_documents.pathName().isEmpty())
        m_indexStamp.reset();
    // A note put back as modified then counts as a new edit, and its file and stamp are taken
    // anew.
    m_noteEdited = false;
    // A node of the new list may lie at the address of an old one, so the stored place must not be
    // matched by address.
    m_placeFor = nullptr;
    m_treeKeptAt.reset();
    // A put-back tree or note is unsaved work from the first moment.
    m_treeChangesSeen = m_noteChangesSeen = ~std::uint64_t{0};
    lookForChanges();
}
