// Undo and redo of every change of the tree in the tree pane, against the state before
// and after; and the hidden-nodes dialog with its attach and remove.
#include "Resource.h"
#include "app/NodeCommandScripts.h"
#include "tree/HiddenNodesDialog.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Each value is one kind of change that has to be undone. A new one needs a case in Make and a row
// in undoAndRedo_data, or it is not tested.
enum class Change {
    NewNode,
    NewNodeWithNote,
    Rename,
    NewNote,
    Delete,
    MoveUp,
    Drop,
    Attach,
    Remove
};

// All an undo is to give back.
struct PaneState {
    std::string stored;
    QString shown;
    std::string current;
    std::string selected;
    QString editor;
    // Compares all five members, so a member added later is checked by the undo tests without
    // further work. The modified flag is left out on purpose of the comparison: undo sets it, and
    // the tests look at it separately.
    bool operator==(const PaneState&) const = default;
};

PaneState StateOf(TreePaneFixture& f)
{
    // Everything is copied out as text, so a state stays valid after the nodes and items it was
    // taken from are gone.
    return {StoreIndex(f.doc()), f.shownTree(), f.currentName(), f.selectedName(),
            f.editor().toPlainText()};
}

// Runs the hidden-nodes dialog: chooses the group and presses the button.
void AnswerHiddenNodes(ScriptedPrompts& prompts, int group, bool attach)
{
    // The group and the choice are captured by value, because the script runs only later, when the
    // pane opens the dialog and this function has long returned.
    prompts.answerDialog([group, attach](QDialog& dialog) {
        // The cast to a reference throws if some other dialog is opened, so the script can't press
        // buttons in the wrong one.
        auto& hidden = dynamic_cast<HiddenNodesDialog&>(dialog);
        hidden.setCurrentGroup(group);
        (attach ? hidden.attachButton() : hidden.removeButton())->click();
        // The buttons leave the dialog open, so the script has to close it. Rejecting does not
        // take the change back: it was made at the click.
        dialog.reject();
        return dialog.result();
    });
}

// Answers are queued before the pane is called, since the dialogs and boxes open inside the call.
// Rename and NewNote are written for C as the current node; Drop takes C by name, whichever node
// is current.
void Make(TreePaneFixture& f, Change change)
{
    ScriptedPrompts& prompts = f.prompts();
    switch (change) {
    case Change::NewNode:
        AnswerNewNode(prompts, {QStringLiteral("N"), std::nullopt, CNewNode::IdContentNone, {}});
        f.pane().OnNodeNew();
        break;
    case Change::NewNodeWithNote:
        AnswerNewNode(prompts, {QStringLiteral("N"), std::nullopt, CNewNode::IdContentNew, {}});
        f.pane().OnNodeNew();
        break;
    case Change::Rename:
        // Only the name changes. C has the child c1, whose stored path has to go from /A/C to
        // /A/C2 and back with the undo.
        AnswerNodeSet(prompts, {QStringLiteral("C2"), 0, {}});
        f.pane().OnNodeSet();
        break;
    case Change::NewNote:
        // The name stays C and only the note changes, so the tree looks the same and the
        // difference shows in the stored index and the editor.
        AnswerNodeSet(prompts, {QStringLiteral("C"), CNodeSet::IdActionNew, {}});
        prompts.answer(PromptAnswer::Yes); // give up the old note
        f.pane().OnNodeSet();
        break;
    case Change::Delete:
        prompts.answer(PromptAnswer::Yes);
        f.pane().OnNodeDelete();
        break;
    case Change::MoveUp:
        f.pane().runCommand(ID_NODE_MOVE_UP);
        break;
    case Change::Drop: {
        TreeModel& model = f.pane().GetTreeCtrl();
        const std::unique_ptr<QMimeData> data(
            model.mimeData({model.indexOf(f.node("C")->m_hItem)}));
        // Row -1 with Z as the parent means on Z, so C and c1 go below it. The result is not
        // looked at here; undoAndRedo finds out whether the state has changed.
        model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, model.indexOf(f.node("Z")->m_hItem));
        break;
    }
    case Change::Attach:
        // Group 0 is the one waiting at /A/gone, the only group in kRows: o1 with o2 below it.
        AnswerHiddenNodes(prompts, 0, true);
        f.pane().OnNodeHidden();
        break;
    case Change::Remove:
        AnswerHiddenNodes(prompts, 0, false);
        // The button asks before it removes anything, so besides the dialog's script a Yes has to
        // be ready for the box that comes up during the click.
        prompts.answer(PromptAnswer::Yes);
        f.pane().OnNodeHidden();
        break;
    }
}

// A: B, C (c1), D; Z; and two nodes left behind by a deleted /A/gone.
const Rows kRows = {{"", "A"},   {"/A", "B"},       {"/A", "C"},          {"/A/C", "c1"},
                    {"/A", "D"}, {"/A/gone", "o1"}, {"/A/gone/o1", "o2"}, {"", "Z"}};

} // namespace

// Lets a Change be a column of test data. The macro has to stand at global scope, outside the
// unnamed namespace that holds the type.
Q_DECLARE_METATYPE(Change)

class TreeUndoTest : public QObject {
    Q_OBJECT

private slots:
    void undoAndRedo_data();
    void undoAndRedo();
    void undoOffersToSaveTheEditedNote_data();
    void undoOffersToSaveTheEditedNote();
    void aNewDocumentForgetsTheChanges();
    void nodesTakenOutGoWithTheList_data();
    void nodesTakenOutGoWithTheList();
    void theDialogListsTheHiddenNodes();
    void anAttachedGroupStaysAfterReopening();
    void removingAsksFirst_data();
    void removingAsksFirst();
    void anAttachIsRefusedWhereANameIsTaken();
    void undoingAnAttachWithTheCurrentNodeInTheGroup_data();
    void undoingAnAttachWithTheCurrentNodeInTheGroup();
};

void TreeUndoTest::undoAndRedo_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("new node") << Change::NewNode;
    QTest::newRow("new node with a new note") << Change::NewNodeWithNote;
    QTest::newRow("rename with a child") << Change::Rename;
    QTest::newRow("a new note for the node") << Change::NewNote;
    QTest::newRow("delete with a child") << Change::Delete;
    QTest::newRow("move up") << Change::MoveUp;
    QTest::newRow("drop") << Change::Drop;
    QTest::newRow("attach hidden nodes") << Change::Attach;
    QTest::newRow("remove hidden nodes") << Change::Remove;
}

void TreeUndoTest::undoAndRedo()
{
    QFETCH(Change, change);
    TreePaneFixture f(kRows);
    f.click("C");
    const PaneState before = StateOf(f);
    // Selecting a node is not a change, so the click has put nothing in the history.
    QVERIFY(!Enabled(f.pane(), ID_EDIT_UNDO));

    Make(f, change);
    const PaneState after = StateOf(f);
    // A change that did nothing would let the comparisons with before and after pass without
    // proving anything.
    QVERIFY(after != before);
    QVERIFY(Enabled(f.pane(), ID_EDIT_UNDO));
    QVERIFY(!Enabled(f.pane(), ID_EDIT_REDO));
    // Delete, NewNote and Remove have raised a box by now, so the count to keep is not always 0.
    const std::size_t boxes = f.prompts().messages().size();

    // The second round undoes what the redo has made, not the first change itself, and so finds a
    // redo that looks right but can't be undone again.
    for (int round = 0; round < 2; ++round) {
        // Cleared before each step, so that undo and redo each have to set it themselves: both
        // make the tree differ from what was last stored.
        f.doc().m_bTreeModified = false;
        f.pane().runCommand(ID_EDIT_UNDO);
        QCOMPARE(StateOf(f), before);
        QVERIFY(f.doc().m_bTreeModified);
        // The whole change is one step: after a single undo nothing is left, even where several
        // nodes were touched, as in a delete with a child.
        QVERIFY(!Enabled(f.pane(), ID_EDIT_UNDO));
        QVERIFY(Enabled(f.pane(), ID_EDIT_REDO));

        f.doc().m_bTreeModified = false;
        f.pane().runCommand(ID_EDIT_REDO);
        QCOMPARE(StateOf(f), after);
        QVERIFY(f.doc().m_bTreeModified);
    }
    // Undo asks nothing here, and never takes a note file away.
    QCOMPARE(f.prompts().messages().size(), boxes);
    // The loop ends with a redo, so one more undo is needed to look at the files in the undone
    // state.
    f.pane().runCommand(ID_EDIT_UNDO);
    if (change == Change::NewNodeWithNote || change == Change::NewNote)
        QCOMPARE(f.folder().readNote(kFirstFreeNote), std::string());
    // C's note file is the same after every change, also where C was deleted or given a new note.
    QCOMPARE(f.noteOnDisk("C"), std::string("note of C"));
    QVERIFY(f.prompts().allAnswersUsed());
}

void TreeUndoTest::undoOffersToSaveTheEditedNote_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<std::string>("saved");
    QTest::newRow("yes: saved into the node it belongs to")
        << PromptAnswer::Yes << std::string("note of C, edited");
    QTest::newRow("no: the edits are dropped") << PromptAnswer::No << std::string("note of C");
}

void TreeUndoTest::undoOffersToSaveTheEditedNote()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(std::string, saved);
    TreePaneFixture f(kRows);
    f.click("B");
    // B is deleted, and the next sibling takes its place as the current node.
    Make(f, Change::Delete); // C becomes current
    QCOMPARE(f.currentName(), std::string("C"));
    f.edit(QStringLiteral(", edited"));
    // Drops the box that confirmed the delete, so that the count below is of the boxes the undo
    // raises. It has to come before the answer for the undo is queued.
    f.prompts().clear();
    f.prompts().answer(answer);

    // Undoing the delete makes B current again, so C's note leaves the editor and its edits have
    // to be saved or dropped first.
    f.pane().runCommand(ID_EDIT_UNDO);

    QCOMPARE(f.prompts().messages().size(), 1u);
    const PromptMessage& box = f.prompts().messages().front();
    QCOMPARE(box.text, QStringLiteral("节点文件已经改变，是否保存？"));
    QCOMPARE(box.caption, QStringLiteral("保存文件"));
    QCOMPARE(box.buttons, PromptButtons::YesNo);
    QCOMPARE(box.icon, PromptIcon::None);
    QCOMPARE(box.owner, &f.pane());
    // The edits go by the node they were typed for: C's file is the one checked, though B is
    // current by now.
    QCOMPARE(f.noteOnDisk("C"), saved);
    QCOMPARE(f.currentName(), std::string("B"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of B"));
    // Clear after either answer: the editor now holds B's note as it is on disk, so nothing may be
    // offered for saving again.
    QVERIFY(!f.doc().m_bNoteModified);
}

void TreeUndoTest::aNewDocumentForgetsTheChanges()
{
    TreePaneFixture f(kRows);
    f.click("C");
    Make(f, Change::MoveUp);
    QVERIFY(Enabled(f.pane(), ID_EDIT_UNDO));
    // The steps in the history belong to nodes of the old list; kept across an open they would be
    // applied to a list that does not have them.
    StoreAndReopen(f);
    QVERIFY(!Enabled(f.pane(), ID_EDIT_UNDO));
    QVERIFY(!Enabled(f.pane(), ID_EDIT_REDO));
}

void TreeUndoTest::nodesTakenOutGoWithTheList_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("open");
    // The three changes leave different nodes out of the list: C with c1 after the redone delete,
    // N after the undone new node, o1 and o2 after the redone removal. Each is tried with New and
    // with Open.
    for (const bool open : {false, true}) {
        const char* replaced = open ? "open" : "new";
        QTest::addRow("redo of a delete, %s", replaced) << Change::Delete << open;
        QTest::addRow("undo of a new node, %s", replaced) << Change::NewNode << open;
        QTest::addRow("removal of hidden nodes, %s", replaced) << Change::Remove << open;
    }
}

// Nodes out of the list while the history still names them, then New or Open as the
// program does them: nothing of the old list is touched again, and the new list's own
// changes are undone as ever.
void TreeUndoTest::nodesTakenOutGoWithTheList()
{
    QFETCH(Change, change);
    QFETCH(bool, open);
    TreePaneFixture f(kRows);
    f.click("C");
    Make(f, change);
    f.pane().runCommand(ID_EDIT_UNDO);
    // The new node is out of the list once its creation is undone. The other two changes take
    // nodes out themselves, so they have to be done again.
    if (change != Change::NewNode)
        f.pane().runCommand(ID_EDIT_REDO);
    const std::string stored = StoreIndex(f.doc());

    // The order matters: the pane lets go of the old document while its nodes still exist, then
    // the list is replaced, and only then do the pane and the editor build themselves from the new
    // one.
    f.pane().ForgetDocument();
    if (open)
        LoadIndex(f.doc(), stored);
    else
        f.doc().OnNewDocument();
    f.pane().OnInitialUpdate();
    f.editor().OnInitialUpdate();
    // Everything is opened, so that the tree text taken below covers all the nodes in the tree.
    f.pane().expandAll();
    QVERIFY(!Enabled(f.pane(), ID_EDIT_UNDO));
    QVERIFY(!Enabled(f.pane(), ID_EDIT_REDO));
    const QString shown = f.shownTree();
    // The index opened again gives the same text as before; after New there is no node, so nothing
    // is stored.
    QCOMPARE(StoreIndex(f.doc()), open ? stored : std::string());

    Make(f, Change::NewNode);
    // No other name in the rows has a capital N, so finding the letter is enough to know that the
    // new node is shown.
    QVERIFY(f.shownTree().contains(u'N'));
    f.pane().runCommand(ID_EDIT_UNDO);
    QCOMPARE(f.shownTree(), shown);
    f.pane().runCommand(ID_EDIT_REDO);
    QVERIFY(f.shownTree().contains(u'N'));
    QVERIFY(f.prompts().allAnswersUsed());
}

void TreeUndoTest::theDialogListsTheHiddenNodes()
{
    TreePaneFixture f({{"", "A"}, {"/A/gone", "o1"}, {"/A/gone/o1", "o2", true}, {"/x", "lost"}});
    f.click("A");
    // The script only collects what it sees; the comparison waits until the command has returned,
    // when the whole list can be checked at once.
    QStringList seen;
    f.prompts().answerDialog([&seen](QDialog& dialog) {
        auto& hidden = dynamic_cast<HiddenNodesDialog&>(dialog);
        seen << dialog.windowTitle() << hidden.summary()->text();
        QTreeWidget* list = hidden.list();
        for (int group = 0; group < list->topLevelItemCount(); ++group) {
            QTreeWidgetItem* top = list->topLevelItem(group);
            seen << top->text(0) + u'|' + top->text(1);
            // Follows only the first child at each level. That is enough here, as both groups are
            // single chains, o1 with o2 below it and lost alone; a second sibling would not be
            // listed.
            for (QTreeWidgetItem* row = top->child(0); row;
                 row = row->childCount() ? row->child(0) : nullptr)
                seen << row->text(0) + u'|' + row->text(1) + u'|' + row->text(2);
        }
        // Read before anything is chosen, so this is how the dialog opens: the first group is
        // current and both buttons can be pressed. A bool comes out as 0 or 1.
        seen << QString::number(hidden.currentGroup())
             << QString::number(hidden.attachButton()->isEnabled())
             << QString::number(hidden.removeButton()->isEnabled());
        dialog.reject();
        return dialog.result();
    });

    f.pane().runCommand(ID_NODE_HIDDEN);

    // The 3 in the summary is the two nodes waiting at /A/gone and the one at /x. o2 was made
    // without a note, so its file and its text are both empty.
    QCOMPARE(seen, (QStringList{
                       QStringLiteral("隐藏的节点"),
                       QStringLiteral("这 3 个节点在索引中，但不在树中：它们等着的位置上没有节点。"
                                      "可以把一组节点挂到当前节点下，或者从索引中移除。"),
                       QStringLiteral("位置：/A/gone|2 个节点"),
                       QStringLiteral("o1|NoteDAT/o1.dat|note of o1"),
                       QStringLiteral("o2||"),
                       QStringLiteral("位置：/x|1 个节点"),
                       QStringLiteral("lost|NoteDAT/lost.dat|note of lost"),
                       QStringLiteral("0"),
                       QStringLiteral("1"),
                       QStringLiteral("1"),
                   }));
}

void TreeUndoTest::anAttachedGroupStaysAfterReopening()
{
    TreePaneFixture f(kRows);
    f.click("D");
    // Starts at -1, a count no list can have, so a dialog that never opened is not taken for an
    // emptied one.
    int groupsLeft = -1;
    f.prompts().answerDialog([&groupsLeft](QDialog& dialog) {
        auto& hidden = dynamic_cast<HiddenNodesDialog&>(dialog);
        hidden.attachButton()->click();
        // Read while the dialog is still open: the list has to lose the group as soon as it is
        // attached, not when the dialog is opened again.
        groupsLeft = hidden.list()->topLevelItemCount();
        dialog.reject();
        return dialog.result();
    });

    f.pane().runCommand(ID_NODE_HIDDEN);

    QCOMPARE(groupsLeft, 0);
    // Only o1 was waiting directly at /A/gone, so it becomes D's child and o2 stays below it.
    // Their stored paths have to change to /A/D and /A/D/o1, which the reopening below proves.
    const QString shown = "A\n  B\n  C\n    c1\n  D\n    o1\n      o2\nZ\n";
    QCOMPARE(f.shownTree(), shown);
    QCOMPARE(f.currentName(), std::string("D"));
    QVERIFY(f.doc().m_bTreeModified);
    StoreAndReopen(f);
    QCOMPARE(f.shownTree(), shown);
    QVERIFY(f.prompts().messages().empty());
}

void TreeUndoTest::removingAsksFirst_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    // The names of the whole list, hidden nodes included, which the tree's text would not show.
    QTest::addColumn<std::vector<std::string>>("list");
    QTest::newRow("yes") << PromptAnswer::Yes
                         << std::vector<std::string>{"A", "B", "C", "c1", "D", "Z"};
    QTest::newRow("no") << PromptAnswer::No
                        << std::vector<std::string>{"A", "B", "C", "c1", "D", "o1", "o2", "Z"};
}

void TreeUndoTest::removingAsksFirst()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(std::vector<std::string>, list);
    TreePaneFixture f(kRows);
    // Kept only to compare addresses after the dialog has closed; it must not be dereferenced
    // then.
    QWidget* owner = nullptr;
    f.prompts().answerDialog([&owner](QDialog& dialog) {
        owner = &dialog;
        dynamic_cast<HiddenNodesDialog&>(dialog).removeButton()->click();
        dialog.reject();
        return dialog.result();
    });
    f.prompts().answer(answer);

    f.pane().runCommand(ID_NODE_HIDDEN);

    QCOMPARE(f.prompts().messages().size(), 1u);
    const PromptMessage& box = f.prompts().messages().front();
    QCOMPARE(box.text,
             QStringLiteral("要把这组 2 个节点从索引中移除吗？它们的笔记文件仍留在磁盘上。"));
    QCOMPARE(box.caption, QStringLiteral("移除节点"));
    QCOMPARE(box.buttons, PromptButtons::YesNo);
    QCOMPARE(box.icon, PromptIcon::None);
    // The question belongs to the dialog, not to the pane behind it, so it comes up in front of
    // the dialog that is still open.
    QCOMPARE(box.owner, owner);
    QCOMPARE(f.listNames(), list);
    // Holds for both answers: removing takes nodes out of the index and leaves their files.
    QCOMPARE(f.noteOnDisk("o1"), std::string("note of o1"));
    StoreAndReopen(f);
    QCOMPARE(f.listNames(), list);
}

void TreeUndoTest::anAttachIsRefusedWhereANameIsTaken()
{
    // The hidden X would go to /A/B, where B already has a child X, and two nodes would share the
    // path /A/B/X.
    TreePaneFixture f({{"", "A"}, {"/A/gone", "X"}, {"/A", "B"}, {"/A/B", "X"}});
    f.click("B");
    QWidget* owner = nullptr;
    f.prompts().answerDialog([&owner](QDialog& dialog) {
        owner = &dialog;
        dynamic_cast<HiddenNodesDialog&>(dialog).attachButton()->click();
        dialog.reject();
        return dialog.result();
    });
    f.prompts().answer(PromptAnswer::Ok);
    const std::string stored = StoreIndex(f.doc());

    f.pane().runCommand(ID_NODE_HIDDEN);

    QCOMPARE(f.prompts().messages().size(), 1u);
    const PromptMessage& box = f.prompts().messages().front();
    QCOMPARE(box.text, QStringLiteral("当前节点下已经有同名的节点，这组节点不能挂到那里！"));
    QCOMPARE(box.caption, QStringLiteral("挂接失败"));
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QCOMPARE(box.icon, PromptIcon::None);
    QCOMPARE(box.owner, owner);
    // The refusal comes before anything is changed: the index is the same to the byte, and there
    // is no step to undo.
    QCOMPARE(StoreIndex(f.doc()), stored);
    QVERIFY(!f.pane().history().CanUndo());
}

void TreeUndoTest::undoingAnAttachWithTheCurrentNodeInTheGroup_data()
{
    QTest::addColumn<std::string>("inside");
    QTest::newRow("the first node of the group, its siblings all going too") << std::string("o1");
    QTest::newRow("a node below one of the group") << std::string("p1");
    QTest::newRow("the last node of the group") << std::string("o3");
}

// The group's items go at once: the selection goes straight to the node that was current
// before the attach, not from one of them to the next.
void TreeUndoTest::undoingAnAttachWithTheCurrentNodeInTheGroup()
{
    QFETCH(std::string, inside);
    // The group has three nodes side by side, the middle one with a child, so the current node can
    // be the first, the last or one level down when the items are taken away.
    TreePaneFixture f({{"", "A"},
                       {"/A", "B"},
                       {"/A", "D"},
                       {"/A/gone", "o1"},
                       {"/A/gone", "o2"},
                       {"/A/gone/o2", "p1"},
                       {"/A/gone", "o3"},
                       {"", "Z"}});
    f.click("D");
    const PaneState before = StateOf(f);
    AnswerHiddenNodes(f.prompts(), 0, true);
    f.pane().OnNodeHidden();
    const PaneState after = StateOf(f);
    const QString attached = "A\n  B\n  D\n    o1\n    o2\n      p1\n    o3\nZ\n";
    QCOMPARE(after.shown, attached);
    // p1 lies below o2, so everything is opened before the click that makes the chosen node
    // current.
    f.pane().expandAll();
    f.click(inside);
    QCOMPARE(f.currentName(), inside);
    // Set up after the click, so that it counts only the changes of the current item made by the
    // undo.
    QSignalSpy selectionChanges(f.pane().selectionModel(), &QItemSelectionModel::currentChanged);

    f.pane().runCommand(ID_EDIT_UNDO);

    QCOMPARE(StateOf(f), before);
    QCOMPARE(f.shownTree(), QStringLiteral("A\n  B\n  D\nZ\n"));
    QCOMPARE(f.currentName(), std::string("D"));
    QCOMPARE(f.selectedName(), std::string("D"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of D"));
    // If the items went one at a time with o1 current, the selection could pass to o2 and o3
    // before D, and each stop would count here and might load a note.
    QCOMPARE(selectionChanges.count(), 1);

    f.pane().runCommand(ID_EDIT_REDO);

    // The state after the attach was taken with D current, before the click into the group, so the
    // redo has to leave D current and not go back to the clicked node.
    QCOMPARE(StateOf(f), after);
    QCOMPARE(f.currentName(), std::string("D"));
    StoreAndReopen(f);
    QCOMPARE(f.shownTree(), attached);
    QVERIFY(f.prompts().allAnswersUsed());
}

QTEST_MAIN(TreeUndoTest)
#include "TreeUndoTest.moc"
