/*
 * Keeps the reader's place in the open notebook and puts it back when the notebook is opened
 * again. Signals from the tree, the editor and the document restart a timer; when it fires, the
 * panes are read into m_session, and what differs from the last kept state is handed to the writer
 * thread. Leaving a notebook does the same at once and then empties the session, so an empty index
 * means there is nothing to record. After an opening the stored session is loaded, and while
 * restoring is on it is applied: expanded items first, then the current node, the note's place and
 * the tree's scroll.
 */
#include "SessionKeeper.h"

#include "AfterFirstPaint.h"
#include "IndexDocumentManager.h"
#include "LeftView.h"
#include "MainFrm.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "Profile.h"
#include "tree/FullPathIndex.h"

#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSplitter>
#include <QTextCursor>
#include <algorithm>
#include <exception>

namespace {

std::string PathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QByteArray Bytes(const std::string& bytes)
{
    // The size is passed because the saved state is binary: a zero byte in it would otherwise end
    // the copy early.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Recording and restoring both build their keys here, so they must keep to the same form: an empty
// parent and "a" give "/a", then "b" below it gives "/a/b". Siblings of the same name share one
// key, so both are expanded again if either was.
std::string ChildPath(const std::string& parentPath, std::string_view name)
{
    std::string path = parentPath;
    path += '/';
    path += name;
    return path;
}

} // namespace

// A choice stored in the profile wins; fromDesktop decides only when none is stored.
SessionKeeper::SessionKeeper(CPlumaroDoc& document, IndexDocumentManager& documents,
                             bool fromDesktop, QObject* parent)
    : QObject(parent), m_document(document), m_documents(documents),
      m_store(SessionStore::ForUser()), m_restoring(Profile().restorePlace().value_or(fromDesktop))
{
    m_writer.setMaxThreadCount(1);
    m_keepTimer.setSingleShot(true);
    m_keepTimer.setInterval(kKeepDelay);
    connect(&m_keepTimer, &QTimer::timeout, this, [this] {
        Record();
        WriteInBackground();
    });
    connect(&documents, &IndexDocumentManager::replacing, this, &SessionKeeper::OnReplacing);
    connect(&documents, &IndexDocumentManager::fileUsed, this, &SessionKeeper::OnFileUsed);
    connect(&document, &CPlumaroDoc::noteLeaving, this, &SessionKeeper::OnNoteLeaving);
    connect(&document, &CPlumaroDoc::noteShown, this, &SessionKeeper::OnNoteShown);
}

SessionKeeper::~SessionKeeper()
{
    // Records nothing itself: changes still waiting for the timer are written only if keepNow ran
    // before.
    m_writer.waitForDone();
}

void SessionKeeper::setFrame(CMainFrame& frame, bool shown)
{
    m_frame = &frame;
    if (shown) {
        RestoreWindow();
        // The callback may come after the keeper is gone, hence the QPointer. With shown false the
        // flag stays false and no window place is ever written.
        RunAfterFirstPaint(frame, [keeper = QPointer(this)] {
            if (keeper)
                keeper->m_windowShown = true;
        });
    }
    // Before anything of the end lets go of it.
    connect(&m_document, &CPlumaroDoc::quitRequested, this, &SessionKeeper::keepNow);
    connect(&frame, &CMainFrame::quitRequested, this, &SessionKeeper::keepNow);
    // After the panes' own initial update.
    connect(&m_documents, &IndexDocumentManager::documentReplaced, this,
            &SessionKeeper::OnDocumentReplaced);
    CLeftView* tree = frame.leftView();
    connect(tree, &QTreeView::expanded, this, &SessionKeeper::KeepSoon);
    connect(tree, &QTreeView::collapsed, this, &SessionKeeper::KeepSoon);
    connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, &SessionKeeper::KeepSoon);
    connect(frame.editView()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &SessionKeeper::KeepSoon);
    connect(frame.editView(), &QPlainTextEdit::cursorPositionChanged, this,
            &SessionKeeper::KeepSoon);
}

// Moves nothing in the panes now; the next note shown or notebook opened follows the new setting.
// Places are recorded either way.
void SessionKeeper::setRestoring(bool on)
{
    m_restoring = on;
    Profile profile;
    profile.setRestorePlace(on);
    profile.sync();
}

QString SessionKeeper::FirstExisting(const QStringList& files)
{
    const auto found = std::find_if(files.begin(), files.end(),
                                    [](const QString& file) { return QFileInfo(file).isFile(); });
    return found != files.end() ? *found : QString();
}

void SessionKeeper::RestoreWindow()
{
    if (!m_frame)
        return;
    // Read even when not restoring, since WriteInBackground compares against it to tell whether
    // the window's place changed.
    m_keptWindow = m_store.ReadWindow();
    if (m_keptWindow && restoring()) {
        m_frame->restoreGeometry(Bytes(m_keptWindow->geometry));
        m_frame->splitter()->restoreState(Bytes(m_keptWindow->splitter));
    }
}

void SessionKeeper::keepNow()
{
    m_keepTimer.stop();
    Record();
    WriteInBackground();
    m_writer.waitForDone();
}

void SessionKeeper::OnReplacing()
{
    // The tree and the editor still show the notebook being left.
    m_keepTimer.stop();
    Record();
    WriteInBackground();
    // With the index empty, Record and KeepSoon do nothing, so the panes being emptied and
    // refilled cannot overwrite the places just kept.
    m_session = NotebookSession();
    m_keptNotebook.reset();
    m_shownFile.clear();
}

void SessionKeeper::OnFileUsed(const QString& path)
{
    // Saved under a name of its own: its places go with it from now on.
    const std::string index = PathBytes(QFileInfo(path).absoluteFilePath());
    if (m_session.index != index) {
        m_session.index = index;
        KeepSoon();
    }
}

void SessionKeeper::OnDocumentReplaced()
{
    // The panes have shown the opening's current node already.
    m_session = NotebookSession();
    // An untitled notebook keeps an empty index, and nothing is recorded for it until OnFileUsed
    // gives it one.
    if (m_documents.pathName().isEmpty())
        return;
    const std::string index = PathBytes(m_documents.pathName());
    // The notebook just left may be this one again: its places must be on disk first.
    m_writer.waitForDone();
    std::optional<NotebookSession> kept = m_store.ReadNotebook(index);
    m_keptNotebook = kept;
    m_session = kept.value_or(NotebookSession());
    m_session.index = index;
    // A notebook never left before opens as it always did.
    if (kept && restoring())
        Restore();
}

void SessionKeeper::Restore()
{
    if (!m_frame)
        return;
    // Expanding and scrolling below fire the same signals as the user's own actions; the flag
    // keeps KeepSoon from starting the timer for them.
    QScopedValueRollback restoringNow(m_restoringNow, true);
    CLeftView& tree = *m_frame->leftView();
    const std::unordered_set<std::string> wanted(m_session.expanded.begin(),
                                                 m_session.expanded.end());
    if (!wanted.empty())
        RestoreExpanded(nullptr, std::string(), wanted);
    // A node that has gone leaves the current node the opening chose.
    if (!m_session.current.empty()) {
        for (CTreeNode* node = m_document.m_pHead; node; node = node->m_pNext) {
            if (node->m_hItem && HasFullPath(*node, m_session.current)) {
                tree.GoToItem(node->m_hItem);
                break;
            }
        }
    }
    // The note may have been shown before the stored session was read, when its place was not
    // known yet, so it is put back here too.
    PutBackNotePlace();
    PutBackTreeScroll();
    // A window not shown yet scrolls the current item into view once it has its size.
    if (!tree.isVisible())
        RunAfterFirstPaint(*tree.viewport(), [keeper = QPointer(this)] {
            if (keeper)
                keeper->PutBackTreeScroll();
        });
}

void SessionKeeper::PutBackTreeScroll()
{
    // Needed here as well, because this also runs after the first paint, when Restore has ended.
    // Called from within Restore, it gives back true, not false.
    QScopedValueRollback restoringNow(m_restoringNow, true);
    CLeftView& tree = *m_frame->leftView();
    // The scroll range must take in the items just expanded, or the value would be cut to the old,
    // smaller maximum.
    tree.doItemsLayout();
    QScrollBar& scroll = *tree.verticalScrollBar();
    scroll.setValue(
        static_cast<int>(std::min<std::int64_t>(m_session.treeScroll, scroll.maximum())));
}

// Goes down only through items that are wanted themselves. With "/a" and "/a/b" stored and "a"
// since renamed, neither is expanded.
void SessionKeeper::RestoreExpanded(HTREEITEM parent, const std::string& parentPath,
                                    const std::unordered_set<std::string>& wanted)
{
    CLeftView& tree = *m_frame->leftView();
    TreeModel& items = tree.GetTreeCtrl();
    for (const HTREEITEM item : items.GetChildItems(parent)) {
        if (!items.GetChildCount(item))
            continue;
        std::string path = ChildPath(parentPath, items.GetItemText(item));
        if (!wanted.count(path))
            continue;
        tree.expand(items.indexOf(item));
        RestoreExpanded(item, path, wanted);
    }
}

void SessionKeeper::Record()
{
    if (!m_frame || m_session.index.empty())
        return;
    const CTreeNode* current = m_document.m_pCurrent;
    m_session.current = current ? FullPath(*current) : std::string();
    // RecordExpanded only appends, so the former list has to go first.
    m_session.expanded.clear();
    RecordExpanded(nullptr, std::string());
    m_session.treeScroll = m_frame->leftView()->verticalScrollBar()->value();
    RememberShownNote();
}

// Adds a parent before its children. An item left expanded inside a collapsed one is not recorded,
// so it comes back collapsed.
void SessionKeeper::RecordExpanded(HTREEITEM parent, const std::string& parentPath)
{
    // Only the items below expanded ones are looked at: as many as the tree shows.
    CLeftView& tree = *m_frame->leftView();
    TreeModel& items = tree.GetTreeCtrl();
    for (const HTREEITEM item : items.GetChildItems(parent)) {
        if (!items.GetChildCount(item) || !tree.isExpanded(items.indexOf(item)))
            continue;
        std::string path = ChildPath(parentPath, items.GetItemText(item));
        m_session.expanded.push_back(path);
        RecordExpanded(item, path);
    }
}

void SessionKeeper::RememberShownNote()
{
    if (!m_frame || m_shownFile.empty())
        return;
    const CPlumaroView& editor = *m_frame->editView();
    m_session.Remember(NotePlace{m_shownFile, editor.textCursor().position(),
                                 editor.verticalScrollBar()->value()});
}

// Has to run while the editor still holds the leaving note. Clearing the name afterwards keeps
// cursor moves during the change of text from being stored as that note's place.
void SessionKeeper::OnNoteLeaving()
{
    RememberShownNote();
    m_shownFile.clear();
}

void SessionKeeper::OnNoteShown(bool shown)
{
    const CTreeNode* node = m_document.m_pCurrent;
    if (!m_frame || !shown || !node || node->m_strFile.empty())
        return;
    m_shownFile = std::string(std::string_view(node->m_strFile));
    KeepSoon();
    if (restoring())
        PutBackNotePlace();
}

void SessionKeeper::PutBackNotePlace()
{
    const NotePlace* place = m_shownFile.empty() ? nullptr : m_session.PlaceOf(m_shownFile);
    if (!place)
        return;
    CPlumaroView& editor = *m_frame->editView();
    QTextCursor cursor(editor.document());
    // characterCount includes the closing paragraph separator: a note of 10 characters counts 11,
    // so the last position is 10, and a stored cursor of 25 in a note since shortened lands there.
    // An empty note gives 0.
    const int last = std::max(0, editor.document()->characterCount() - 1);
    cursor.setPosition(static_cast<int>(std::min<std::int64_t>(place->cursor, last)));
    editor.setTextCursor(cursor);
    // The scroll value is copied, since place points into m_session, which may change before the
    // first paint. It is applied after the cursor, because setting the cursor can scroll the
    // editor.
    const auto scrollBack = [&editor, value = place->scroll] {
        QScrollBar& scroll = *editor.verticalScrollBar();
        scroll.setValue(static_cast<int>(std::min<std::int64_t>(value, scroll.maximum())));
    };
    scrollBack();
    // The editor's first showing brings the cursor into view.
    if (!editor.isVisible())
        RunAfterFirstPaint(*editor.viewport(), scrollBack);
}

// Starting a running timer restarts it, so the delay counts from the last change: changes at 0 and
// 1.5 seconds are written at 3.5.
void SessionKeeper::KeepSoon()
{
    if (!m_restoringNow && !m_session.index.empty())
        m_keepTimer.start();
}

void SessionKeeper::WriteInBackground()
{
    if (!m_frame)
        return;
    // Only what changed is written: a start that puts everything back as it was writes
    // nothing.
    std::optional<NotebookSession> notebook;
    // The kept copy is updated as the write is queued, so a second call with nothing new, such as
    // both quit signals arriving, queues no further write.
    if (!m_session.index.empty() && m_keptNotebook != m_session)
        notebook = m_keptNotebook = m_session;
    // A window not shown yet has no place of the user's to keep.
    std::optional<WindowSession> window;
    if (m_windowShown) {
        const WindowSession place{m_frame->saveGeometry().toStdString(),
                                  m_frame->splitter()->saveState().toStdString()};
        if (m_keptWindow != place)
            window = m_keptWindow = place;
    }
    if (!notebook && !window)
        return;
    // The task owns copies of the store and of both states, so m_session may be changed or emptied
    // while it runs.
    m_writer.start([store = m_store, notebook = std::move(notebook), window = std::move(window)] {
        // Where the user was is a convenience: a state folder that cannot be written
        // costs the next start its places, never work.
        try {
            if (notebook)
                store.WriteNotebook(*notebook);
            if (window)
                store.WriteWindow(*window);
        } catch (const std::exception&) {
        }
    });
}
