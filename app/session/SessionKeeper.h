// Where the user left off: for each notebook the current node, the expanded items, the
// tree's scroll and the places in the notes shown last; for the program the window's
// place and the splitter. Kept when a notebook is left, a little after each change and
// at the end, written on a thread of its own; put back on opening while 查看 › 恢复上次位置
// is on.
#pragma once

#include "index/TreeNode.h"
#include "session/SessionStore.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <optional>
#include <string>
#include <unordered_set>

class CMainFrame;
class CPlumaroDoc;
class IndexDocumentManager;

class SessionKeeper : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SessionKeeper)

public:
    // How long after a change of place it is written, so that a program that is killed
    // still comes back close to where it was.
    static constexpr int kKeepDelay = 2000;

    // Made before the window, so that the notebook being left is kept before the panes
    // let go of it. A start from the desktop entry restores unless the user turned it off.
    SessionKeeper(CPlumaroDoc& document, IndexDocumentManager& documents, bool fromDesktop,
                  QObject* parent = nullptr);
    // Waits for the writes under way.
    ~SessionKeeper() override;

    // The window whose panes are kept; its size and place put back when it is to be shown.
    // Where the user was is kept when the window or the document ends the program.
    void setFrame(CMainFrame& frame, bool shown);

    bool restoring() const { return m_restoring; }
    // Kept in the profile, for every later start.
    void setRestoring(bool on);

    // The first of the index files that still exists; empty when none does.
    static QString FirstExisting(const QStringList& files);
    // Keeps where the user is now and waits until it is written: before the end.
    void keepNow();

private:
    // Reads the window's file; while restoring, puts its size, place and splitter back
    // before the window is shown.
    void RestoreWindow();
    void OnReplacing();
    void OnDocumentReplaced();
    void OnFileUsed(const QString& path);
    void OnNoteLeaving();
    void OnNoteShown(bool shown);
    // Takes the tree's state and the shown note's place into m_session.
    void Record();
    void RecordExpanded(HTREEITEM parent, const std::string& parentPath);
    void RememberShownNote();
    void PutBackNotePlace();
    void PutBackTreeScroll();
    void Restore();
    void RestoreExpanded(HTREEITEM parent, const std::string& parentPath,
                         const std::unordered_set<std::string>& wanted);
    void KeepSoon();
    void WriteInBackground();

    CPlumaroDoc& m_document;
    IndexDocumentManager& m_documents;
    QPointer<CMainFrame> m_frame;
    const SessionStore m_store;
    bool m_restoring;
    NotebookSession m_session; // of the open notebook; no index while it is untitled
    // What the files hold, as far as this program read or wrote them.
    std::optional<NotebookSession> m_keptNotebook;
    std::optional<WindowSession> m_keptWindow;
    bool m_windowShown = false; // painted at least once
    std::string m_shownFile;    // the note the editor shows, while it shows one
    bool m_restoringNow = false;
    QTimer m_keepTimer;
    QThreadPool m_writer; // one thread, so that writes of a file land in order
};
