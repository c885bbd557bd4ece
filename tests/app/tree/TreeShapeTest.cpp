// The tree pane's commands that reshape the tree: the key commands and their enabling,
// dragging and dropping, refusals with their boxes, and what each leaves in a stored index.
#include "Resource.h"
#include "app/NodeCommandScripts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

namespace {

// QCOMPARE returns only from the function it stands in, so a mismatch here is recorded as a
// failure but the calling test goes on. The owner is checked too: the box must belong to the tree
// pane that was told to move the node.
void ExpectMoveRefused(const PromptMessage& box, const QString& text, const QWidget* pane)
{
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, QStringLiteral("移动失败"));
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QCOMPARE(box.icon, PromptIcon::None);
    QCOMPARE(box.owner, pane);
}

// The tree shown now, and again once the index is stored and read back.
void ExpectShownAndReadBack(TreePaneFixture& f, const QString& shown)
{
    // Compared before storing as well, so that a wrong move is told apart from a right move that
    // the index stores or reads back wrongly.
    QCOMPARE(f.shownTree(), shown);
    StoreAndReopen(f);
    QCOMPARE(f.shownTree(), shown);
}

// The data a drag of the node's item carries, as the view asks the model for it.
std::unique_ptr<QMimeData> DragOf(TreePaneFixture& f, const std::string& name)
{
    TreeModel& model = f.pane().GetTreeCtrl();
    // mimeData gives a new object that the caller owns, hence the unique_ptr. The node is found by
    // name, so the name has to be unique in the rows; a test with twins builds its data from the
    // items instead.
    return std::unique_ptr<QMimeData>(model.mimeData({model.indexOf(f.node(name)->m_hItem)}));
}

QModelIndex IndexOf(TreePaneFixture& f, const std::string& name)
{
    // An invalid index stands for the root in Qt's models, so the empty name means the top level
    // as a drop target.
    return name.empty() ? QModelIndex() : f.pane().GetTreeCtrl().indexOf(f.node(name)->m_hItem);
}

// B, C and D are a first, a middle and a last sibling, so each limit of moving up or down has a
// node to show it. B and C have a child each, which shows that a subtree moves as a whole.
const Rows kRows = {{"", "A"},      {"/A", "B"}, {"/A/B", "b1"}, {"/A", "C"},
                    {"/A/C", "c1"}, {"/A", "D"}, {"", "Z"}};
const QString kShown = "A\n  B\n    b1\n  C\n    c1\n  D\nZ\n";
const QString kSameName = QStringLiteral("那里已经有同名的节点，节点不能移到那里！");

} // namespace

class TreeShapeTest : public QObject {
    Q_OBJECT

private slots:
    void keyCommands_data();
    void keyCommands();
    void keysGiveTheCommands();
    void refusedMovesTellWhy_data();
    void refusedMovesTellWhy();
    void dropsOnAndBetweenNodes_data();
    void dropsOnAndBetweenNodes();
    void noDropIntoTheOwnSubtree();
    void aDropThroughTheView();
    void aRefusedDropIsToldAfterTheDrop();
    void contextMenuOffersTheNewCommands();
};

// Each row gives the whole tree expected afterwards, so a node put in the wrong place or a child
// left behind fails the comparison.
void TreeShapeTest::keyCommands_data()
{
    QTest::addColumn<std::string>("current");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("shown"); // empty: the command is disabled

    QTest::newRow("nominal: up") << std::string("C") << ID_NODE_MOVE_UP
                                 << "A\n  C\n    c1\n  B\n    b1\n  D\nZ\n";
    QTest::newRow("nominal: down")
        << std::string("C") << ID_NODE_MOVE_DOWN << "A\n  B\n    b1\n  D\n  C\n    c1\nZ\n";
    // C goes under the sibling before it, B, and after the children B already has, so it follows
    // b1; c1 comes along one level deeper.
    QTest::newRow("nominal: demote")
        << std::string("C") << ID_NODE_DEMOTE << "A\n  B\n    b1\n    C\n      c1\n  D\nZ\n";
    // c1 lands right after its old parent C and before D, not at the end of A's children.
    QTest::newRow("nominal: promote")
        << std::string("c1") << ID_NODE_PROMOTE << "A\n  B\n    b1\n  C\n  c1\n  D\nZ\n";
    // Z passes A together with everything below A, not just the line above it.
    QTest::newRow("nominal: up among top-level nodes")
        << std::string("Z") << ID_NODE_MOVE_UP << "Z\nA\n  B\n    b1\n  C\n    c1\n  D\n";
    QTest::newRow("edge: the first sibling cannot go up")
        << std::string("B") << ID_NODE_MOVE_UP << QString();
    QTest::newRow("edge: the first sibling cannot be demoted")
        << std::string("B") << ID_NODE_DEMOTE << QString();
    QTest::newRow("edge: the last sibling cannot go down")
        << std::string("D") << ID_NODE_MOVE_DOWN << QString();
    QTest::newRow("edge: a top-level node cannot be promoted")
        << std::string("A") << ID_NODE_PROMOTE << QString();
}

void TreeShapeTest::keyCommands()
{
    QFETCH(std::string, current);
    QFETCH(int, id);
    QFETCH(QString, shown);
    TreePaneFixture f(kRows);
    f.click(current);
    QCOMPARE(f.currentName(), current);
    // Cleared after the click, so that a set flag further down can only come from the command.
    f.doc().m_bTreeModified = false;

    QCOMPARE(Enabled(f.pane(), id), !shown.isEmpty());
    // The command is run even where it is disabled: the pane itself must then leave the tree and
    // the modified flag alone, and not rely on a greyed menu item.
    f.pane().runCommand(id);
    if (shown.isEmpty()) {
        QCOMPARE(f.shownTree(), kShown);
        QVERIFY(!f.doc().m_bTreeModified);
    } else {
        // The moved node stays both current and selected, so the next key acts on the same node.
        QCOMPARE(f.currentName(), current);
        QCOMPARE(f.selectedName(), current);
        QVERIFY(f.doc().m_bTreeModified);
        ExpectShownAndReadBack(f, shown);
    }
    QVERIFY(f.prompts().messages().empty());
}

void TreeShapeTest::keysGiveTheCommands()
{
    // Alt and an arrow, as the menu items' keys; here straight to the pane's commands.
    TreePaneFixture f(kRows);
    f.click("C");
    for (const int id : {ID_NODE_MOVE_UP, ID_NODE_MOVE_DOWN, ID_NODE_DEMOTE, ID_NODE_PROMOTE})
        QVERIFY(f.pane().handlesCommand(id));
    // Each command works on C because C stays current. Demoting puts it under B after b1,
    // promoting brings it back to its place after B, and moving down takes it past D.
    f.pane().runCommand(ID_NODE_DEMOTE);
    f.pane().runCommand(ID_NODE_PROMOTE);
    f.pane().runCommand(ID_NODE_MOVE_DOWN);
    QCOMPARE(f.shownTree(), QStringLiteral("A\n  B\n    b1\n  D\n  C\n    c1\nZ\n"));
    QCOMPARE(f.selectedName(), std::string("C"));
}

void TreeShapeTest::refusedMovesTellWhy_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<std::string>("current");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");

    // The list holds A's X before B's, so that the X named is the one to move.
    QTest::newRow("a sibling of the same name in the new parent")
        << Rows{{"", "A"}, {"/A", "B"}, {"/A", "X"}, {"/A/B", "X"}} << std::string("X")
        << ID_NODE_DEMOTE << kSameName;
    // Empty: the second X, A's last child, is the one to move.
    QTest::newRow("up past a twin of the same name")
        << Rows{{"", "A"}, {"/A", "X"}, {"/A/X", "x1"}, {"/A", "X", true}} << std::string()
        << ID_NODE_MOVE_UP << kSameName;
    // The node "waiting" is stored under /A/X, where no node is. Promoting X from /A/B to /A would
    // give it just that path, and the waiting node would become its child on the next open.
    QTest::newRow("a hidden node waits for the new path")
        << Rows{{"", "A"}, {"/A/X", "waiting"}, {"/A", "B"}, {"/A/B", "X"}} << std::string("X")
        << ID_NODE_PROMOTE << QStringLiteral("有不在树中的节点用着那里的位置，节点不能移到那里！");
}

void TreeShapeTest::refusedMovesTellWhy()
{
    QFETCH(Rows, rows);
    QFETCH(std::string, current);
    QFETCH(int, id);
    QFETCH(QString, text);
    TreePaneFixture f(rows);
    // A name can't tell the twins apart, so the second X is selected by position: the last child
    // of the first top-level item.
    if (current.empty()) {
        TreeModel& tree = f.pane().GetTreeCtrl();
        const HTREEITEM top = tree.GetChildItems(nullptr).front();
        tree.Select(tree.GetChildItems(top).back());
    } else {
        f.click(current);
    }
    // Taken after the selection and before the command, so the comparisons below show what the
    // command alone did.
    const std::string stored = StoreIndex(f.doc());
    const QString shown = f.shownTree();
    f.doc().m_bTreeModified = false;
    // The answer has to be waiting before the command runs, since the box comes up within
    // runCommand.
    f.prompts().answer(PromptAnswer::Ok);

    f.pane().runCommand(id);

    // The count is checked first: with no box the test ends here, and front() is not called on an
    // empty list.
    QCOMPARE(f.prompts().messages().size(), 1u);
    ExpectMoveRefused(f.prompts().messages().front(), text, &f.pane());
    QCOMPARE(StoreIndex(f.doc()), stored);
    QCOMPARE(f.shownTree(), shown);
    QVERIFY(!f.doc().m_bTreeModified);
    // A refused move must not leave a step in the history, or Undo would be offered for something
    // that never happened.
    QVERIFY(!f.pane().history().CanUndo());
}

void TreeShapeTest::dropsOnAndBetweenNodes_data()
{
    QTest::addColumn<std::string>("dragged");
    QTest::addColumn<std::string>("target"); // empty: the top level
    QTest::addColumn<int>("row");            // -1: on the target
    QTest::addColumn<QString>("shown");

    // Row -1 means on the target itself, so B becomes the last child of c1 and takes b1 with it.
    QTest::newRow("on a node: its last child") << std::string("B") << std::string("c1") << -1
                                               << "A\n  C\n    c1\n      B\n        b1\n  D\nZ\n";
    // Row 1 below A is the gap between B, row 0, and C, row 1.
    QTest::newRow("between siblings of another parent")
        << std::string("c1") << std::string("A") << 1 << "A\n  B\n    b1\n  c1\n  C\n  D\nZ\n";
    // The row is counted with the dragged node still in place: B is 0, C is 1, D is 2, so 3 is the
    // gap after D. Once B is taken out it ends up at 2, which the drop has to allow for.
    QTest::newRow("lower among its own siblings")
        << std::string("B") << std::string("A") << 3 << "A\n  C\n    c1\n  D\n  B\n    b1\nZ\n";
    QTest::newRow("before the first top-level node")
        << std::string("D") << std::string() << 0 << "D\nA\n  B\n    b1\n  C\n    c1\nZ\n";
}

void TreeShapeTest::dropsOnAndBetweenNodes()
{
    QFETCH(std::string, dragged);
    QFETCH(std::string, target);
    QFETCH(int, row);
    QFETCH(QString, shown);
    TreePaneFixture f(kRows);
    // C is made current, though no row drags it, so that the checks after the drop show that
    // dragging another node leaves the current one alone.
    f.click("C");
    TreeModel& model = f.pane().GetTreeCtrl();
    const std::unique_ptr<QMimeData> data = DragOf(f, dragged);
    const QModelIndex parent = IndexOf(f, target);

    QVERIFY(model.canDropMimeData(data.get(), Qt::MoveAction, row, 0, parent));
    // Only a move is taken: the same data at the same place is refused as a copy.
    QVERIFY(!model.canDropMimeData(data.get(), Qt::CopyAction, row, 0, parent));
    QVERIFY(model.dropMimeData(data.get(), Qt::MoveAction, row, 0, parent));

    QCOMPARE(f.currentName(), std::string("C"));
    QCOMPARE(f.selectedName(), std::string("C"));
    QVERIFY(f.pane().history().CanUndo());
    ExpectShownAndReadBack(f, shown);
    QVERIFY(f.prompts().messages().empty());
}

void TreeShapeTest::noDropIntoTheOwnSubtree()
{
    TreePaneFixture f(kRows);
    TreeModel& model = f.pane().GetTreeCtrl();
    const std::unique_ptr<QMimeData> data = DragOf(f, "A");
    // The node itself, its child and its grandchild: dropping A on any of them would cut the
    // subtree off from the root. dropMimeData has to refuse too, without relying on
    // canDropMimeData having been asked.
    for (const char* target : {"A", "B", "b1"}) {
        QVERIFY(!model.canDropMimeData(data.get(), Qt::MoveAction, -1, 0, IndexOf(f, target)));
        QVERIFY(!model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, IndexOf(f, target)));
    }
    // Nor on the pane's empty part, nor data of another drag.
    QVERIFY(!model.canDropMimeData(data.get(), Qt::MoveAction, -1, 0, QModelIndex()));
    // Asking for Z's data begins another drag, so the data made for A is now the older one, and
    // dropping it must return false and move nothing.
    const std::unique_ptr<QMimeData> later = DragOf(f, "Z");
    QVERIFY(!model.dropMimeData(data.get(), Qt::MoveAction, 0, 0, QModelIndex()));
    QCOMPARE(f.shownTree(), kShown);
    QVERIFY(f.prompts().messages().empty());
}

void TreeShapeTest::aDropThroughTheView()
{
    TreePaneFixture f(kRows);
    const std::unique_ptr<QMimeData> data = DragOf(f, "Z");
    // The middle of D's row means on the node, not between two nodes, so Z is to become D's child.
    const QPoint at = f.centreOf("D");
    QWidget* viewport = f.pane().viewport();

    // Enter, move and drop are sent in the order Qt sends them in a real drag. sendEvent returns
    // only once the event is handled, so whether it was accepted can be read straight after each.
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);

    QVERIFY(drop.isAccepted());
    ExpectShownAndReadBack(f, "A\n  B\n    b1\n  C\n    c1\n  D\n    Z\n");
}

void TreeShapeTest::aRefusedDropIsToldAfterTheDrop()
{
    TreePaneFixture f({{"", "A"}, {"/A", "X"}, {"", "B"}, {"/B", "X"}});
    TreeModel& model = f.pane().GetTreeCtrl();
    const HTREEITEM b = model.GetChildItems(nullptr).back();
    // Both children are called X, so the one below B is reached through its parent's item, not by
    // name.
    const std::unique_ptr<QMimeData> data(
        model.mimeData({model.indexOf(model.GetChildItems(b).front())}));
    f.prompts().answer(PromptAnswer::Ok);

    QVERIFY(!model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, IndexOf(f, "A")));
    // No box yet when the drop returns; it comes from the event loop, which QTRY_COMPARE keeps
    // running until the count is 1. A modal box inside dropMimeData would hold up the drag that is
    // still ending.
    QVERIFY(f.prompts().messages().empty());
    QTRY_COMPARE(f.prompts().messages().size(), 1u);
    ExpectMoveRefused(f.prompts().messages().front(), kSameName, &f.pane());
    QCOMPARE(f.shownTree(), QStringLiteral("A\n  X\nB\n  X\n"));
}

void TreeShapeTest::contextMenuOffersTheNewCommands()
{
    TreePaneFixture f(kRows);
    f.click("B");
    QMenu* menu = f.pane().contextMenu();
    // The menu is never popped up here, so the signal is sent by hand; the enabling read below is
    // the one that holds after it.
    emit menu->aboutToShow();

    QStringList shown;
    QStringList enabled;
    for (QAction* action : menu->actions()) {
        shown << (action->isSeparator() ? QStringLiteral("|") : action->text());
        if (!action->isSeparator() && action->isEnabled())
            enabled << action->text();
    }
    QCOMPARE(shown.join(u' '),
             QStringLiteral("新建节点 设置节点 删除节点 | 上移 下移 降级 升级 | 隐藏的节点..."));
    // B is the first of its siblings.
    QCOMPARE(enabled.join(u' '),
             QStringLiteral("新建节点 设置节点 删除节点 下移 升级 隐藏的节点..."));

    QSignalSpy chosen(&f.pane(), &CLeftView::commandChosen);
    // Separators count as actions: three node commands at 0 to 2, the separator at 3, up at 4, so
    // 5 is down. It is one of the enabled ones, as trigger does nothing on a disabled action.
    menu->actions().at(5)->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.constFirst().constFirst().toInt(), ID_NODE_MOVE_DOWN);
}

QTEST_MAIN(TreeShapeTest)
#include "TreeShapeTest.moc"
