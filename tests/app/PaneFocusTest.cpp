// Moving between the main window's panes: the active pane follows the keyboard focus
// however it moves, and the tree's context menu tells in the status bar what its
// highlighted item does.
#include "FrameStatusBar.h"
#include "ProgramFixture.h"
#include "Resource.h"
#include "StringTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

class PaneFocusTest : public QObject {
    Q_OBJECT

private slots:
    void activePaneFollowsTheKeyboardFocus_data();
    void activePaneFollowsTheKeyboardFocus();
    void contextMenuItemsShowTheirPrompts();
};

namespace {

// A menu's item, named by its command symbol.
QAction* Item(QMenu* menu, int id)
{
    return menu->findChild<QAction*>(QLatin1String(SymbolOfId(id)));
}

} // namespace

void PaneFocusTest::activePaneFollowsTheKeyboardFocus_data()
{
    QTest::addColumn<bool>("fromTree");
    QTest::addColumn<int>("key"); // 0: the focus is handed over by the program
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("nominal: Tab from the tree")
        << true << int(Qt::Key_Tab) << Qt::KeyboardModifiers();
    QTest::newRow("nominal: Shift+Tab from the tree")
        << true << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    // In the editor Tab types a tab; the focus leaves it by F6, a click, or as the
    // program hands it on (a box or a bar closing).
    QTest::newRow("nominal: focus handed from the editor to the tree")
        << false << 0 << Qt::KeyboardModifiers();
    QTest::newRow("nominal: focus handed from the tree to the editor")
        << true << 0 << Qt::KeyboardModifiers();
}

void PaneFocusTest::activePaneFollowsTheKeyboardFocus()
{
    QFETCH(bool, fromTree);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    QVERIFY(f.start({QStringLiteral("small.nid")}));
    QApplication::setActiveWindow(&f.frame());
    QVERIFY(QTest::qWaitForWindowActive(&f.frame()));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QWidget* from = fromTree ? static_cast<QWidget*>(&f.tree()) : &f.editor();
    QWidget* to = fromTree ? static_cast<QWidget*>(&f.editor()) : &f.tree();
    f.frame().SetActivePane(from);
    QTRY_VERIFY(from->hasFocus());

    if (key)
        QTest::keyClick(from, Qt::Key(key), modifiers);
    else
        to->setFocus(Qt::OtherFocusReason);

    QTRY_VERIFY(to->hasFocus());
    QCOMPARE(f.frame().activePane(), to);
    // The commands follow: the node commands act only in the tree, paste only in the
    // editor.
    QCOMPARE(f.enabled(ID_NODE_SET), fromTree ? false : true);
    QCOMPARE(f.enabled(ID_EDIT_PASTE), fromTree ? true : false);
    const QString note = f.editor().toPlainText();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.editor().toPlainText(), fromTree ? note + QStringLiteral("pasted") : note);
}

void PaneFocusTest::contextMenuItemsShowTheirPrompts()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    QVERIFY(f.start({QStringLiteral("small.nid")}));
    FrameStatusBar* status = f.frame().frameStatusBar();
    QMenu* menu = f.tree().contextMenu();
    menu->popup(f.tree().viewport()->mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(menu->isVisible());

    // As in the main menu: the prompt of the highlighted item, none for an item without.
    menu->setActiveAction(Item(menu, ID_NODE_SET));
    QCOMPARE(status->message(), QStringLiteral("为没有文件的节点设置新文件"));
    menu->setActiveAction(Item(menu, ID_NODE_DELETE));
    QCOMPARE(status->message(), QStringLiteral("删除当前节点"));
    menu->setActiveAction(Item(menu, ID_NODE_NEW));
    QCOMPARE(status->message(), CommandPrompt(ID_NODE_NEW));
    menu->hide();
    QTRY_COMPARE(status->message(), QStringLiteral("就绪"));
}

QTEST_MAIN(PaneFocusTest)
#include "PaneFocusTest.moc"
