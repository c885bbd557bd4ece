#include "MainFrm.h"

#include "CommandLayout.h"
#include "DroppedFiles.h"
#include "FrameStatusBar.h"
#include "IndexDocumentManager.h"
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "Prompts.h"
#include "Resource.h"
#include "StringTable.h"
#include "TextFit.h"
#include "VectorPicture.h"
#include "editor/EditorLinks.h"
#include "find/FindBar.h"
#include "find/NotebookFinder.h"
#include "find/NotebookReplacer.h"
#include "history/HistoryCommands.h"
#include "markdown/MarkdownCommands.h"
#include "markdown/NotePreview.h"
#include "tree/HiddenNodes.h"
#include "tree/NodeNavigator.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

const QString kExitText = QStringLiteral("This exit way couldn`t check wheather the document has "
                                         "changed!\n\t\tDo you want to countinue?");
const QString kExitCaption = QStringLiteral("EXITMESSAGE");

} // namespace

CMainFrame::CMainFrame(CPlumaroDoc& document, IndexDocumentManager& documents, Prompts& prompts,
                       PrintPrompt& printPrompt, QWidget* parent)
    : QMainWindow(parent), m_document(document), m_documents(documents), m_prompts(prompts),
      m_printer(printPrompt), m_router(prompts, [this] { return Route(); })
{
    setObjectName(QStringLiteral("IDR_MAINFRAME"));
    OnCreateClient();
    CreateFindBar();
    m_navigator = std::make_unique<NodeNavigator>(m_document, m_documents, *m_leftView, *this);
    CreateFrameCommands();
    CreateMenus();
    CreateToolBar();
    CreateAccelerators();
    m_statusBar = new FrameStatusBar(this);
    setStatusBar(m_statusBar);
    m_unsavedPoll = new QTimer(this);
    connect(m_unsavedPoll, &QTimer::timeout, this, &CMainFrame::UpdateUnsavedPane);
    m_unsavedPoll->start(kUnsavedPollMilliseconds);
    m_markdown->setStatusBar(m_statusBar);
    m_finder->setProgressPane(m_statusBar->addProgressPane("IDS_FIND_PROGRESS"));
    m_leftView->setLinkProgressPane(m_statusBar->addProgressPane("IDS_LINK_PROGRESS"));
    m_replacer->setProgressPane(m_statusBar->addProgressPane("IDS_REPLACE_PROGRESS"));
    connect(m_replacer.get(), &NotebookReplacer::message, m_statusBar, &FrameStatusBar::setMessage);
    connect(m_links.get(), &EditorLinks::message, m_statusBar, &FrameStatusBar::setMessage);

    m_document.SetMainWindow(this);
    m_documents.setOwner(this);
    m_printer.setOwner(this);
    m_router.setBoxOwner(this);
    connect(&m_documents, &IndexDocumentManager::titleChanged, this, &CMainFrame::UpdateCaption);
    connect(&m_documents, &IndexDocumentManager::documentReplaced, this,
            &CMainFrame::InitialUpdate);
    UpdateCaption(m_documents.title());

    // A first size for desktops that leave it to the program: most of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 3 / 4);

    // The tree pane is the active one at start.
    SetActivePane(m_leftView);
}

CMainFrame::~CMainFrame()
{
    // The panes hand the focus on as they go, after this frame's own parts are gone.
    disconnect(m_focusFollower);
}

void CMainFrame::OnCreateClient()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("AFX_IDW_PANE_FIRST"));
    m_splitter->setChildrenCollapsible(false);
    m_leftView = new CLeftView(m_document, m_prompts, m_splitter);
    m_leftView->setObjectName(QStringLiteral("CLeftView"));
    m_editView = new CPlumaroView(m_document, m_splitter);
    m_editView->setObjectName(QStringLiteral("CPlumaroView"));
    m_splitter->addWidget(m_leftView);
    m_splitter->addWidget(m_editView);
    // The tree pane keeps its width when the window is resized; the editor takes the rest.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({kTreePaneWidth, kTreePaneWidth});
    setCentralWidget(m_splitter);
    m_treeCommands =
        std::make_unique<TreePaneCommands>(*m_leftView, m_leftView->GetTreeCtrl(), m_printer);
    m_editorCommands = std::make_unique<EditorPaneCommands>(*m_editView, m_printer);
    m_historyCommands = std::make_unique<HistoryCommands>(m_document, m_documents, *m_leftView,
                                                          *m_editView, m_prompts, this);
    m_markdown = std::make_unique<MarkdownCommands>(m_document, *m_editView, *m_leftView,
                                                    *m_splitter, m_prompts);
    m_editView->setPictureInserter(&m_markdown->pictures());
    m_links = std::make_unique<EditorLinks>(m_document, *m_leftView, *m_editView);
    m_leftView->setEditedNoteLinks(m_links.get());
    m_markdown->preview().setNodeKnown([links = m_links.get()](std::string_view fullPath) {
        return links->paths().Find(fullPath) != NodePathTable::npos;
    });

    // The pane with the keyboard focus is the active one, however the focus got there
    // (Tab, F6, a click, a box closing); a press of any mouse button makes a pane active
    // even where the press does not move the focus.
    m_focusFollower =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now == m_leftView || now == m_editView)
                SetActivePane(now);
        });
    connect(m_leftView, &CLeftView::activated, this, [this] { SetActivePane(m_leftView); });
    m_editView->viewport()->installEventFilter(this);
    m_editView->verticalScrollBar()->installEventFilter(this);
    // The context menu belongs to the tree pane: its commands go there.
    connect(m_leftView, &CLeftView::commandChosen, this, [this](int id) {
        SetActivePane(m_leftView);
        m_router.execute(id);
    });
    // The edit commands follow the undo state and the selection.
    connect(m_editView, &QPlainTextEdit::undoAvailable, &m_router, &CommandRouter::refreshSoon);
    connect(m_editView, &QPlainTextEdit::redoAvailable, &m_router, &CommandRouter::refreshSoon);
    // The commands that move the current node follow it and the tree's shape.
    const TreeModel* tree = &m_leftView->GetTreeCtrl();
    connect(tree, &TreeModel::selectedItemChanged, &m_router, &CommandRouter::refreshSoon);
    connect(tree, &TreeModel::rowsMoved, &m_router, &CommandRouter::refreshSoon);
    connect(tree, &TreeModel::rowsInserted, &m_router, &CommandRouter::refreshSoon);
    connect(tree, &TreeModel::rowsRemoved, &m_router, &CommandRouter::refreshSoon);
    connect(m_editView, &QPlainTextEdit::selectionChanged, &m_router, &CommandRouter::refreshSoon);
}

void CMainFrame::CreateFindBar()
{
    m_findBar = new FindBar(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_findBar);
    m_findBar->hide();
    m_finder = std::make_unique<NotebookFinder>(m_document, *m_leftView, *m_editView, *m_findBar);
    connect(m_finder.get(), &NotebookFinder::commandStateChanged, &m_router,
            &CommandRouter::refreshSoon);
    m_replacer = std::make_unique<NotebookReplacer>(m_document, *m_leftView, *m_editView,
                                                    *m_findBar, *m_finder, m_prompts);
    // Leaving the bar gives the keys back to the active pane.
    connect(m_findBar, &FindBar::closed, this, [this] { SetActivePane(m_activePane); });
    // Another notebook, or the end, stops the search running.
    connect(&m_documents, &IndexDocumentManager::replacing, m_finder.get(),
            &NotebookFinder::cancel);
    connect(&m_documents, &IndexDocumentManager::replacing, m_leftView, &CLeftView::ForgetDocument);
    connect(this, &CMainFrame::quitRequested, m_finder.get(), &NotebookFinder::cancel);
    connect(&m_document, &CPlumaroDoc::quitRequested, m_finder.get(), &NotebookFinder::cancel);
}

void CMainFrame::CreateFrameCommands()
{
    onCommand(ID_VIEW_TOOLBAR, [this] { m_toolBar->setVisible(m_toolBar->isHidden()); });
    onUpdate(ID_VIEW_TOOLBAR,
             [this](CommandState& state) { state.checked = !m_toolBar->isHidden(); });
    onCommand(ID_VIEW_STATUS_BAR, [this] { m_statusBar->setVisible(m_statusBar->isHidden()); });
    onUpdate(ID_VIEW_STATUS_BAR,
             [this](CommandState& state) { state.checked = !m_statusBar->isHidden(); });
    // With two panes side by side, either key moves to the other one.
    onCommand(ID_NEXT_PANE, [this] { ActivateOtherPane(); });
    onCommand(ID_PREV_PANE, [this] { ActivateOtherPane(); });
}

void CMainFrame::CreateMenus()
{
    for (const PopupMenu& popup : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(popup.title);
        m_router.bindMenu(menu);
        // Leaving a menu brings back the idle text; a hovered item's prompt replaced it.
        connect(menu, &QMenu::aboutToHide, this,
                [this] { QTimer::singleShot(0, m_statusBar, &FrameStatusBar::showIdleMessage); });
        AddMenuItems(*menu, popup.items);
    }
}

void CMainFrame::AddMenuItems(QMenu& menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.id == ID_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        if (!item.submenu.empty()) {
            QMenu* submenu = menu.addMenu(item.text);
            submenu->menuAction()->setObjectName(QString::fromLatin1(SymbolOfId(item.id)));
            submenu->menuAction()->setStatusTip(CommandPrompt(item.id));
            m_router.bindMenu(submenu);
            AddMenuItems(*submenu, item.submenu);
            continue;
        }
        QAction* action = m_router.createAction(item.id, item.text, &menu);
        action->setShortcuts(ShortcutsOf(item.id));
        action->setEnabled(!item.grayed);
        action->setVisible(!item.hidden);
        menu.addAction(action);
    }
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = new QToolBar(QCoreApplication::translate("MainFrm", "工具栏"), this);
    m_toolBar->setObjectName(QStringLiteral("AFX_IDW_TOOLBAR"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(kToolbarPictureWidth, kToolbarPictureHeight));
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (const ToolbarSlot& slot : MainToolbar()) {
        if (slot.id == ID_SEPARATOR) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_router.createAction(slot.id, slot.label, m_toolBar);
        action->setIcon(VectorIcon(slot.picture));
        m_toolBar->addAction(action);
        // A translated label may be longer than the slot: its button grows rather than cut it.
        QWidget* button = m_toolBar->widgetForAction(action);
        button->setFixedSize(std::max(kToolbarButtonWidth, TextWidthNeeded(*button)),
                             kToolbarButtonHeight);
    }
    m_router.bindToolBar(m_toolBar);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void CMainFrame::CreateAccelerators()
{
    // Keys of commands that have no menu item; the others sit on their menu items.
    for (const int id : {ID_FILE_PRINT, ID_NEXT_PANE, ID_PREV_PANE, ID_FIND_NEXT, ID_FIND_PREV}) {
        QAction* action = m_router.createAction(id, QString(), this);
        action->setShortcuts(ShortcutsOf(id));
        addAction(action);
    }
}

void CMainFrame::SetActivePane(QWidget* pane)
{
    if (pane != m_leftView && pane != m_editView)
        return;
    m_activePane = pane;
    if (!pane->hasFocus())
        pane->setFocus(Qt::OtherFocusReason);
    m_router.refreshSoon();
}

void CMainFrame::ActivateOtherPane()
{
    SetActivePane(m_activePane == m_leftView ? static_cast<QWidget*>(m_editView) : m_leftView);
}

void CMainFrame::InitialUpdate()
{
    m_finder->OnDocumentReplaced();
    m_leftView->OnInitialUpdate();
    m_editView->OnInitialUpdate();
    m_router.refreshSoon();
    // Nodes of the index the tree cannot show are easily missed: say how many there are.
    if (const std::size_t hidden = CountHiddenNodes(m_document))
        m_statusBar->setMessage(
            QCoreApplication::translate("MainFrm", "%1 个节点不在树中").arg(hidden));
    else
        m_statusBar->showIdleMessage();
}

void CMainFrame::UpdateUnsavedPane()
{
    m_statusBar->setUnsaved(m_document.m_bNoteModified, m_document.m_bTreeModified);
}

CommandRoute CMainFrame::Route()
{
    CommandRoute route;
    if (m_activePane == m_leftView)
        route = {m_leftView, m_treeCommands.get()};
    else if (m_activePane == m_editView)
        route = {m_editorCommands.get()};
    route.insert(route.end(),
                 {&m_document, &m_documents, this, m_finder.get(), m_historyCommands.get(),
                  m_markdown.get(), m_navigator.get(), m_links.get(), m_application});
    return route;
}

void CMainFrame::UpdateCaption(const QString& documentTitle)
{
    setWindowTitle(documentTitle + QStringLiteral(" - ") +
                   DocumentString(DocumentField::WindowTitle));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Closing never checks the document's changes; the Exit command does that.
    event->ignore();
    const PromptAnswer answer = m_prompts.message(
        PromptMessage{kExitText, kExitCaption, PromptButtons::OkCancel, PromptIcon::None, this});
    if (answer == PromptAnswer::Ok)
        emit quitRequested(1);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    // A pane under the drag that leaves the files to the window passes each move on.
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over: the questions about unsaved work are modal, and the
    // program that dragged waits for the drop to end.
    QTimer::singleShot(0, this, [this, paths] { OpenDroppedFiles(paths); });
}

void CMainFrame::OpenDroppedFiles(const QStringList& paths)
{
    // One after another, each as if opened alone; the last one opened stays.
    for (const QString& path : paths)
        m_documents.OpenDocumentFile(path);
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        ShowStatusTip(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::ShowStatusTip(const QString& tip)
{
    // An empty tip comes both for an item without a prompt and for leaving an item:
    // inside an open menu it is the former, and the message pane stays empty.
    const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!tip.isEmpty() || (menu && menu->activeAction()))
        m_statusBar->setMessage(tip);
    else
        m_statusBar->showIdleMessage();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == m_editView->viewport() || watched == m_editView->verticalScrollBar()))
        SetActivePane(m_editView);
    return QMainWindow::eventFilter(watched, event);
}
