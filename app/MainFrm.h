// The main window: the tree pane and the editor side by side, the menus, the labelled
// toolbar and the status bar. It routes every command to the active pane, the
// document, itself and the application, and asks once before it closes.
#pragma once

#include "CommandLayout.h"
#include "CommandRouter.h"
#include "CommandTarget.h"
#include "PaneCommands.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class CLeftView;
class CPlumaroDoc;
class CPlumaroView;
class EditorLinks;
class FindBar;
class FrameStatusBar;
class HistoryCommands;
class NodeNavigator;
class NotebookFinder;
class NotebookReplacer;
class IndexDocumentManager;
class MarkdownCommands;
class PrintPrompt;
class Prompts;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;

class CMainFrame : public QMainWindow, public CommandMap {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainFrame)

public:
    // Width the tree pane starts with.
    static constexpr int kTreePaneWidth = 200;
    // The change flags are set in many places (typing, saves, undo, autosave, a reload):
    // the unsaved-changes pane looks at them this often.
    static constexpr int kUnsavedPollMilliseconds = 200;

    CMainFrame(CPlumaroDoc& document, IndexDocumentManager& documents, Prompts& prompts,
               PrintPrompt& printPrompt, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The last stop of every command's route (New, Open, recent files, About).
    void setApplication(CommandTarget* application) { m_application = application; }

    CLeftView* leftView() const { return m_leftView; }
    CPlumaroView* editView() const { return m_editView; }
    QSplitter* splitter() const { return m_splitter; }
    QToolBar* toolBar() const { return m_toolBar; }
    FrameStatusBar* frameStatusBar() const { return m_statusBar; }
    FindBar* findBar() const { return m_findBar; }
    NotebookFinder& finder() { return *m_finder; }
    NotebookReplacer& replacer() { return *m_replacer; }
    HistoryCommands& historyCommands() { return *m_historyCommands; }
    MarkdownCommands& markdown() { return *m_markdown; }
    EditorLinks& links() { return *m_links; }
    CommandRouter& router() { return m_router; }
    PanePrinter& printer() { return m_printer; }

    // The pane commands go to: the one that last had the keyboard focus or was clicked.
    QWidget* activePane() const { return m_activePane; }
    void SetActivePane(QWidget* pane);

    // After each new or opened document: the tree pane, then the editor.
    void InitialUpdate();
    // Shows in the status bar whether the note and the tree have unsaved changes.
    void UpdateUnsavedPane();

signals:
    // The user agreed to close: the program is to end with this code.
    void quitRequested(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Index files dropped anywhere on the window, once it accepts drops.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCreateClient();
    void CreateMenus();
    // The items of a menu, submenus with theirs.
    void AddMenuItems(QMenu& menu, const std::vector<MenuItem>& items);
    void CreateToolBar();
    void CreateAccelerators();
    void CreateFrameCommands();
    void CreateFindBar();
    void UpdateCaption(const QString& documentTitle);
    void ShowStatusTip(const QString& tip);
    void ActivateOtherPane();
    void OpenDroppedFiles(const QStringList& paths);
    CommandRoute Route();

    CPlumaroDoc& m_document;
    IndexDocumentManager& m_documents;
    Prompts& m_prompts;
    PanePrinter m_printer;
    CommandRouter m_router;
    CommandTarget* m_application = nullptr;

    QSplitter* m_splitter = nullptr;
    CLeftView* m_leftView = nullptr;
    CPlumaroView* m_editView = nullptr;
    QToolBar* m_toolBar = nullptr;
    FrameStatusBar* m_statusBar = nullptr;
    FindBar* m_findBar = nullptr;
    QPointer<QWidget> m_activePane;
    QMetaObject::Connection m_focusFollower;
    QTimer* m_unsavedPoll = nullptr;

    std::unique_ptr<TreePaneCommands> m_treeCommands;
    std::unique_ptr<EditorPaneCommands> m_editorCommands;
    std::unique_ptr<NotebookFinder> m_finder;
    std::unique_ptr<NotebookReplacer> m_replacer;
    // Back and forward, from whichever pane is active.
    std::unique_ptr<NodeNavigator> m_navigator;
    std::unique_ptr<HistoryCommands> m_historyCommands;
    std::unique_ptr<MarkdownCommands> m_markdown;
    std::unique_ptr<EditorLinks> m_links;
};
