// Undo and redo of tree changes: every kind of change undone and redone against a
// snapshot of the list, the tree and the current node; many changes in a row; and what
// the history keeps and forgets.
#include "tree/TreeHistory.h"

#include "core/HistoryNotebook.h"
#include "core/TestNames.h"
#include "tree/ListReplace.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <random>

namespace {

// A: B (b1, b2 with b2x), C; Z at the top; two orphans waiting for a deleted /A/gone.
const std::vector<NodeFields> kList = {
    {"", "A", "NoteDAT/A.dat"},
    {"/A", "B", "NoteDAT/B.dat"},
    {"/A/B", "b1", ""},
    {"/A/B", "b2", ""},
    {"/A/B/b2", "b2x", ""},
    {"/A/gone", "o1", "NoteDAT/o.dat"},
    {"/A/gone/o1", "o2", ""},
    {"/A", "C", ""},
    {"", "Z", ""},
};

// Each function must commit exactly one step, since the test undoes once and then expects nothing
// more to undo.
struct ChangeCase {
    const char* intent;
    std::function<void(Notebook&)> change;
};

void PrintTo(const ChangeCase& row, std::ostream* out)
{
    *out << row.intent;
}

class UndoRedoTest : public ::testing::TestWithParam<ChangeCase> {};

void UndoAndRedoTwice(Notebook& book, const ChangeCase& change)
{
    // Each case starts from the same current node, which is part of the snapshot. Deleting or
    // moving B therefore also tests that the current node comes back.
    book.doc.m_pCurrent = book.Named("B");
    const Snapshot before = book.Take();
    const std::string reopenedBefore = ShownAfterReopen(book.doc);

    change.change(book);
    const Snapshot after = book.Take();
    // A change that did nothing would make every later comparison hold without testing anything.
    ASSERT_NE(after, before);
    ASSERT_TRUE(book.history.CanUndo());
    const std::string reopenedAfter = ShownAfterReopen(book.doc);

    // The second round works on what the first undo and redo left behind, so a state that only
    // looks restored is found out when it is used again.
    for (int round = 0; round < 2; ++round) {
        // Cleared before each call, so that the flag found set afterwards was set by Undo or Redo
        // and not by the change.
        book.doc.m_bTreeModified = false;
        book.history.Undo(book.doc, book.tree);
        EXPECT_EQ(book.Take(), before);
        EXPECT_TRUE(book.tree.HoldsTheNodes(book.doc));
        // The snapshot compares what is in memory; this compares what the stored list would show
        // when opened again.
        EXPECT_EQ(ShownAfterReopen(book.doc), reopenedBefore);
        EXPECT_TRUE(book.doc.m_bTreeModified);
        EXPECT_FALSE(book.history.CanUndo());

        book.doc.m_bTreeModified = false;
        book.history.Redo(book.doc, book.tree);
        EXPECT_EQ(book.Take(), after);
        EXPECT_TRUE(book.tree.HoldsTheNodes(book.doc));
        EXPECT_EQ(ShownAfterReopen(book.doc), reopenedAfter);
        EXPECT_TRUE(book.doc.m_bTreeModified);
        EXPECT_FALSE(book.history.CanRedo());
    }
}

TEST_P(UndoRedoTest, GivesBackTheStatesBeforeAndAfter)
{
    Notebook book(kList);
    UndoAndRedoTwice(book, GetParam());
}

TEST_P(UndoRedoTest, GivesBackTheStatesOfALoadedList)
{
    Notebook book(kList, true);
    UndoAndRedoTwice(book, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    EveryChange, UndoRedoTest,
    ::testing::Values(
        ChangeCase{"new child", [](Notebook& b) { b.NewChild(b.Named("B"), "b3"); }},
        ChangeCase{"whole list replaced by another version",
                   [](Notebook& b) {
                       DocumentState version;
                       // Each line holds position, name and note file, parted by tabs and ended by
                       // "\r\n". This version keeps A and B, renames b1, adds New at the top and a
                       // hidden x, and lacks C, Z and the two orphans.
                       LoadIndex(version, "\tA\tNoteDAT/A.dat\r\n/A\tB\tNoteDAT/B.dat\r\n"
                                          "/A/B\tb1 renamed\t\r\n\tNew\t\r\n/gone\tx\t\r\n");
                       ReplaceList(b.doc, b.tree, b.history, version);
                       // B is current before the change and stands in the version with the same
                       // position, name and file, so it stays current although the list around it
                       // is replaced.
                       EXPECT_EQ(b.doc.m_pCurrent->m_strName, "B"); // the same node
                   }},
        ChangeCase{"rename with a subtree", [](Notebook& b) { b.Rename(b.Named("B"), "renamed"); }},
        ChangeCase{"renames of a node and of one below it as one change (a replace)",
                   [](Notebook& b) {
                       // Made before the first edit, as the state to go back to has to be taken
                       // while it still exists.
                       TreeChange change(b.doc, b.tree);
                       // Both nodes are looked up before the loop starts, so the new name "B!"
                       // does not get in the way.
                       for (CTreeNode* node : {b.Named("B"), b.Named("b2")}) {
                           // Called before each rename. b2 is already part of B's subtree and is
                           // added again after its path has changed; undo must still give back the
                           // state from before both renames.
                           change.AddShownSubtree(node);
                           RenameNode(node, node->m_strName.str() + "!");
                           b.tree.SetItemText(node->m_hItem, node->m_strName);
                       }
                       // One commit for both renames makes them a single step.
                       b.history.Commit(std::move(change));
                       // b2x has to carry both new names, although neither rename was made on it.
                       EXPECT_EQ(b.Named("b2x")->m_strPath, "/A/B!/b2!");
                   }},
        ChangeCase{"rename of an orphan", [](Notebook& b) { b.Rename(b.Named("o1"), "x"); }},
        ChangeCase{"note file replaced",
                   [](Notebook& b) { b.SetFile(b.Named("B"), "NoteDAT/AAAAAAAA.dat"); }},
        ChangeCase{"delete of a subtree, which becomes orphans",
                   [](Notebook& b) { b.Delete(b.Named("B")); }},
        ChangeCase{"delete of a leaf", [](Notebook& b) { b.Delete(b.Named("b1")); }},
        ChangeCase{"move up",
                   [](Notebook& b) { b.Move(b.Named("C"), PlaceAbove(b.tree, *b.Named("C"))); }},
        ChangeCase{"move down",
                   [](Notebook& b) { b.Move(b.Named("B"), PlaceBelow(b.tree, *b.Named("B"))); }},
        ChangeCase{
            "demote",
            [](Notebook& b) { b.Move(b.Named("C"), PlaceInPrevious(b.tree, *b.Named("C"))); }},
        ChangeCase{
            "promote",
            [](Notebook& b) { b.Move(b.Named("b2"), PlaceAfterParent(b.tree, *b.Named("b2"))); }},
        ChangeCase{"drop into another top-level node",
                   [](Notebook& b) {
                       b.Move(b.Named("B"), PlaceOfDrop(b.tree, *b.Named("B"), b.Named("Z"), -1));
                   }},
        ChangeCase{"children sorted, a subtree moving past the orphans",
                   [](Notebook& b) {
                       // The swapped comparison sorts from Z to A. The children B and C are
                       // already in ascending order, so a plain comparison would change nothing
                       // and fail the check that something changed.
                       b.Sort(b.Named("A"), [](const CTreeNode& x, const CTreeNode& y) {
                           return y.m_strName < x.m_strName;
                       });
                   }},
        ChangeCase{"attach of a hidden group",
                   [](Notebook& b) { b.Attach(FindHiddenGroups(b.doc).front(), b.Named("C")); }},
        ChangeCase{"removal of a hidden group",
                   [](Notebook& b) { b.Remove(FindHiddenGroups(b.doc).front()); }}),
    NameByIntent{});

TEST(TreeHistory, TheFirstNodeOfAnEmptyNotebook)
{
    Notebook book({});
    book.FirstNode("top");
    const Snapshot after = book.Take();
    EXPECT_EQ(after.shown, "top\n");

    book.history.Undo(book.doc, book.tree);
    // Undoing the only insertion must empty the list and also clear the current node, which would
    // otherwise point to a node outside the list.
    EXPECT_EQ(book.doc.m_pHead, nullptr);
    EXPECT_EQ(book.doc.m_pCurrent, nullptr);
    EXPECT_EQ(book.tree.Shown(), "");
    book.history.Redo(book.doc, book.tree);
    EXPECT_EQ(book.Take(), after);
    EXPECT_TRUE(book.tree.HoldsTheNodes(book.doc));
}

// A deleted node of a loaded list stays whole for its undo, while other nodes are edited
// and the list is replaced; the history lets it go last.
TEST(TreeHistory, DeletedNodesOfALoadedListOutliveTheList)
{
    Notebook book(kList, true);
    const Snapshot before = book.Take();
    // Three changes, each its own step: one takes nodes out of the loaded list, the other two edit
    // nodes that stay. The loops below therefore count to three.
    book.Delete(book.Named("B"));
    book.Rename(book.Named("C"), "C renamed");
    book.SetFile(book.Named("Z"), "NoteDAT/Z.dat");
    const Snapshot after = book.Take();

    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i)
            book.history.Undo(book.doc, book.tree);
        EXPECT_EQ(book.Take(), before);
        for (int i = 0; i < 3; ++i)
            book.history.Redo(book.doc, book.tree);
        EXPECT_EQ(book.Take(), after);
    }
    // All three are undone and only the first is redone, so the history holds the deletion as done
    // and the two edits as still to redo when the list is replaced.
    book.history.Undo(book.doc, book.tree);
    book.history.Undo(book.doc, book.tree);
    book.history.Undo(book.doc, book.tree);
    EXPECT_EQ(book.Take(), before);
    book.history.Redo(book.doc, book.tree);

    // Another notebook while the history holds B and its subtree out of the list.
    LoadIndex(book.doc, Notebook::IndexBytes({{"", "other", ""}}));
    book.tree.Build(book.doc);
    EXPECT_EQ(book.tree.Shown(), "other\n");
    // The list that B came from is gone by now, so letting the history's nodes go must not depend
    // on it.
    book.history.Clear();
    EXPECT_FALSE(book.history.CanUndo());
    EXPECT_FALSE(book.history.CanRedo());
}

TEST(TreeHistory, AHistoryMayOutliveItsDocument)
{
    // Declared outside the block, so it is still there when the document and the tree are
    // destroyed at the end of it.
    TreeHistory history;
    {
        DocumentState doc;
        LoadIndex(doc, Notebook::IndexBytes(kList));
        FakeEditableTree tree;
        tree.Build(doc);
        // The second node of the list, which is B.
        CTreeNode* b = doc.m_pHead->m_pNext;
        TreeChange change(doc, tree);
        // The subtree is handed over before DeleteNode takes it out; the commit follows once the
        // deletion is complete.
        change.AddShownSubtree(b);
        // DeleteNode works on the list and calls back with an item, which is then removed from the
        // tree here.
        DeleteNode(doc, b, [&tree](HTREEITEM item) { tree.RemoveItem(item); });
        history.Commit(std::move(change));
        ASSERT_TRUE(history.CanUndo());
    }
    // Clearing now has to work without the document and the tree, both already destroyed.
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
}

TEST(TreeHistory, TwentyFiveChangesUndoneOneByOneAndRedone)
{
    Notebook book(kList);
    // states[i] is the state after i changes, with the starting state at 0, so 25 changes make 26
    // entries.
    std::vector<Snapshot> states{book.Take()};
    // These two pointers are used through the whole run, which works because neither node is
    // deleted in it.
    CTreeNode* b = book.Named("B");
    CTreeNode* b2 = book.Named("b2");
    for (int i = 0; i < 25; ++i) {
        // Each five steps move B down and up again, add a child, rename b2 and delete that child.
        // What remains of a cycle is the new name of b2.
        switch (i % 5) {
        case 0:
            // A move that did not take place would leave the history with fewer steps than states
            // has entries, so it ends the test at once.
            ASSERT_TRUE(book.Move(b, PlaceBelow(book.tree, *b)));
            break;
        case 1:
            ASSERT_TRUE(book.Move(b, PlaceAbove(book.tree, *b)));
            break;
        case 2:
            book.NewChild(b, "n" + std::to_string(i));
            break;
        case 3:
            book.Rename(b2, "b2." + std::to_string(i));
            break;
        case 4:
            // The child was added two steps before: step 4 deletes "n2", made in step 2.
            book.Delete(book.Named("n" + std::to_string(i - 2)));
            break;
        }
        states.push_back(book.Take());
    }
    // Counts down to 1 and compares with the entry before, so the last undo reaches states[0].
    // This needs a history limit of at least 25.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(book.history.CanUndo());
        book.history.Undo(book.doc, book.tree);
        EXPECT_EQ(book.Take(), states[i - 1]) << "undoing change " << i;
    }
    EXPECT_FALSE(book.history.CanUndo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        book.history.Redo(book.doc, book.tree);
        EXPECT_EQ(book.Take(), states[i]) << "redoing change " << i;
    }
    EXPECT_TRUE(book.tree.HoldsTheNodes(book.doc));
}

TEST(TreeHistory, ANewChangeEndsWhatCouldBeRedone)
{
    Notebook book(kList);
    book.Delete(book.Named("B"));
    book.history.Undo(book.doc, book.tree);
    ASSERT_TRUE(book.history.CanRedo());
    book.Rename(book.Named("C"), "D");
    EXPECT_FALSE(book.history.CanRedo());
    EXPECT_TRUE(book.history.CanUndo());
    // B is back from the undone deletion and C has its new name: the rename built on the undone
    // state.
    EXPECT_EQ(book.tree.Shown(), "A\n  B\n    b1\n    b2\n      b2x\n  D\nZ\n");
}

TEST(TreeHistory, WorkBeyondTheTreeIsAStepOfItsOwn)
{
    Notebook book(kList);
    book.doc.m_pCurrent = book.Named("B");
    const Snapshot before = book.Take();
    std::vector<bool> runs;
    // The function is called with true for an undo and false for a redo. No tree change belongs to
    // this step.
    book.history.CommitAlongside(book.doc, [&runs](bool undo) { runs.push_back(undo); });
    // The current node is moved after the commit, to show that undo and redo of such a step leave
    // it where it is.
    book.doc.m_pCurrent = book.Named("C");
    book.doc.m_bTreeModified = false;

    // The first argument asks about undo when true and about redo when false.
    EXPECT_FALSE(book.history.WouldChangeNote(true, book.doc.m_pCurrent));
    book.history.Undo(book.doc, book.tree);
    book.history.Redo(book.doc, book.tree);
    EXPECT_EQ(runs, (std::vector<bool>{true, false}));
    EXPECT_EQ(book.doc.m_pCurrent, book.Named("C"));
    // Unlike the undo of a tree change, this step must not mark the tree as modified.
    EXPECT_FALSE(book.doc.m_bTreeModified);
    // Put back by hand, since the snapshot includes the current node and the step itself does not
    // restore it.
    book.doc.m_pCurrent = book.Named("B");
    EXPECT_EQ(book.Take(), before);
}

TEST(TreeHistory, AChangeThatChangedNothingIsNotRecorded)
{
    Notebook book(kList);
    book.doc.m_pCurrent = book.Named("B");
    // B already has this name, and C on the next line already has an empty file, so neither call
    // may leave a step behind.
    book.Rename(book.Named("B"), "B");
    book.SetFile(book.Named("C"), "");
    EXPECT_FALSE(book.history.CanUndo());
}

TEST(TreeHistory, TheOldestChangesGoPastTheLimit)
{
    Notebook book(kList);
    CTreeNode* c = book.Named("C");
    // The name alternates between "c" and "C" so that each rename is a real change; one to the
    // same name would not be recorded. Five more than the limit means that the five oldest steps
    // are dropped.
    for (std::size_t i = 0; i < TreeHistory::kMaxLevels + 5; ++i)
        book.Rename(c, i % 2 == 0 ? "c" : "C");
    std::size_t undone = 0;
    while (book.history.CanUndo()) {
        book.history.Undo(book.doc, book.tree);
        ++undone;
    }
    EXPECT_EQ(undone, TreeHistory::kMaxLevels);
}

TEST(TreeHistory, WouldChangeNoteSaysWhenTheShownNoteGoes)
{
    Notebook book(kList);
    CTreeNode* b = book.Named("B");
    book.doc.m_pCurrent = b;
    book.Move(b, PlaceBelow(book.tree, *b));
    // The move changed B's place but not its note file, so undoing it keeps the shown note.
    EXPECT_FALSE(book.history.WouldChangeNote(true, b));
    book.SetFile(b, "NoteDAT/new.dat");
    // Undoing this step would give B its former file, so the note shown now would go.
    EXPECT_TRUE(book.history.WouldChangeNote(true, b));
    book.NewChild(b, "child");
    EXPECT_TRUE(book.history.WouldChangeNote(true, book.doc.m_pCurrent));
    book.history.Undo(book.doc, book.tree);
    // After the undo the question is asked of the redo, which would bring the new child back.
    EXPECT_TRUE(book.history.WouldChangeNote(false, b));
}

// Random changes of every kind, then all undone and redone: each state comes back exactly.
class RandomChanges : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomChanges, AreUndoneAndRedoneExactly)
{
    std::mt19937 random(GetParam());
    Notebook book(kList);
    std::vector<Snapshot> states{book.Take()};
    // Needs a list that is not empty, since size() - 1 would wrap around at 0. It draws from the
    // same generator as the rest, so the seed settles the whole run.
    const auto pick = [&random](const std::vector<CTreeNode*>& nodes) {
        return nodes[std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(random)];
    };
    int made = 0;
    // Some steps find nothing they can do, so up to 200 are tried to reach 60 changes. The history
    // limit has to be at least 60 for the undo loop to get back to the first state.
    for (int step = 0; step < 200 && made < 60; ++step) {
        // Collected anew at each step, as a change may hide, add or remove nodes.
        std::vector<CTreeNode*> shown;
        for (CTreeNode* node : Nodes(book.doc))
            if (node->m_hItem)
                shown.push_back(node);
        CTreeNode* node = pick(shown);
        bool changed = true;
        switch (std::uniform_int_distribution(0, 8)(random)) {
        case 0:
            book.NewChild(node, "n" + std::to_string(step));
            break;
        case 1:
            // The added mark makes each new name differ from the old one, so this is a change that
            // the history records.
            book.Rename(node, node->m_strName + "'");
            break;
        case 2:
            book.SetFile(node, "NoteDAT/" + std::to_string(step) + ".dat");
            break;
        case 3:
            // Top-level nodes are not deleted, so a delete cannot empty the tree that the next
            // step picks from.
            changed = node->m_hParent != nullptr;
            if (changed)
                book.Delete(node);
            break;
        case 4:
            // The second move is tried only when the first did not happen, so a step makes one
            // change at most.
            changed = book.Move(node, PlaceAbove(book.tree, *node)) ||
                      book.Move(node, PlaceBelow(book.tree, *node));
            break;
        case 5:
            changed = book.Move(node, PlaceInPrevious(book.tree, *node)) ||
                      book.Move(node, PlaceAfterParent(book.tree, *node));
            break;
        case 6: {
            CTreeNode* target = pick(shown);
            // The target may be the node itself or one below it. A drop that Move turns down
            // returns false and is not counted.
            changed = book.Move(node, PlaceOfDrop(book.tree, *node, target,
                                                  std::uniform_int_distribution(-1, 2)(random)));
            break;
        }
        case 7: {
            const std::vector<HiddenGroup> groups = FindHiddenGroups(book.doc);
            // The check for an empty list comes first, as front() needs an element.
            changed = !groups.empty() && book.Attach(groups.front(), node);
            break;
        }
        case 8: {
            const std::vector<HiddenGroup> groups = FindHiddenGroups(book.doc);
            changed = !groups.empty();
            if (changed)
                book.Remove(groups.back());
            break;
        }
        }
        // A step without a change adds no state, which keeps one entry in states for each step in
        // the history.
        if (!changed)
            continue;
        ++made;
        states.push_back(book.Take());
        // Checked after each change as well as in the undo loop, so a fault in the change itself
        // is not mistaken for one of the undo.
        ASSERT_TRUE(book.tree.HoldsTheNodes(book.doc)) << "after step " << step;
    }
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        book.history.Undo(book.doc, book.tree);
        ASSERT_EQ(book.Take(), states[i - 1]) << "undoing change " << i;
        ASSERT_TRUE(book.tree.HoldsTheNodes(book.doc));
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        book.history.Redo(book.doc, book.tree);
        ASSERT_EQ(book.Take(), states[i]) << "redoing change " << i;
    }
}

// Each seed is a test of its own with another run of changes, and a failure names the seed to
// repeat.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomChanges, ::testing::Values(1u, 2u, 3u, 4u, 5u));

} // namespace
