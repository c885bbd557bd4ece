// Command routing: which target along pane -> document -> frame -> application runs a
// command, how the route enables it, the actions bound to it, and file errors escaping
// a command shown as the stop box.
#include "CommandRouter.h"

#include "CodePage.h"
#include "FileErrorText.h"
#include "Resource.h"
#include "ScriptedPrompts.h"
#include "files/FileError.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolTip>

namespace {

// One target of the route that records which of its handlers ran.
struct RecordingTarget {
    // The route refers to this map by address, so the target must stay in place while such a route
    // is in use.
    CommandMap map;
    // Points at the log of the enclosing Route and is not owned; one shared list keeps the order
    // of entries across the targets.
    QStringList* log = nullptr;
    QString name;

    // The handler captures this, so a target copied or moved after the call would still log
    // through the old object's address.
    void handle(int id)
    {
        map.onCommand(id, [this] { *log << name; });
    }
};

// The four targets of a route and the log they share.
struct Route {
    // The targets below take this member's address, so a copied Route would write into the log of
    // the one it was copied from.
    QStringList log;
    RecordingTarget pane{{}, &log, QStringLiteral("pane")};
    RecordingTarget document{{}, &log, QStringLiteral("document")};
    RecordingTarget frame{{}, &log, QStringLiteral("frame")};
    RecordingTarget application{{}, &log, QStringLiteral("application")};
    // When false, targets() puts a null pointer in the pane's place; the handlers registered on
    // the pane stay in its map.
    bool paneActive = true;

    // Built anew on each call, so a change of paneActive shows in the next route. The order of the
    // list is the order in which targets are asked.
    CommandRoute targets()
    {
        return {paneActive ? &pane.map : nullptr, &document.map, &frame.map, &application.map};
    }
    // Letters other than P, D and F give the application, so a mistyped letter in a data row lands
    // there as well.
    RecordingTarget& byName(QChar letter)
    {
        switch (letter.unicode()) {
        case 'P':
            return pane;
        case 'D':
            return document;
        case 'F':
            return frame;
        default:
            return application;
        }
    }
};

} // namespace

// Each test builds its own Route, prompts and router, so no state passes from one test to the
// next. A slot ending in _data supplies the rows for the test of the same name.
class CommandRouterTest : public QObject {
    Q_OBJECT

private slots:
    void firstHandlerOnTheRouteRuns_data();
    void firstHandlerOnTheRouteRuns();
    void updateHandlersDecideTheState();
    void fileErrorIsShownAsStopBox_data();
    void fileErrorIsShownAsStopBox();
    void fileNameIsInsertedAsItIs();
    void actionsCarryTheCommandsSymbolAndTexts();
    void toolbarButtonsWithoutTooltipShowNone();
    void triggeringAnActionRoutesItsCommand();
    void menuRefreshesItsActionsBeforeOpening();
    void refreshSoonUpdatesOnceIdle();
    void acceleratorOfDisabledCommandDoesNothing();
};

// Each row registers one handler per letter and names the single target expected to run. For
// example "PD" with an inactive pane must leave just "document" in the log, although the pane has
// a handler too.
void CommandRouterTest::firstHandlerOnTheRouteRuns_data()
{
    QTest::addColumn<QString>("handlers"); // letters of the targets with a handler
    QTest::addColumn<bool>("paneActive");
    QTest::addColumn<QString>("runner"); // empty: nobody runs it

    QTest::newRow("nominal: the pane wins over document, frame and application")
        << "PDFA" << true << "pane";
    QTest::newRow("nominal: the document wins over frame and application")
        << "DFA" << true << "document";
    QTest::newRow("nominal: the frame wins over the application") << "FA" << true << "frame";
    QTest::newRow("nominal: the application last") << "A" << true << "application";
    // The handler does exist on the pane here, but the route holds null in its place, so it cannot
    // be reached.
    QTest::newRow("nominal: a pane command without an active pane is nobody's")
        << "P" << false << "";
    QTest::newRow("nominal: without an active pane the document is first")
        << "PD" << false << "document";
    QTest::newRow("robustness: nobody on the route handles it") << "" << true << "";
}

void CommandRouterTest::firstHandlerOnTheRouteRuns()
{
    QFETCH(QString, handlers);
    QFETCH(bool, paneActive);
    QFETCH(QString, runner);

    Route route;
    route.paneActive = paneActive;
    for (QChar letter : handlers)
        route.byName(letter).handle(ID_NODE_NEW);

    // The state is asked before the command runs: if asking ran a handler, the log compared below
    // would hold two entries instead of one.
    QCOMPARE(RouteCommandState(ID_NODE_NEW, route.targets()).enabled, !runner.isEmpty());
    QCOMPARE(RouteCommand(ID_NODE_NEW, route.targets()), !runner.isEmpty());
    // Comparing the whole list also shows that later targets stay silent: "PDFA" must give one
    // entry, not four.
    QCOMPARE(route.log, runner.isEmpty() ? QStringList() : QStringList{runner});
}

// The steps share one Route, so registrations and log entries pile up and later steps depend on
// earlier ones.
void CommandRouterTest::updateHandlersDecideTheState()
{
    Route route;
    // Handler without update handler: enabled, not a check item.
    route.document.handle(ID_NODE_SAVE);
    // The whole struct is compared with an untouched CommandState, so changing its defaults
    // changes what this line demands.
    QCOMPARE(RouteCommandState(ID_NODE_SAVE, route.targets()), CommandState{});

    // An update handler that disables: the command is disabled and does not run.
    bool canUndo = false;
    route.pane.handle(ID_EDIT_UNDO);
    // canUndo is captured by reference, so flipping the variable changes the next answer without
    // registering the handler again.
    route.pane.map.onUpdate(ID_EDIT_UNDO, [&](CommandState& state) { state.enabled = canUndo; });
    QVERIFY(!RouteCommandState(ID_EDIT_UNDO, route.targets()).enabled);
    // A false result thus covers two cases: no handler on the route, and a handler whose update
    // handler disabled the command.
    QVERIFY(!RouteCommand(ID_EDIT_UNDO, route.targets()));
    QVERIFY(route.log.isEmpty());
    canUndo = true;
    // This succeeds without a refresh in between, so the update handler is asked on each run and
    // its earlier answer is not kept.
    QVERIFY(RouteCommand(ID_EDIT_UNDO, route.targets()));
    QCOMPARE(route.log, QStringList{"pane"});

    // The target that would run the command decides, not a later one's update handler.
    route.frame.map.onUpdate(ID_NODE_SAVE, [](CommandState& state) { state.enabled = false; });
    // The document got its handler for this command in the first step and stands before the frame,
    // so the frame's update handler must not count.
    QVERIFY(RouteCommandState(ID_NODE_SAVE, route.targets()).enabled);

    // Check mark and text come from the update handler.
    route.frame.handle(ID_VIEW_TOOLBAR);
    // This update handler leaves enabled alone, so the default of true has to come through in the
    // check below.
    route.frame.map.onUpdate(ID_VIEW_TOOLBAR, [](CommandState& state) {
        state.checked = true;
        state.text = QStringLiteral("shown");
    });
    const CommandState toolbar = RouteCommandState(ID_VIEW_TOOLBAR, route.targets());
    QVERIFY(toolbar.enabled);
    // The optional must hold a value: an empty one means the command is no check item, which
    // differs from an unchecked one.
    QCOMPARE(toolbar.checked, std::optional<bool>(true));
    QCOMPARE(toolbar.text, std::optional<QString>(QStringLiteral("shown")));

    // Nobody on the route: disabled.
    QVERIFY(!RouteCommandState(ID_FILE_PRINT, route.targets()).enabled);
}

// The two text columns are checked by different ways: indexText against FileErrorMessage called
// directly, text against the box the router shows for a thrown error.
void CommandRouterTest::fileErrorIsShownAsStopBox_data()
{
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("text");      // in a note's box
    QTest::addColumn<QString>("indexText"); // in an index file's box

    // The test function repeats this path as a literal, and the two must stay equal because each
    // expected text contains it. The non-ASCII folder makes the code page conversion matter.
    const QString path = QStringLiteral("/家/NoteDAT/AAAAAAAA.dat");
    // Fills both text columns alike, for causes that both kinds of box word the same way.
    const auto same = [](const char* name, FileErrorCause cause, const QString& text) {
        QTest::newRow(name) << int(cause) << text << text;
    };
    same("nominal: access denied", FileErrorCause::AccessDenied, "对 " + path + " 的存取被拒绝。");
    same("nominal: invalid path", FileErrorCause::BadPath, path + " 中包含无效的路径。");
    same("nominal: disk full", FileErrorCause::DiskFull, "在存取 " + path + " 时磁盘已满。");
    same("nominal: file not found", FileErrorCause::FileNotFound, "没有找到 " + path + "。");
    same("nominal: sharing violation", FileErrorCause::SharingViolation,
         "在存取 " + path + " 时发生共享违例。");
    same("robustness: too large to read", FileErrorCause::TooLarge, path + " 太大，无法读入内存。");
    // Also serves as the expected note text in the rows below, where the two columns differ.
    const QString unknown = "在对 " + path + " 进行访问时发生了一个不明错误。";
    same("nominal: any other cause", FileErrorCause::Generic, unknown);
    // A note's box tells every other cause as an error not known; an index's names it.
    QTest::newRow("robustness: too many open files")
        << int(FileErrorCause::TooManyOpenFiles) << unknown
        << "无法打开 " + path + " 因为太多文件已被打开。";
    QTest::newRow("robustness: invalid file handle") << int(FileErrorCause::InvalidFile) << unknown
                                                     << "一个无效的文件柄与 " + path + " 相关联。";
    QTest::newRow("robustness: directory full")
        << int(FileErrorCause::DirectoryFull) << unknown << "该目录已满，无法创建 " + path + "。";
    QTest::newRow("robustness: hardware error")
        << int(FileErrorCause::HardIO) << unknown
        << "在存取 " + path + " 时一个硬件输入/输出错误被报告。";
    QTest::newRow("robustness: lock violation")
        << int(FileErrorCause::LockViolation) << unknown << "在存取 " + path + " 时发生锁违例。";
    QTest::newRow("robustness: beyond the end")
        << int(FileErrorCause::EndOfFile) << unknown << "试图越过其尾端对 " + path + " 进行读写。";
}

void CommandRouterTest::fileErrorIsShownAsStopBox()
{
    QFETCH(int, cause);
    QFETCH(QString, text);
    QFETCH(QString, indexText);
    QCOMPARE(FileErrorMessage(static_cast<FileErrorCause>(cause),
                              QStringLiteral("/家/NoteDAT/AAAAAAAA.dat")),
             indexText);

    Route route;
    // Note paths are code-page bytes: the box decodes them.
    const std::string notePath = ToCodePage(u"/家/NoteDAT/AAAAAAAA.dat");
    // The handler throws before anything is logged, so the failing command leaves no entry. It
    // captures cause and notePath by reference; both live until the end of the test.
    route.document.map.onCommand(
        ID_NODE_SAVE, [&] { throw FileError(static_cast<FileErrorCause>(cause), notePath); });
    route.document.handle(ID_VIEW_FONT);
    ScriptedPrompts prompts;
    QMainWindow owner;
    // The route is passed as a function and not as a value, so the router can ask for the targets
    // as they stand when a command comes in.
    CommandRouter router(prompts, [&] { return route.targets(); });
    router.setBoxOwner(&owner);

    // The result is true although the handler threw: it tells that the command found a handler,
    // not that the work succeeded.
    QVERIFY(router.execute(ID_NODE_SAVE));
    // A failed QCOMPARE leaves the function, so front() below is not reached with an empty list.
    QCOMPARE(prompts.messages().size(), 1u);
    const PromptMessage& box = prompts.messages().front();
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, QStringLiteral("Plumaro"));
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QCOMPARE(box.icon, PromptIcon::Stop);
    QCOMPARE(box.owner, &owner);

    // The program goes on: the next command runs as usual.
    QVERIFY(router.execute(ID_VIEW_FONT));
    QCOMPARE(route.log, QStringList{"document"});
}

// The name holds "%1" and "%2", which a later QString::arg() call would take for placeholders if
// the path were inserted before other arguments. They must come out unchanged.
void CommandRouterTest::fileNameIsInsertedAsItIs()
{
    QCOMPARE(FileErrorMessage(FileErrorCause::FileNotFound, QStringLiteral("/n/50%1 %2.dat")),
             QStringLiteral("没有找到 /n/50%1 %2.dat。"));
}

void CommandRouterTest::actionsCarryTheCommandsSymbolAndTexts()
{
    Route route;
    ScriptedPrompts prompts;
    CommandRouter router(prompts, [&] { return route.targets(); });
    QObject owner;

    const QAction* fileNew = router.createAction(ID_FILE_NEW, QStringLiteral("新建(&N)"), &owner);
    QCOMPARE(fileNew->objectName(), QStringLiteral("ID_FILE_NEW"));
    // The status tip shares nothing with the text passed to createAction, so it has to come from
    // the command.
    QCOMPARE(fileNew->statusTip(), QStringLiteral("建立新文档"));
    QCOMPARE(fileNew->toolTip(), QStringLiteral("新建"));

    QAction* nodeNew = router.createAction(ID_NODE_NEW, QStringLiteral("新建(&W)"), &owner);
    QCOMPARE(nodeNew->objectName(), QStringLiteral("ID_NODE_NEW"));
    // A command without a status text leaves the tip empty instead of falling back to the action's
    // text.
    QCOMPARE(nodeNew->statusTip(), QString());

    QAction* contextNew = router.createAction(ID_NODE_NEW, QStringLiteral("新建节点"), &owner);
    // Several actions may stand for one command; they are listed in the order they were created.
    QCOMPARE(router.actions(ID_NODE_NEW), (QList<QAction*>{nodeNew, contextNew}));
    // The router has to drop a deleted action from its list by itself, or a later refresh would
    // touch a dangling pointer.
    delete contextNew;
    QCOMPARE(router.actions(ID_NODE_NEW).size(), 1);
}

void CommandRouterTest::toolbarButtonsWithoutTooltipShowNone()
{
    Route route;
    ScriptedPrompts prompts;
    CommandRouter router(prompts, [&] { return route.targets(); });
    QMainWindow window;
    QToolBar* toolbar = window.addToolBar(QStringLiteral("toolbar"));
    toolbar->addAction(router.createAction(ID_FILE_NEW, QStringLiteral("新建(&N)"), &window));
    toolbar->addAction(router.createAction(ID_NODE_SAVE, QStringLiteral("保存(S)"), &window));
    router.bindToolBar(toolbar);
    window.show();
    // The buttons get their layout and their global position once the window is shown, and the
    // help event below needs both.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Sends the help event straight to the button, so the test need not wait for a hover delay. An
    // empty result means that no tooltip is visible.
    const auto tooltipOver = [&](int id) {
        QWidget* button = toolbar->widgetForAction(router.actions(id).front());
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(button, &hover);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Without the filter Qt would show the action's text, "保存(S)".
    QCOMPARE(tooltipOver(ID_NODE_SAVE), QString());
    // Asked second on purpose of order: Qt hides a tooltip with a delay, so one left from this
    // button could still be visible while the other is checked.
    QCOMPARE(tooltipOver(ID_FILE_NEW), QStringLiteral("新建"));
}

void CommandRouterTest::triggeringAnActionRoutesItsCommand()
{
    Route route;
    route.pane.handle(ID_NODE_DELETE);
    ScriptedPrompts prompts;
    CommandRouter router(prompts, [&] { return route.targets(); });
    QObject owner;
    QAction* action = router.createAction(ID_NODE_DELETE, QStringLiteral("删除(&D)"), &owner);

    router.refresh();
    // QAction::trigger() does nothing on a disabled action, so the enabled state is settled before
    // the trigger.
    QVERIFY(action->isEnabled());
    action->trigger();
    QCOMPARE(route.log, QStringList{"pane"});

    // The pane lost its activity and nothing refreshed yet: the stale action still
    // looks enabled, but the route no longer has a handler, so nothing happens.
    route.paneActive = false;
    action->trigger();
    // Still the one entry of the first trigger; a second "pane" would mean that the router used an
    // old route.
    QCOMPARE(route.log, QStringList{"pane"});
    router.refresh();
    QVERIFY(!action->isEnabled());
}

// Between changing the flags and opening the menu nobody calls refresh(), so the new state can
// come from the opening alone.
void CommandRouterTest::menuRefreshesItsActionsBeforeOpening()
{
    Route route;
    bool canPaste = false;
    route.pane.handle(ID_EDIT_PASTE);
    route.pane.map.onUpdate(ID_EDIT_PASTE, [&](CommandState& state) { state.enabled = canPaste; });
    route.frame.handle(ID_VIEW_STATUS_BAR);
    bool barShown = true;
    route.frame.map.onUpdate(ID_VIEW_STATUS_BAR,
                             [&](CommandState& state) { state.checked = barShown; });
    ScriptedPrompts prompts;
    CommandRouter router(prompts, [&] { return route.targets(); });
    QMenu menu;
    // The menu is bound while still empty, so the router has to look up its actions on opening and
    // not at binding time.
    router.bindMenu(&menu);
    QAction* paste = router.createAction(ID_EDIT_PASTE, QStringLiteral("粘贴(&P)"), &menu);
    QAction* statusBar =
        router.createAction(ID_VIEW_STATUS_BAR, QStringLiteral("状态栏(&S)"), &menu);
    menu.addAction(paste);
    menu.addAction(statusBar);

    canPaste = true;
    barShown = false;
    // popup() returns at once, unlike exec(), and emits aboutToShow before the menu appears, so
    // the states can be checked on the next line.
    menu.popup(QPoint(0, 0));
    QVERIFY(paste->isEnabled());
    // Setting checked, even to false, makes the action checkable; its value then decides the mark.
    QVERIFY(statusBar->isCheckable());
    QVERIFY(!statusBar->isChecked());
    menu.hide();

    // Both flags now go the other way, which shows that each opening reads the state again and not
    // just the first.
    canPaste = false;
    barShown = true;
    menu.popup(QPoint(0, 0));
    QVERIFY(!paste->isEnabled());
    QVERIFY(statusBar->isChecked());
    menu.hide();
}

void CommandRouterTest::refreshSoonUpdatesOnceIdle()
{
    Route route;
    bool selection = false;
    route.pane.handle(ID_EDIT_COPY);
    route.pane.map.onUpdate(ID_EDIT_COPY, [&](CommandState& state) { state.enabled = selection; });
    ScriptedPrompts prompts;
    CommandRouter router(prompts, [&] { return route.targets(); });
    QObject owner;
    QAction* copy = router.createAction(ID_EDIT_COPY, QStringLiteral("复制(&C)"), &owner);
    router.refresh();
    QVERIFY(!copy->isEnabled());

    selection = true;
    // Asked twice because a second request may come while the first is still pending; the state
    // must come out right all the same.
    router.refreshSoon();
    router.refreshSoon();
    QVERIFY(!copy->isEnabled()); // not before the event loop is idle
    // QTRY_VERIFY runs the event loop while it waits, which gives the postponed refresh its chance
    // to run.
    QTRY_VERIFY(copy->isEnabled());
}

void CommandRouterTest::acceleratorOfDisabledCommandDoesNothing()
{
    Route route;
    bool treeHasFocus = true;
    route.pane.handle(ID_NODE_NEW);
    route.pane.map.onUpdate(ID_NODE_NEW,
                            [&](CommandState& state) { state.enabled = treeHasFocus; });
    ScriptedPrompts prompts;
    CommandRouter router(prompts, [&] { return route.targets(); });
    QMainWindow window;
    QAction* action = router.createAction(ID_NODE_NEW, QStringLiteral("新建(&W)"), &window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // A shortcut works once its action is added to a widget; being created with the window as
    // owner is not enough.
    window.addAction(action);
    window.show();
    // Qt matches shortcuts against the active window, so being exposed would not do here.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    treeHasFocus = false;
    // The refresh carries the flag into the QAction, whose shortcut does not fire while it is
    // disabled.
    router.refresh();
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(route.log.isEmpty());

    // The counterpart of the step above: the same key press now works, so the empty log was not
    // caused by a key that failed to arrive.
    treeHasFocus = true;
    router.refresh();
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(route.log, QStringList{"pane"});
}

// The tests use widgets and therefore need the QApplication that this macro creates. The moc file
// is included because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(CommandRouterTest)
#include "CommandRouterTest.moc"
