// The delete command of the tree pane: refusals, confirmation, orphans, the next node.
#include "Resource.h"
#include "TreePaneFixture.h"

#include <QApplication>

using Names = std::vector<std::string>;
// QTest keeps table cells in QVariant, so Names has to be a registered metatype before addColumn
// and QFETCH can use it. The macro specialises a Qt template and therefore stands outside the
// anonymous namespace.
Q_DECLARE_METATYPE(Names)

namespace {

const QString kNoCurrentNode = QStringLiteral("当前节点不存在，无法删除!");
const QString kRootNode = QStringLiteral("根节点不能删除!");
const QString kConfirm = QStringLiteral("删除后不可恢复哦，你真的要删除吗?");
const QString kSaveQuestion = QStringLiteral("节点文件已经改变，是否保存？");

// Every box the delete command shows, with its caption and buttons: no icon, the pane
// as owner.
void ExpectBoxes(const ScriptedPrompts& prompts, const QStringList& texts, const QWidget* pane)
{
    // The sizes are compared first because the loop indexes texts by the position of the box. A
    // failing QCOMPARE returns from this helper only: the test is marked failed, but its caller
    // carries on.
    QCOMPARE(prompts.messages().size(), static_cast<std::size_t>(texts.size()));
    for (std::size_t i = 0; i < prompts.messages().size(); ++i) {
        const PromptMessage& box = prompts.messages()[i];
        QCOMPARE(box.text, texts[static_cast<qsizetype>(i)]);
        QCOMPARE(box.icon, PromptIcon::None);
        QCOMPARE(box.owner, pane);
        // Caption and buttons follow from the text alone. Whatever is neither the confirmation nor
        // the save question is expected to be a refusal with a single Ok, so a new kind of box
        // needs its own branch here.
        if (box.text == kConfirm) {
            QCOMPARE(box.caption, QStringLiteral("确认删除"));
            QCOMPARE(box.buttons, PromptButtons::YesNo);
        } else if (box.text == kSaveQuestion) {
            QCOMPARE(box.caption, QStringLiteral("保存文件"));
            QCOMPARE(box.buttons, PromptButtons::YesNo);
        } else {
            QCOMPARE(box.caption, QStringLiteral("删除失败"));
            QCOMPARE(box.buttons, PromptButtons::Ok);
        }
    }
}

// Goes through the list in order and keeps the nodes that have neither an item of their own nor a
// parent item. After B is deleted from the family below, that gives C and D.
Names OrphanNames(const TreePaneFixture& f)
{
    Names names;
    for (const std::string& name : f.listNames()) {
        const CTreeNode* node = f.node(name);
        if (!node->m_hItem && !node->m_hParent)
            names.push_back(name);
    }
    return names;
}

} // namespace

// Each test builds a notebook from rows of parent path and name, makes a node current and runs the
// delete command on the pane. Answers are queued before the command, because the boxes come up
// while it runs. Afterwards the list, the tree, the current node, the selected item and the editor
// are checked separately, since a deletion can leave them disagreeing.
class LeftViewDeleteTest : public QObject {
    Q_OBJECT

private slots:
    void deleteNode_data();
    void deleteNode();
    void anEditedNoteIsOfferedForTheDeletedNode();
    void aNodeAndThenItsFormerSuccessor();
    void anOrphanLeftByADeletionIsRefused();
    void clicksAreFollowedAfterASuccessorOutsideTheTree();
    void focusEnteringTheTreeKeepsTheSuccessor_data();
    void focusEnteringTheTreeKeepsTheSuccessor();
};

void LeftViewDeleteTest::deleteNode_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("clicked"); // empty: the node the tree was built with
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<Names>("list");
    QTest::addColumn<Names>("orphans");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("treeModified");

    // The first string is the path of the parent, so C lies under B and D under C. The successor
    // is the next node in this list, not the next sibling: E follows D, and C follows B although
    // it is B's own child.
    const Rows family{{"", "A"}, {"/A", "B"}, {"/A/B", "C"}, {"/A/B/C", "D"}, {"/A", "E"}};

    // No row has the path /Q, so X gets no item and the notebook opens without a current node. The
    // empty second cell means that nothing is clicked to change that.
    QTest::newRow("refused: no current node")
        << Rows{{"/Q", "X"}} << "" << PromptAnswer::Ok << QStringList{kNoCurrentNode} << ""
        << Names{"X"} << Names{"X"} << "<none>"
        << "<none>"
        << "NO SELECT!" << false;
    QTest::newRow("refused: a top-level node")
        << family << "A" << PromptAnswer::Ok << QStringList{kRootNode}
        << "A\n  B\n    C\n      D\n  E\n"
        << Names{"A", "B", "C", "D", "E"} << Names{} << "A"
        << "A"
        << "note of A" << false;
    QTest::newRow("nominal: No leaves everything")
        << family << "C" << PromptAnswer::No << QStringList{kConfirm}
        << "A\n  B\n    C\n      D\n  E\n"
        << Names{"A", "B", "C", "D", "E"} << Names{} << "C"
        << "C"
        << "note of C" << false;
    QTest::newRow("nominal: a leaf; its successor current and selected")
        << family << "D" << PromptAnswer::Yes << QStringList{kConfirm} << "A\n  B\n    C\n  E\n"
        << Names{"A", "B", "C", "E"} << Names{} << "E"
        << "E"
        << "note of E" << true;
    // Only B leaves the list. C and D stay in it but lose their items along with B's branch. C,
    // next in the list, becomes current and its note is shown, while the tree has no item to
    // select for it.
    QTest::newRow("nominal: children become orphans; the successor outside the tree shown")
        << family << "B" << PromptAnswer::Yes << QStringList{kConfirm} << "A\n  E\n"
        << Names{"A", "C", "D", "E"} << Names{"C", "D"} << "C"
        << "<none>"
        << "note of C" << true;
    // Nothing follows B in the list and the command does not fall back to A, so the editor shows
    // the text for no selection.
    QTest::newRow("boundary: the last node of the list leaves no current node")
        << Rows{{"", "A"}, {"/A", "B"}} << "B" << PromptAnswer::Yes << QStringList{kConfirm}
        << "A\n"
        << Names{"A"} << Names{} << "<none>"
        << "<none>"
        << "NO SELECT!" << true;
}

void LeftViewDeleteTest::deleteNode()
{
    QFETCH(Rows, rows);
    QFETCH(QString, clicked);
    QFETCH(PromptAnswer, answer);
    QFETCH(QStringList, boxes);
    QFETCH(QString, shown);
    QFETCH(Names, list);
    QFETCH(Names, orphans);
    QFETCH(QString, current);
    QFETCH(QString, selected);
    QFETCH(QString, editor);
    QFETCH(bool, treeModified);

    TreePaneFixture f(rows);
    if (!clicked.isEmpty())
        f.click(clicked.toStdString());
    // One answer is enough for each row: Yes or No for the confirmation, Ok for a refusal.
    f.prompts().answer(answer);

    f.pane().runCommand(ID_NODE_DELETE);

    ExpectBoxes(f.prompts(), boxes, &f.pane());
    QCOMPARE(f.shownTree(), shown);
    QCOMPARE(f.listNames(), list);
    QCOMPARE(OrphanNames(f), orphans);
    QCOMPARE(QString::fromStdString(f.currentName()), current);
    QCOMPARE(QString::fromStdString(f.selectedName()), selected);
    QCOMPARE(f.editorShows(), editor);
    QCOMPARE(f.doc().m_bTreeModified, treeModified);
    // Loading the successor's note into the editor must not count as an edit, even where the tree
    // itself is now modified.
    QVERIFY(!f.doc().m_bNoteModified);
    // Deleting never touches a note file.
    for (const NodeRow& row : rows)
        QCOMPARE(f.noteOnDisk(row.name), "note of " + row.name);
}

// The deleted node's unsaved text is still offered for saving. The answers are used in the order
// they are queued, so the first Yes confirms the deletion and the second saves. The text goes to
// B's file, which outlives the node, and not to C's.
void LeftViewDeleteTest::anEditedNoteIsOfferedForTheDeletedNode()
{
    TreePaneFixture f({{"", "A"}, {"/A", "B"}, {"/A", "C"}});
    f.click("B");
    f.edit(", last words");
    f.prompts().answer(PromptAnswer::Yes); // delete
    f.prompts().answer(PromptAnswer::Yes); // save, asked as the selection leaves B

    f.pane().runCommand(ID_NODE_DELETE);

    ExpectBoxes(f.prompts(), {kConfirm, kSaveQuestion}, &f.pane());
    QCOMPARE(f.noteOnDisk("B"), std::string("note of B, last words"));
    QCOMPARE(f.currentName(), std::string("C"));
    QCOMPARE(f.selectedName(), std::string("C"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of C"));
    QVERIFY(!f.doc().m_bNoteModified);
}

// No click comes between the two commands, so the second must act on the node the first one made
// current. Deleting A makes B current, and deleting B makes C current.
void LeftViewDeleteTest::aNodeAndThenItsFormerSuccessor()
{
    TreePaneFixture f({{"", "R"}, {"/R", "A"}, {"/R", "B"}, {"/R", "C"}});
    f.click("A");
    f.prompts().answer(PromptAnswer::Yes);
    f.prompts().answer(PromptAnswer::Yes);

    f.pane().runCommand(ID_NODE_DELETE);
    QCOMPARE(f.currentName(), std::string("B"));
    f.pane().runCommand(ID_NODE_DELETE);

    QCOMPARE(f.listNames(), (Names{"R", "C"}));
    QCOMPARE(f.shownTree(), QStringLiteral("R\n  C\n"));
    QCOMPARE(f.currentName(), std::string("C"));
    // The names alone do not prove the backward links, so one is checked here: the node after the
    // head must point back to it.
    QCOMPARE(f.doc().m_pHead->m_pNext->m_pPrev, f.doc().m_pHead);
}

// C has lost its parent's item and is treated like a top-level node: the second command shows the
// root refusal, not the one for a missing current node, and C stays in the list.
void LeftViewDeleteTest::anOrphanLeftByADeletionIsRefused()
{
    TreePaneFixture f({{"", "A"}, {"/A", "B"}, {"/A/B", "C"}});
    f.click("B");
    f.prompts().answer(PromptAnswer::Yes);
    f.pane().runCommand(ID_NODE_DELETE);
    QCOMPARE(f.currentName(), std::string("C"));

    f.pane().runCommand(ID_NODE_DELETE);

    ExpectBoxes(f.prompts(), {kConfirm, kRootNode}, &f.pane());
    QCOMPARE(f.listNames(), (Names{"A", "C"}));
}

// With C current the tree has no selected item. Clicks on E and then on its parent A must still
// change the current node and the note.
void LeftViewDeleteTest::clicksAreFollowedAfterASuccessorOutsideTheTree()
{
    TreePaneFixture f({{"", "A"}, {"/A", "B"}, {"/A/B", "C"}, {"/A", "E"}});
    f.click("B");
    f.prompts().answer(PromptAnswer::Yes);
    f.pane().runCommand(ID_NODE_DELETE);
    QCOMPARE(f.currentName(), std::string("C"));

    f.click("E");
    QCOMPARE(f.currentName(), std::string("E"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of E"));
    f.click("A");
    QCOMPARE(f.currentName(), std::string("A"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of A"));
}

void LeftViewDeleteTest::focusEnteringTheTreeKeepsTheSuccessor_data()
{
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::newRow("nominal: Tab") << Qt::TabFocusReason;
    QTest::newRow("nominal: Shift+Tab") << Qt::BacktabFocusReason;
    QTest::newRow("nominal: F6, or a box closing") << Qt::OtherFocusReason;
    QTest::newRow("nominal: the window activated again") << Qt::ActiveWindowFocusReason;
}

// A Qt item view that receives focus without a current index makes its first item current. Here
// that would replace A1 by R, so the successor has to survive each way focus can arrive without a
// click.
void LeftViewDeleteTest::focusEnteringTheTreeKeepsTheSuccessor()
{
    QFETCH(Qt::FocusReason, reason);
    // Deleting A makes its child A1, outside the tree now, current.
    TreePaneFixture f({{"", "R"}, {"/R", "A"}, {"/R/A", "A1"}});
    // Widgets get keyboard focus only in an active window, so the test waits for activation before
    // it moves the focus.
    QApplication::setActiveWindow(&f.window());
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    f.click("A");
    // The focus must start outside the pane, otherwise the later setFocus would change nothing and
    // deliver no focus event with the reason under test.
    f.editor().setFocus();
    QTRY_VERIFY(f.editor().hasFocus());
    f.prompts().answer(PromptAnswer::Yes);
    f.pane().runCommand(ID_NODE_DELETE);
    QCOMPARE(f.currentName(), std::string("A1"));

    f.pane().setFocus(reason);
    QTRY_VERIFY(f.pane().hasFocus());
    // Lets the event loop run, so that a change of node made late would show in the checks below.
    QTest::qWait(50);

    QCOMPARE(f.currentName(), std::string("A1"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of A1"));
    QCOMPARE(f.selectedName(), std::string("<none>"));
    ExpectBoxes(f.prompts(), {kConfirm}, &f.pane());
    // The first item was not made current behind the user's back: a click on it is a
    // change that shows its note.
    f.click("R");
    QCOMPARE(f.currentName(), std::string("R"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of R"));
}

// Supplies main with a QApplication. The moc file is included after it because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(LeftViewDeleteTest)
#include "LeftViewDeleteTest.moc"
