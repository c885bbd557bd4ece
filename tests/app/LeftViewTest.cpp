// The tree pane: the tree built from the list, the selection road, the context menu.
#include "Resource.h"
#include "TreePaneFixture.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace {

// Checks the save question in full, with its owner. As in any helper, a failed comparison ends
// only the helper and not the calling test.
void ExpectQuestion(const PromptMessage& box, const QWidget* owner)
{
    QCOMPARE(box.text, QStringLiteral("节点文件已经改变，是否保存？"));
    QCOMPARE(box.caption, QStringLiteral("保存文件"));
    QCOMPARE(box.buttons, PromptButtons::YesNo);
    QCOMPARE(box.icon, PromptIcon::None);
    QCOMPARE(box.owner, owner);
}

} // namespace

// The fixture builds the pane from rows of parent path and name, then clicks, edits and scripted
// answers drive it. The tests keep two states apart: the current node of the document, whose note
// the editor shows, and the selected item of the tree. Building the tree sets the first without
// the second, a click moves both, and a failed save must leave both where they were.
class LeftViewTest : public QObject {
    Q_OBJECT

private slots:
    void initialUpdateBuildsTheTree_data();
    void initialUpdateBuildsTheTree();
    void rebuildingDropsTheSelectionWithoutAQuestion();

    void clickingAnotherNodeAfterAnEdit_data();
    void clickingAnotherNodeAfterAnEdit();
    void clickingWithoutAnEditAsksNothing();
    void aFailedSaveKeepsTheEditsAndTheNode();
    void anItemAddedAfterTheBuildFindsItsNode();

    void rightClickOpensTheMenuWithoutSelecting();
    void keyboardRequestOpensTheMenuByTheCorner_data();
    void keyboardRequestOpensTheMenuByTheCorner();
    void menuItemsGoToTheFrameAsCommands();
    void thePaneHandlesTheNodeCommands();
};

void LeftViewTest::initialUpdateBuildsTheTree_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("current");

    // The first node is current as soon as the tree is built, before any click.
    QTest::newRow("nominal: nesting three deep, the first node current")
        << Rows{{"", "A"}, {"/A", "B"}, {"/A/B", "C"}, {"", "Z"}} << "A\n  B\n    C\nZ\n"
        << "A";
    // B2 stays ahead of B1, so the pane keeps the order of the list and does not sort by name.
    QTest::newRow("nominal: siblings in list order")
        << Rows{{"", "A"}, {"/A", "B2"}, {"/A", "B1"}} << "A\n  B2\n  B1\n"
        << "A";
    // The stored name is four bytes and the tree shows two characters, so names are decoded for
    // display while the node keeps its bytes.
    QTest::newRow("nominal: a Chinese name") << Rows{{"", "\xBD\xDA\xB5\xE3"}} << "节点\n"
                                             << "\xBD\xDA\xB5\xE3";
    // Parents are looked up among the items made so far. When B is reached A has no item yet, and
    // B is not tried again once A gets one.
    QTest::newRow("robustness: a node before its parent is an orphan")
        << Rows{{"/A", "B"}, {"", "A"}} << "A\n"
        << "A";
    // O2 has no parent in the list. The current node becomes P3, the one after it, and not P1,
    // although P1 is first and has an item.
    QTest::newRow("robustness: the node after an orphan becomes current")
        << Rows{{"", "P1"}, {"/X", "O2"}, {"/P1", "P3"}, {"", "P4"}} << "P1\n  P3\nP4\n"
        << "P3";
    // X is in the list but got no item, so Y has nothing to hang from either, and no node is left
    // to become current.
    QTest::newRow("robustness: the child of an orphan is an orphan")
        << Rows{{"/Q", "X"}, {"/Q/X", "Y"}} << ""
        << "<none>";
    // Both A nodes answer to the path /A. B goes under the first, and the second stays in the tree
    // without children.
    QTest::newRow("robustness: duplicate paths take the first")
        << Rows{{"", "A"}, {"", "A"}, {"/A", "B"}} << "A\n  B\nA\n"
        << "A";
    QTest::newRow("boundary: an empty list") << Rows{} << ""
                                             << "<none>";
}

void LeftViewTest::initialUpdateBuildsTheTree()
{
    QFETCH(Rows, rows);
    QFETCH(QString, shown);
    QFETCH(QString, current);

    TreePaneFixture f(rows);

    QCOMPARE(f.shownTree(), shown);
    QCOMPARE(QString::fromStdString(f.currentName()), current);
    // A current node does not imply a selected item: after the build nothing is selected, whatever
    // the row expects as current.
    QCOMPARE(f.selectedName(), std::string("<none>"));
    QVERIFY(f.prompts().messages().empty());
    QVERIFY(f.pane().rootIsDecorated());
}

// Rebuilding removes the selected item while an edit is pending. That must not pass for the user
// leaving the node, which would bring up the save question.
void LeftViewTest::rebuildingDropsTheSelectionWithoutAQuestion()
{
    TreePaneFixture f({{"", "A"}, {"/A", "B"}});
    f.click("B");
    f.edit("more");
    // The spies are attached after the fixture has built its tree, so they count the rebuild
    // alone.
    QSignalSpy resets(&f.pane().GetTreeCtrl(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&f.pane().GetTreeCtrl(), &QAbstractItemModel::rowsInserted);

    f.pane().OnInitialUpdate();

    QVERIFY(f.prompts().messages().empty());
    QCOMPARE(f.selectedName(), std::string("<none>"));
    QCOMPARE(f.shownTree(), QStringLiteral("A\n  B\n"));
    // The model is refilled inside a single reset. Row insertions would reach the view one by one.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
}

void LeftViewTest::clickingAnotherNodeAfterAnEdit_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<QString>("savedNote");

    QTest::newRow("nominal: Yes saves into the note that was shown")
        << PromptAnswer::Yes << "note of B, edited";
    QTest::newRow("nominal: No drops the edit") << PromptAnswer::No << "note of B";
}

// The question comes up during the click, so its answer is queued beforehand. Yes must write to B,
// the note that was shown, and not to C, the node being opened: the file then holds "note of B,
// edited". No leaves it as "note of B". Either way C opens unmodified.
void LeftViewTest::clickingAnotherNodeAfterAnEdit()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(QString, savedNote);

    TreePaneFixture f({{"", "A"}, {"/A", "B"}, {"/A", "C"}});
    f.click("B");
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of B"));
    f.edit(", edited");
    QVERIFY(f.doc().m_bNoteModified);
    f.prompts().answer(answer);

    f.click("C");

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    ExpectQuestion(f.prompts().messages()[0], &f.pane());
    QCOMPARE(QString::fromStdString(f.noteOnDisk("B")), savedNote);
    QCOMPARE(f.currentName(), std::string("C"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of C"));
    QVERIFY(!f.doc().m_bNoteModified);
    QVERIFY(f.prompts().allAnswersUsed());
}

void LeftViewTest::clickingWithoutAnEditAsksNothing()
{
    // The third field is set for B alone, and the editor shows its NO FILE! placeholder for that
    // node. Neither this nor loading A's text may set the modified flag, or leaving the node would
    // ask to save.
    TreePaneFixture f({{"", "A"}, {"/A", "B", true}});

    f.click("B");
    QCOMPARE(f.editor().placeholderText(), QStringLiteral("NO FILE!"));
    f.click("A");

    QVERIFY(f.prompts().messages().empty());
    QCOMPARE(f.currentName(), std::string("A"));
    QCOMPARE(f.selectedName(), std::string("A"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of A"));
    QVERIFY(!f.doc().m_bNoteModified);
}

void LeftViewTest::aFailedSaveKeepsTheEditsAndTheNode()
{
    TreePaneFixture f({{"", "A"}, {"/A", "B"}});
    f.click("B");
    f.edit(" kept");
    // The note's name is taken by a folder now: it cannot be written.
    const QString notePath = f.folder().notePath(TreePaneFixture::NoteFileOf("B"));
    // The file has to go first, because mkdir fails where a file of that name exists.
    QVERIFY(QFile::remove(notePath));
    QVERIFY(QDir().mkdir(notePath));
    // Yes accepts the save, and Ok closes the box with the Stop icon that reports its failure.
    f.prompts().answer(PromptAnswer::Yes);
    f.prompts().answer(PromptAnswer::Ok);

    f.click("A");

    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
    QCOMPARE(f.prompts().messages()[1].icon, PromptIcon::Stop);
    QCOMPARE(f.currentName(), std::string("B"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of B kept"));
    QVERIFY(f.doc().m_bNoteModified);
    // The tree shows B as the selected item again, highlight included.
    const TreeModel& tree = f.pane().GetTreeCtrl();
    QItemSelectionModel* selection = f.pane().selectionModel();
    // The highlight may return only after the click has been handled, so this check waits for it.
    QTRY_VERIFY(selection->isSelected(tree.indexOf(f.node("B")->m_hItem)));
    QVERIFY(!selection->isSelected(tree.indexOf(f.node("A")->m_hItem)));
    QCOMPARE(f.selectedName(), std::string("B"));
    // Counted again after the wait: putting the selection back on B must not ask the save question
    // a second time.
    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
}

void LeftViewTest::anItemAddedAfterTheBuildFindsItsNode()
{
    TreePaneFixture f({{"", "A"}, {"/A", "B"}});
    // As the new-node command adds one: linked after its parent, its item appended last.
    CTreeNode* a = f.node("A");
    // The list becomes A, N, B while the tree shows B before N. A click therefore has to find its
    // node through the item handle, since positions in the two no longer match.
    CTreeNode* added = f.doc().NewNode();
    added->m_strPath = "/A";
    added->m_strName = "N";
    added->m_pPrev = a;
    added->m_pNext = a->m_pNext;
    // Must come before a's own forward link changes, or N would end up as its own predecessor. B
    // follows A here, so the pointer is not null.
    a->m_pNext->m_pPrev = added;
    a->m_pNext = added;
    added->m_hParent = a->m_hItem;
    added->m_hItem = f.pane().GetTreeCtrl().InsertItem("N", a->m_hItem);

    // N is visited twice with B between, so that every click is a real change of node, to and from
    // the added one.
    for (const char* name : {"N", "B", "N", "A"}) {
        f.click(name);
        QCOMPARE(f.currentName(), std::string(name));
    }
    QCOMPARE(f.shownTree(), QStringLiteral("A\n  B\n  N\n"));
}

void LeftViewTest::rightClickOpensTheMenuWithoutSelecting()
{
    TreePaneFixture f({{"", "A"}, {"/A", "B"}, {"/A", "C"}});
    f.click("B");
    // A right click has to activate the pane even though it selects nothing.
    QSignalSpy activations(&f.pane(), &CLeftView::activated);

    f.rightClick("C");

    QMenu* menu = f.pane().contextMenu();
    // The menu opens after the event that asks for it, so the test waits. Its position is read
    // while it is still open, and it is hidden before the test goes on.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), f.pane().viewport()->mapToGlobal(f.centreOf("C")));
    menu->hide();
    QCOMPARE(f.selectedName(), std::string("B"));
    QCOMPARE(f.currentName(), std::string("B"));
    QVERIFY(activations.count() >= 1);
    QVERIFY(f.prompts().messages().empty());
}

void LeftViewTest::keyboardRequestOpensTheMenuByTheCorner_data()
{
    QTest::addColumn<bool>("shiftF10");
    QTest::newRow("nominal: the Menu key") << false;
    QTest::newRow("nominal: Shift+F10") << true;
}

void LeftViewTest::keyboardRequestOpensTheMenuByTheCorner()
{
    QFETCH(bool, shiftF10);
    TreePaneFixture f({{"", "A"}, {"/A", "B"}});
    f.click("B");

    if (shiftF10) {
        QTest::keyClick(&f.pane(), Qt::Key_F10, Qt::ShiftModifier);
    } else {
        // What the window system sends for the Menu key: a point of no meaning.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint(-1, -1));
        QCoreApplication::sendEvent(&f.pane(), &request);
    }

    QMenu* menu = f.pane().contextMenu();
    QTRY_VERIFY(menu->isVisible());
    // The menu opens near the corner of the viewport, not at the selected item B and not at the
    // point carried by the event.
    QCOMPARE(menu->pos(), f.pane().viewport()->mapToGlobal(QPoint(5, 5)));
    menu->hide();
    QCOMPARE(f.selectedName(), std::string("B"));
}

void LeftViewTest::menuItemsGoToTheFrameAsCommands()
{
    TreePaneFixture f(Rows{{"", "A"}});
    QSignalSpy chosen(&f.pane(), &CLeftView::commandChosen);
    const QList<QAction*> actions = f.pane().contextMenu()->actions();

    // The three node commands first; the commands that reshape the tree follow them.
    QCOMPARE(actions.size(), 10);
    QVERIFY(actions[3]->isSeparator());
    const QStringList texts{QStringLiteral("新建节点"), QStringLiteral("设置节点"),
                            QStringLiteral("删除节点")};
    const QList<int> ids{ID_NODE_NEW, ID_NODE_SET, ID_NODE_DELETE};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(actions[i]->text(), texts[i]);
        QCOMPARE(actions[i]->objectName(), QString::fromLatin1(SymbolOfId(ids[i])));
        actions[i]->trigger();
        // The count grows by exactly one for each trigger, so every choice emits one signal, whose
        // first argument is the command id.
        QCOMPARE(chosen.count(), i + 1);
        QCOMPARE(chosen.at(i).at(0).toInt(), ids[i]);
    }
    // A is a top-level node, so running the delete command here would have put up a refusal box.
    // No box means the pane only passed the choice on.
    QVERIFY2(f.prompts().messages().empty(), "choosing only reports the command");
}

// The pane claims the three node commands but not saving, so that one has to be handled elsewhere.
void LeftViewTest::thePaneHandlesTheNodeCommands()
{
    TreePaneFixture f(Rows{{"", "A"}});
    for (int id : {ID_NODE_NEW, ID_NODE_SET, ID_NODE_DELETE})
        QVERIFY(f.pane().handlesCommand(id));
    QVERIFY(!f.pane().handlesCommand(ID_NODE_SAVE));
}

QTEST_MAIN(LeftViewTest)
#include "LeftViewTest.moc"
