// The main window: its parts, the close question, the active pane and the enabling of
// every command along the route, the context menu, the status bar and printing.
#include "CommandLayout.h"
#include "FrameStatusBar.h"
#include "ProgramFixture.h"
#include "Resource.h"
#include "StringTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

// Each test starts the program afresh through a local ProgramFixture, drives its main window with
// simulated clicks, keys and triggered actions, and reads the outcome back from the widgets, the
// document and the recorded prompts. A slot ending in _data fills the table from which Qt Test
// runs the slot of the same name, once per row. The active pane decides where commands go, so the
// tests set it by a click, a key or SetActivePane before they look at a command. The state of
// actions is brought up to date by a menu's aboutToShow or by the router's refresh, and one of
// these comes before a direct check of an action or a key that depends on a change. The clipboard
// outlives a fixture, so a test that depends on it sets or clears it first.
class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    void toolbarHasEightLabelledButtonsInFourGroups();
    void firstAppearance();
    void menusAndKeysAreThoseOfTheResources();
    void closeQuestion_data();
    void closeQuestion();
    void commandEnablingFollowsTheActivePane_data();
    void commandEnablingFollowsTheActivePane();
    void editCommandsFollowUndoSelectionAndClipboard();
    void disabledAcceleratorsDoNothing();
    void paneKeysMoveToTheOtherPane();
    void contextMenuCommandsReachTheTreePane();
    void statusBarShowsPromptsAndTooltipsAsTheTableSays();
    void toolbarAndStatusBarCommandsToggleThem();
    void printingPrintsTheActivePane();
};

namespace {

// Compares the raw action text, so title must carry the mnemonic mark, as in 节点(&N). Gives null
// when nothing matches; callers use the result unchecked and pass titles that firstAppearance
// checks.
QMenu* MenuTitled(CMainFrame& frame, const QString& title)
{
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// Finds an item by its object name, which is the symbol of its command id, so a change of the
// visible text does not matter. Null when the menu has no such item.
QAction* ItemOf(QMenu* menu, int id)
{
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String(SymbolOfId(id)))
            return action;
    return nullptr;
}

} // namespace

// Writes the toolbar as one string with a bar for each separator, so labels, order and grouping
// are checked together: three bars make four groups.
void MainFrameTest::toolbarHasEightLabelledButtonsInFourGroups()
{
    ProgramFixture f;
    QVERIFY(f.start());
    QToolBar* toolbar = f.frame().toolBar();

    QStringList shown;
    for (QAction* action : toolbar->actions())
        shown << (action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(shown.join(u' '),
             QStringLiteral("新建树 打开树 保存树 | 保存点 剪切 复制 | 关于 | 退出"));

    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator())
            continue;
        // The cast gives null if the toolbar holds another kind of widget for the action, and the
        // check below stops the test before the pointer is used.
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        QVERIFY(button);
        // With icons of 40 by 19, a button of 48 by 42 leaves 8 pixels of width and 23 of height
        // for the label and the margins.
        QCOMPARE(button->size(), QSize(48, 42));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
    }
    QCOMPARE(toolbar->iconSize(), QSize(40, 19));
    QVERIFY(toolbar->isMovable());
    QVERIFY(toolbar->isFloatable());
    QCOMPARE(toolbar->allowedAreas(), Qt::AllToolBarAreas);
    QCOMPARE(f.frame().toolBarArea(toolbar), Qt::TopToolBarArea);
}

// Nothing is clicked or typed here: these are the values right after start without a file, which
// the other tests take as their starting point.
void MainFrameTest::firstAppearance()
{
    ProgramFixture f;
    QVERIFY(f.start());

    QCOMPARE(f.frame().windowTitle(), QStringLiteral("无标题 - Plumaro"));
    // The first size is the width of the left widget, the tree pane. The second is not checked, as
    // it depends on the width of the window.
    QCOMPARE(f.frame().splitter()->sizes().constFirst(), 200);
    QCOMPARE(f.frame().splitter()->widget(0), &f.tree());
    QCOMPARE(f.frame().splitter()->widget(1), &f.editor());
    QCOMPARE(f.frame().activePane(), &f.tree());
    QCOMPARE(f.editor().placeholderText(), QStringLiteral("NO SELECT!"));

    FrameStatusBar* status = f.frame().frameStatusBar();
    QCOMPARE(status->message(), QStringLiteral("就绪"));
    // Offscreen, the window system tells nothing of the lock keys: the panes stay blank.
    QCOMPARE(status->capsText(), QString());
    QCOMPARE(status->numText(), QString());
    QCOMPARE(status->scrollText(), QString());

    // The titles keep their mnemonic marks, because MenuTitled finds menus by exactly these texts.
    QStringList menus;
    for (QAction* action : f.frame().menuBar()->actions())
        menus << action->text();
    QCOMPARE(menus, (QStringList{"树(&T)", "节点(&N)", "编辑(&E)", "查看(&V)", "帮助(&H)"}));
    QVERIFY(f.prompts().messages().empty());
}

// Compares the live menu bar with the tables it should come from, so a new entry in MainMenu or
// Accelerators is covered without a change here.
void MainFrameTest::menusAndKeysAreThoseOfTheResources()
{
    ProgramFixture f;
    QVERIFY(f.start());

    // Every item in its place, with its text, command and prompt.
    const QList<QAction*> bar = f.frame().menuBar()->actions();
    const std::vector<PopupMenu> menus = MainMenu();
    // The counts are compared before the loop, here and for each popup, since a failed QCOMPARE
    // leaves the test and so keeps the indexing below in range.
    QCOMPARE(bar.size(), qsizetype(menus.size()));
    for (std::size_t menu = 0; menu < menus.size(); ++menu) {
        const PopupMenu& popup = menus[menu];
        const QList<QAction*> items = bar[qsizetype(menu)]->menu()->actions();
        QCOMPARE(items.size(), qsizetype(popup.items.size()));
        for (std::size_t i = 0; i < popup.items.size(); ++i) {
            const MenuItem& item = popup.items[i];
            QAction* action = items[qsizetype(i)];
            // Separators must stand at the same positions on both sides; they carry no command, so
            // the name, text and prompt checks are skipped for them.
            QCOMPARE(action->isSeparator(), item.id == ID_SEPARATOR);
            if (item.id == ID_SEPARATOR)
                continue;
            QCOMPARE(action->objectName(), QLatin1String(SymbolOfId(item.id)));
            QCOMPARE(action->text(), item.text);
            QCOMPARE(action->statusTip(), CommandPrompt(item.id));
        }
    }

    // Every key of the accelerator table gives its command.
    for (const Accelerator& accelerator : Accelerators()) {
        // One command can have several actions, such as a menu item and a toolbar button. It is
        // enough that one of them holds the key.
        bool bound = false;
        for (QAction* action : f.frame().router().actions(accelerator.id))
            bound = bound || action->shortcuts().contains(accelerator.key);
        QVERIFY2(bound, qPrintable(accelerator.key.toString()));
    }
}

// The quits column is the number of quitRequested signals expected: 1 after OK, 0 after Cancel.
void MainFrameTest::closeQuestion_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<int>("quits");
    QTest::newRow("nominal: OK ends the program without the document's questions")
        << PromptAnswer::Ok << 1;
    QTest::newRow("nominal: Cancel keeps everything") << PromptAnswer::Cancel << 0;
}

// Leaves both the note and the tree changed before closing. A single recorded message then proves
// that the document's own save questions were not asked.
void MainFrameTest::closeQuestion()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(int, quits);
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    QVERIFY(f.start({QStringLiteral("small.nid")}));
    f.frame().SetActivePane(&f.editor());
    QTest::keyClicks(&f.editor(), QStringLiteral("unsaved"));
    // Typing changes the note only, so the tree's flag is set by hand.
    f.doc().m_bTreeModified = true;
    const QString text = f.editor().toPlainText();
    // The spy must exist before close, because it records only signals sent after it was
    // connected.
    QSignalSpy quit(&f.app(), &CPlumaroApp::quitRequested);

    // The answer is given in advance: close does not return until the question has been answered.
    f.prompts().answer(answer);
    // The window refuses the close event for either answer. After OK the end of the program is
    // asked for by signal, not by closing the window.
    QVERIFY(!f.frame().close());

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    const PromptMessage& box = f.prompts().messages().front();
    QCOMPARE(box.text, QStringLiteral("This exit way couldn`t check wheather the document has "
                                      "changed!\n\t\tDo you want to countinue?"));
    QCOMPARE(box.caption, QStringLiteral("EXITMESSAGE"));
    QCOMPARE(box.buttons, PromptButtons::OkCancel);
    QCOMPARE(box.icon, PromptIcon::None);
    QCOMPARE(box.owner, &f.frame());
    QCOMPARE(quit.count(), quits);
    // The outer constFirst is the first signal caught, the inner one its first argument. The
    // argument is the exit code, the same 1 that ExitInstance returns at the end.
    if (quits)
        QCOMPARE(quit.constFirst().constFirst().toInt(), 1);
    // From here on the two answers have the same result: window, text and both change flags stay
    // as they were, since the frame itself neither saves nor discards.
    QVERIFY(f.frame().isVisible());
    QCOMPARE(f.editor().toPlainText(), text);
    QVERIFY(f.doc().m_bNoteModified);
    QVERIFY(f.doc().m_bTreeModified);
    QCOMPARE(f.app().ExitInstance(), 1);
}

// Each row gives a command and whether it is enabled with the tree pane active and with the editor
// active.
void MainFrameTest::commandEnablingFollowsTheActivePane_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("inTree");
    QTest::addColumn<bool>("inEditor");
    // Names the row after the command's symbol, so a failure tells which command it was.
    const auto row = [](int id, bool inTree, bool inEditor) {
        QTest::newRow(SymbolOfId(id).data()) << id << inTree << inEditor;
    };
    row(ID_FILE_NEW, true, true);
    row(ID_FILE_OPEN, true, true);
    row(ID_FILE_SAVE, true, true);
    row(ID_FILE_SAVE_AS, true, true);
    row(ID_FILE_EXPORT, true, true);
    row(ID_FILE_MRU_FILE1, false, false); // "最近树" while the list is empty
    row(ID_APP_EXIT, true, true);
    // Creating, setting and deleting a node need the tree pane, while saving the node's note, two
    // rows below, works from both.
    row(ID_NODE_NEW, true, false);
    row(ID_NODE_SET, true, false);
    row(ID_NODE_SAVE, true, true);
    row(ID_NODE_DELETE, true, false);
    // The editor holds the note just shown: nothing to undo, select or paste.
    row(ID_EDIT_UNDO, false, false);
    row(ID_EDIT_CUT, false, false);
    row(ID_EDIT_COPY, false, false);
    row(ID_EDIT_PASTE, false, false);
    row(ID_VIEW_FONT, true, true);
    row(ID_VIEW_TOOLBAR, true, true);
    row(ID_VIEW_STATUS_BAR, true, true);
    row(ID_VIEW_AUTOSAVE, true, true);
    row(ID_APP_ABOUT, true, true);
    row(ID_FILE_PRINT, true, true);
    row(ID_NEXT_PANE, true, true);
    row(ID_PREV_PANE, true, true);
}

// Goes from the tree to the editor and back, so that a command which fails to return to its first
// state is caught too.
void MainFrameTest::commandEnablingFollowsTheActivePane()
{
    QFETCH(int, id);
    QFETCH(bool, inTree);
    QFETCH(bool, inEditor);
    ProgramFixture f;
    QVERIFY(f.start());
    // Paste depends on the clipboard, which may still hold text from an earlier row or test.
    QGuiApplication::clipboard()->clear();

    // As the menus are about to open: every menu item and button of the command agrees.
    const auto shownEnabled = [&f, id] {
        // The menus are not opened; sending the signal by hand makes the program update its items
        // as it would just before showing them.
        for (QAction* menu : f.frame().menuBar()->actions())
            emit menu->menu()->aboutToShow();
        const QList<QAction*> actions = f.frame().router().actions(id);
        bool all = true;
        bool none = true;
        for (QAction* action : actions) {
            all = all && action->isEnabled();
            none = none && !action->isEnabled();
        }
        // Gives 1 when all actions are enabled, 0 when all are disabled, 2 when they disagree and
        // -1 when the command has none. One enabled and one disabled action leave both flags
        // false, hence 2. The expected value is 0 or 1, so -1 and 2 fail in every row.
        return actions.isEmpty() ? -1 : all ? 1 : none ? 0 : 2;
    };
    QCOMPARE(shownEnabled(), int(inTree));

    // The click goes to the viewport, the child widget that receives the mouse in a scrolling
    // view.
    QTest::mouseClick(f.editor().viewport(), Qt::LeftButton);
    QCOMPARE(f.frame().activePane(), &f.editor());
    QCOMPARE(shownEnabled(), int(inEditor));

    // A new index has no items, so this point is blank space: the click changes the active pane
    // and no node.
    QTest::mouseClick(f.tree().viewport(), Qt::LeftButton, {}, QPoint(150, 300));
    QCOMPARE(f.frame().activePane(), &f.tree());
    QCOMPARE(shownEnabled(), int(inTree));
}

// The steps build on each other: typing allows undo, selecting allows cut and copy, and copying
// fills the clipboard for paste. The order cannot be changed freely.
void MainFrameTest::editCommandsFollowUndoSelectionAndClipboard()
{
    ProgramFixture f;
    QVERIFY(f.start());
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(f.editor().viewport(), Qt::LeftButton);

    QTest::keyClicks(&f.editor(), QStringLiteral("abc"));
    QVERIFY(f.enabled(ID_EDIT_UNDO));
    // Typing leaves a cursor without a selection, so there is nothing to cut yet.
    QVERIFY(!f.enabled(ID_EDIT_CUT));
    QVERIFY(!f.enabled(ID_EDIT_PASTE));

    f.editor().selectAll();
    QVERIFY(f.enabled(ID_EDIT_CUT));
    QVERIFY(f.enabled(ID_EDIT_COPY));
    f.trigger(ID_EDIT_COPY);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
    QVERIFY(f.enabled(ID_EDIT_PASTE));

    // Copying left the text selected, so cut takes all of it and the clipboard holds abc again.
    f.trigger(ID_EDIT_CUT);
    QCOMPARE(f.editor().toPlainText(), QString());
    f.trigger(ID_EDIT_PASTE);
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("abc"));
    // Takes back the paste alone, which leaves the text as it was after the cut: empty.
    f.trigger(ID_EDIT_UNDO);
    QCOMPARE(f.editor().toPlainText(), QString());

    // The tree pane active: the same commands are off, whatever the editor could do.
    QTest::mouseClick(f.tree().viewport(), Qt::LeftButton, {}, QPoint(150, 300));
    // The clipboard still holds abc, so paste would be possible in the editor. That it is off
    // shows that the active pane decides.
    for (const int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
        QVERIFY2(!f.enabled(id), SymbolOfId(id).data());
}

// Sends the same two keys with each pane active. The first half would prove little without the
// second, which shows that the keys do work when their commands are enabled.
void MainFrameTest::disabledAcceleratorsDoNothing()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    QVERIFY(f.start({QStringLiteral("small.nid")}));
    // Gives paste something to insert, so a key that wrongly reached the editor would change the
    // note.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    const QString note = f.editor().toPlainText();

    // The tree pane is active: Shift+Insert and Alt+Backspace reach no handler.
    f.frame().router().refresh();
    QTest::keyClick(&f.tree(), Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(&f.tree(), Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(f.editor().toPlainText(), note);

    // From the editor they work.
    f.frame().SetActivePane(&f.editor());
    // With the cursor at the end the pasted text follows the note, which is what the comparison
    // below expects.
    f.editor().moveCursor(QTextCursor::End);
    // A disabled action ignores its shortcut. The refresh enables paste for the pane that has just
    // become active, before the key arrives.
    f.frame().router().refresh();
    QTest::keyClick(&f.editor(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(f.editor().toPlainText(), note + QStringLiteral("pasted"));
    // The paste has only now given the editor something to undo, so the state must be refreshed
    // again before Alt+Backspace can work.
    f.frame().router().refresh();
    QTest::keyClick(&f.editor(), Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(f.editor().toPlainText(), note);
}

// With two panes, next and previous both lead to the other one, so F6 and Shift+F6 must behave
// alike.
void MainFrameTest::paneKeysMoveToTheOtherPane()
{
    ProgramFixture f;
    QVERIFY(f.start());
    QCOMPARE(f.frame().activePane(), &f.tree());

    // Each round goes to the editor and back, so the second starts from the tree pane like the
    // first.
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        // The key is sent to whichever widget has the focus, since the focus moves with the pane.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, modifiers);
        QCOMPARE(f.frame().activePane(), &f.editor());
        // The active pane changes at once, but the focus may follow only when events are
        // processed, so this check retries.
        QTRY_VERIFY(f.editor().hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, modifiers);
        QCOMPARE(f.frame().activePane(), &f.tree());
        QTRY_VERIFY(f.tree().hasFocus());
    }

    // A click on the editor's scroll bar makes it active too.
    QTest::mouseClick(f.editor().verticalScrollBar(), Qt::LeftButton);
    // The scroll bar is a widget of its own beside the viewport, so this click does not pass
    // through the viewport. The loop ended in the tree pane, so the change comes from the click.
    QCOMPARE(f.frame().activePane(), &f.editor());
}

void MainFrameTest::contextMenuCommandsReachTheTreePane()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    QVERIFY(f.start({QStringLiteral("small.nid")}));
    // Starts from the editor, so that the tree pane can become active only through the right click
    // below.
    QTest::mouseClick(f.editor().viewport(), Qt::LeftButton);
    QCOMPARE(f.frame().activePane(), &f.editor());

    // A right click through the window system, so the press comes before the menu.
    const QPoint point = f.tree().viewport()->mapTo(&f.frame(), QPoint(10, 10));
    // A click sent to the window handle takes window coordinates, which is why the point was
    // mapped to the frame.
    QTest::mouseClick(f.frame().windowHandle(), Qt::RightButton, {}, point);
    QMenu* menu = f.tree().contextMenu();
    // The menu appears only after the window system's events have been handled, so the check
    // retries.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(f.frame().activePane(), &f.tree());
    // The three node commands; the commands that reshape the tree follow the current node.
    for (QAction* action : menu->actions().first(3))
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));

    // Delete with a top-level node current: the tree pane's own refusal shows it arrived.
    f.prompts().answer(PromptAnswer::Ok);
    ItemOf(menu, ID_NODE_DELETE)->trigger();
    // Triggering an action from code does not close its menu as a mouse click would, so it is
    // hidden here.
    menu->hide();
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    QCOMPARE(f.prompts().messages().front().text, QStringLiteral("根节点不能删除!"));
}

// Sends enter, tooltip and leave events directly to the buttons, so the result depends neither on
// the real pointer nor on the tooltip delay.
void MainFrameTest::statusBarShowsPromptsAndTooltipsAsTheTableSays()
{
    ProgramFixture f;
    QVERIFY(f.start());
    FrameStatusBar* status = f.frame().frameStatusBar();
    QToolBar* toolbar = f.frame().toolBar();
    // Gives null for an unknown label; the loop verifies the button before using it.
    const auto buttonOf = [toolbar](const QString& label) -> QWidget* {
        for (QAction* action : toolbar->actions())
            if (action->text() == label)
                return toolbar->widgetForAction(action);
        return nullptr;
    };

    // Hovering a button shows its prompt; its tooltip is the table's, or none.
    const QList<std::tuple<QString, QString, QString>> buttons = {
        {QStringLiteral("保存点"), QStringLiteral("保存编辑的节点文件"), QString()},
        {QStringLiteral("新建树"), QStringLiteral("建立新文档"), QStringLiteral("新建")},
        {QStringLiteral("退出"), QStringLiteral("退出应用程序；提示保存文档"),
         QStringLiteral("退出")},
    };
    for (const auto& [label, prompt, tooltip] : buttons) {
        QWidget* button = buttonOf(label);
        QVERIFY(button);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(button, &enter);
        QCOMPARE(status->message(), prompt);
        // Removes the tip of the row before, so that the text read below can only be this
        // button's.
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(button, &help);
        // QToolTip gives an empty text when no tip is showing, which is how the first row
        // expresses that its button has none.
        QCOMPARE(QToolTip::text(), tooltip);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        QCOMPARE(status->message(), QStringLiteral("就绪"));
    }
    QToolTip::hideText();

    // Highlighting a menu item shows its prompt, an item without one leaves the pane empty.
    QMenu* nodeMenu = MenuTitled(f.frame(), QStringLiteral("节点(&N)"));
    // Opens the menu through the bar, so that it is really showing when its items are highlighted.
    f.frame().menuBar()->setActiveAction(nodeMenu->menuAction());
    QTRY_VERIFY(nodeMenu->isVisible());
    nodeMenu->setActiveAction(ItemOf(nodeMenu, ID_NODE_DELETE));
    QCOMPARE(status->message(), QStringLiteral("删除当前节点"));
    nodeMenu->setActiveAction(ItemOf(nodeMenu, ID_NODE_NEW));
    // Delete was highlighted just before, so an empty pane shows that the old prompt is cleared
    // and not left standing.
    QCOMPARE(status->message(), QString());
    nodeMenu->hide();
    QTRY_COMPARE(status->message(), QStringLiteral("就绪"));
}

// Follows the menu's check marks and the real visibility of the bars together. The signal is sent
// again after every toggle, because the marks are read as they stand when the menu opens.
void MainFrameTest::toolbarAndStatusBarCommandsToggleThem()
{
    ProgramFixture f;
    QVERIFY(f.start());
    QMenu* viewMenu = MenuTitled(f.frame(), QStringLiteral("查看(&V)"));
    QAction* toolbarItem = ItemOf(viewMenu, ID_VIEW_TOOLBAR);
    QAction* statusItem = ItemOf(viewMenu, ID_VIEW_STATUS_BAR);
    emit viewMenu->aboutToShow();
    QVERIFY(toolbarItem->isChecked());
    QVERIFY(statusItem->isChecked());

    // Moved to the left edge first: shown again, it is back where it was.
    f.frame().addToolBar(Qt::LeftToolBarArea, f.frame().toolBar());
    f.trigger(ID_VIEW_TOOLBAR);
    emit viewMenu->aboutToShow();
    // isHidden tells that the bar itself was hidden, whatever the state of the window around it.
    QVERIFY(f.frame().toolBar()->isHidden());
    QVERIFY(!toolbarItem->isChecked());
    f.trigger(ID_VIEW_TOOLBAR);
    emit viewMenu->aboutToShow();
    QVERIFY(f.frame().toolBar()->isVisible());
    QVERIFY(toolbarItem->isChecked());
    QCOMPARE(f.frame().toolBarArea(f.frame().toolBar()), Qt::LeftToolBarArea);

    f.trigger(ID_VIEW_STATUS_BAR);
    emit viewMenu->aboutToShow();
    QVERIFY(f.frame().frameStatusBar()->isHidden());
    QVERIFY(!statusItem->isChecked());
}

// Prints to a PDF in the fixture's folder and judges the output by its page count. The count of
// dialogs asked runs through all three parts: 1, 2, 3.
void MainFrameTest::printingPrintsTheActivePane()
{
    ProgramFixture f;
    QVERIFY(f.start());
    const QString pdf = f.folder().path() + QStringLiteral("/printed.pdf");

    // The tree pane of a new index, which has no items: one page, with its number alone.
    QTest::keyClick(&f.tree(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(f.print().asked(), 1);
    QCOMPARE(f.print().owner(), &f.frame());
    QCOMPARE(PdfPageCount(pdf), 1);
    // The file is removed after each print, so a later check cannot be satisfied by an old one.
    QFile::remove(pdf);

    // The editor: its text, wrapped, over as many pages as it takes.
    f.frame().SetActivePane(&f.editor());
    QString longText;
    // 400 lines that each wrap at least once make 800 printed lines or more. Fitting them on five
    // pages would take 160 lines a page, so the check for more than five holds for ordinary fonts
    // and paper sizes.
    for (int line = 0; line < 400; ++line)
        longText += QStringLiteral("第 %1 行 a line long enough to wrap at the page's right edge "
                                   "at least once on any paper size\n")
                        .arg(line);
    f.editor().setPlainText(longText);
    f.frame().router().refresh();
    QTest::keyClick(&f.editor(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(f.print().asked(), 2);
    QVERIFY(PdfPageCount(pdf) > 5);
    QFile::remove(pdf);

    // Cancelled in the dialog: nothing is printed.
    f.print().setAccept(false);
    f.trigger(ID_FILE_PRINT);
    // The dialog was shown, so the count still rises. The missing file proves that cancelling
    // stopped the printing.
    QCOMPARE(f.print().asked(), 3);
    QVERIFY(!QFile::exists(pdf));
}

// QTEST_MAIN makes the application object the widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
