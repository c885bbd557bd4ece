// Moving nodes: the places of the commands and of a drop, the moves refused, and that a
// stored index reads back as the tree shows after each move, orphans and all.
#include "tree/TreeMove.h"

#include "core/FakeEditableTree.h"
#include "core/NodeListTesting.h"
#include "core/TestNames.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Runs a table of single-node moves, each on a small note list built fresh for its case. A case's
// command is first turned into a place, or into none when it does not apply, and the place then
// goes to MoveNode, which carries the move out or refuses it. The outcome is checked in the list
// of nodes as well as in the fake tree, since a finished move must leave them in agreement.
// Snapshots and the set of moved nodes are taken before the move, because the move changes what
// they are read from.
enum class Command { Up, Down, Demote, Promote, Drop };

// One row of the table, filled by position, so the order of the fields matters. Three outcomes can
// be described: applies false means that no place is found and MoveNode is not called; applies
// true with a refusal means that a place is found but MoveNode declines it; otherwise the move is
// made and shown is compared.
struct MoveCase {
    const char* intent;
    std::vector<NodeFields> list;
    // The index counts list order, orphans included, which can differ from the order shown in the
    // tree.
    int node; // index in the list of the node moved, made current
    Command command;
    // The default -2 only fills the column for the other commands, which don't read target or row.
    int target = -2; // Drop: index of the node dropped on or among; -1: the top level
    int row = -1;    // Drop: before this row among target's children; -1: on target
    bool applies = true;
    PlaceRefusal refusal = PlaceRefusal::None;
    std::string shown = {}; // after the move; empty: as before
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MoveCase. A failing case is then reported by its intent.
void PrintTo(const MoveCase& row, std::ostream* out)
{
    *out << row.intent;
}

// Chooses the place function that belongs to the command. Nothing is moved here: tree and node are
// only read, and an empty result means that the command does not apply to this node.
std::optional<TreePlace> PlaceOf(const FakeEditableTree& tree, const std::vector<CTreeNode*>& nodes,
                                 const MoveCase& row)
{
    const CTreeNode& node = *nodes[static_cast<std::size_t>(row.node)];
    switch (row.command) {
    case Command::Up:
        return PlaceAbove(tree, node);
    case Command::Down:
        return PlaceBelow(tree, node);
    case Command::Demote:
        return PlaceInPrevious(tree, node);
    case Command::Promote:
        return PlaceAfterParent(tree, node);
    case Command::Drop:
        // A negative target becomes a null node, which stands for the top level. Target -1 with
        // row 0 therefore asks for the place before the first top-level node.
        return PlaceOfDrop(tree, node,
                           row.target < 0 ? nullptr : nodes[static_cast<std::size_t>(row.target)],
                           row.row);
    }
    // Each enumerator returns above, so this is reached only by a value outside the enumeration.
    return std::nullopt;
}

// The nodes outside the moved subtree, with their fields, in list order.
std::vector<std::pair<const CTreeNode*, NodeFields>> Outside(const DocumentState& doc,
                                                             const NodeSet& moved)
{
    // Pairing the node's address with its fields lets one comparison catch a changed field, a
    // changed order and a node replaced by an equal one.
    std::vector<std::pair<const CTreeNode*, NodeFields>> outside;
    // The walk follows the list and not the tree, so orphans that the tree does not show are
    // compared too.
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        if (!moved.contains(node))
            outside.push_back(
                {node, {node->m_strPath.str(), node->m_strName.str(), node->m_strFile.str()}});
    return outside;
}

class TreeMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(TreeMoveTest, ReadsBackAsShown)
{
    // For a move that is made, the path runs from list to tree, to place, to MoveNode, and then
    // back to the list through a second reading.
    const MoveCase& row = GetParam();
    DocumentState doc;
    ListOf(doc, row.list);
    FakeEditableTree tree;
    tree.Build(doc);
    // Taken once, before the move, so row.node and row.target keep meaning the positions written
    // in the table even after the list has been relinked.
    const std::vector<CTreeNode*> nodes = Nodes(doc);
    CTreeNode* node = nodes[static_cast<std::size_t>(row.node)];
    // The moved node is made current so that the check after the move can tell whether it stayed
    // current.
    doc.m_pCurrent = node;
    const std::vector<NodeFields> fieldsBefore = Fields(doc);
    const std::string shownBefore = tree.Shown();
    // The subtree must be read before the move. The same set later filters the list a second time,
    // so both snapshots leave out exactly the same nodes.
    const std::vector<CTreeNode*> subtree = ShownSubtree(tree, node);
    const NodeSet moved(subtree.begin(), subtree.end());
    const auto outsideBefore = Outside(doc, moved);

    // The place is worked out on the tree as it stands before the move, and MoveNode gets it while
    // nothing has changed in between.
    const std::optional<TreePlace> place = PlaceOf(tree, nodes, row);
    // ASSERT rather than EXPECT: on a mismatch the test ends here, so an empty place is never
    // dereferenced below.
    ASSERT_EQ(place.has_value(), row.applies);
    if (!place)
        return;
    EXPECT_EQ(MoveNode(doc, tree, node, *place), row.refusal);

    // A refusal must come without side effects: the fields of the list, the shown tree and the
    // modified flag are all as before.
    if (row.refusal != PlaceRefusal::None) {
        EXPECT_EQ(Fields(doc), fieldsBefore);
        EXPECT_EQ(tree.Shown(), shownBefore);
        EXPECT_FALSE(doc.m_bTreeModified);
        return;
    }
    // The live tree and a tree read anew from the list are held to the same text. The first alone
    // would miss a wrong path or list order that shows up only on reopening.
    EXPECT_EQ(tree.Shown(), row.shown);
    EXPECT_EQ(ShownAfterReopen(doc), row.shown);
    EXPECT_TRUE(tree.HoldsTheNodes(doc));
    EXPECT_EQ(doc.m_pCurrent, node);
    EXPECT_TRUE(doc.m_bTreeModified);
    // The item moved with its subtree: no item was made or removed.
    EXPECT_EQ(tree.moves(), 1);
    // With the single move counted above, this rules out a removal followed by an insertion, which
    // could show the same text.
    EXPECT_EQ(tree.removals(), 0);
    // Every other node keeps its bytes and its order.
    EXPECT_EQ(Outside(doc, moved), outsideBefore);
}

// A: B (with b1), C (with c1 and c1's child c2), D; then Z at the top level.
const std::vector<NodeFields> kTree = {
    {"", "A", "NoteDAT/A.dat"}, {"/A", "B", ""},       {"/A/B", "b1", ""}, {"/A", "C", "c"},
    {"/A/C", "c1", ""},         {"/A/C/c1", "c2", ""}, {"/A", "D", ""},    {"", "Z", ""},
};
const std::string kTreeShown = "A\n  B\n    b1\n  C\n    c1\n      c2\n  D\nZ\n";

// Indices into kTree are A 0, B 1, b1 2, C 3, c1 4, c2 5, D 6, Z 7. Dropping c2 (5) on target 0 at
// row 1 puts it before C, as A's children are B, C, D. Dropping B there changes nothing, so no
// place is given. Paths explain the refusals: moving /B/Y to A would turn its child k into /A/Y/k,
// which the node named "Y/k" under A already has. An orphan waiting under /A/X would likewise gain
// a parent if an X arrived there.
INSTANTIATE_TEST_SUITE_P(
    Moves, TreeMoveTest,
    ::testing::Values(
        MoveCase{"nominal: up swaps a subtree with its previous sibling", kTree, 3, Command::Up, -2,
                 -1, true, PlaceRefusal::None, "A\n  C\n    c1\n      c2\n  B\n    b1\n  D\nZ\n"},
        MoveCase{"nominal: down to the last sibling", kTree, 3, Command::Down, -2, -1, true,
                 PlaceRefusal::None, "A\n  B\n    b1\n  D\n  C\n    c1\n      c2\nZ\n"},
        MoveCase{"nominal: up to the first of the top level, the list's head", kTree, 7,
                 Command::Up, -2, -1, true, PlaceRefusal::None,
                 "Z\nA\n  B\n    b1\n  C\n    c1\n      c2\n  D\n"},
        MoveCase{"edge: the first sibling does not move up", kTree, 1, Command::Up, -2, -1, false},
        MoveCase{"edge: the last sibling does not move down", kTree, 6, Command::Down, -2, -1,
                 false},
        MoveCase{"nominal: demote into the previous sibling after its children", kTree, 3,
                 Command::Demote, -2, -1, true, PlaceRefusal::None,
                 "A\n  B\n    b1\n    C\n      c1\n        c2\n  D\nZ\n"},
        MoveCase{"edge: the first child cannot be demoted", kTree, 1, Command::Demote, -2, -1,
                 false},
        MoveCase{"nominal: promote makes the next sibling of the parent", kTree, 4,
                 Command::Promote, -2, -1, true, PlaceRefusal::None,
                 "A\n  B\n    b1\n  C\n  c1\n    c2\n  D\nZ\n"},
        MoveCase{"nominal: promote from below a top-level node makes a top-level node", kTree, 6,
                 Command::Promote, -2, -1, true, PlaceRefusal::None,
                 "A\n  B\n    b1\n  C\n    c1\n      c2\nD\nZ\n"},
        MoveCase{"edge: a top-level node cannot be promoted", kTree, 0, Command::Promote, -2, -1,
                 false},
        MoveCase{"nominal: drop on a deep node makes its last child", kTree, 1, Command::Drop, 5,
                 -1, true, PlaceRefusal::None,
                 "A\n  C\n    c1\n      c2\n        B\n          b1\n  D\nZ\n"},
        MoveCase{"nominal: drop between two siblings of another parent", kTree, 5, Command::Drop, 0,
                 1, true, PlaceRefusal::None, "A\n  B\n    b1\n  c2\n  C\n    c1\n  D\nZ\n"},
        MoveCase{"nominal: drop before the first top-level node", kTree, 6, Command::Drop, -1, 0,
                 true, PlaceRefusal::None, "D\nA\n  B\n    b1\n  C\n    c1\n      c2\nZ\n"},
        MoveCase{"edge: drop on the own parent makes the last child", kTree, 1, Command::Drop, 0,
                 -1, true, PlaceRefusal::None, "A\n  C\n    c1\n      c2\n  D\n  B\n    b1\nZ\n"},
        MoveCase{"edge: drop right below itself leaves it where it is", kTree, 1, Command::Drop, 0,
                 1, false},
        MoveCase{"refused: drop into its own subtree", kTree, 3, Command::Drop, 5, -1, false},
        MoveCase{"refused: drop on itself", kTree, 3, Command::Drop, 3, -1, false},
        MoveCase{
            "refused: a node of the same name at the new place",
            {{"", "A", ""}, {"/A", "X", ""}, {"/A/X", "x1", ""}, {"", "B", ""}, {"/B", "X", ""}},
            4,
            Command::Drop,
            0,
            -1,
            true,
            PlaceRefusal::PathTaken},
        MoveCase{
            "refused: a node below would take the full path of one at the new place",
            {{"", "A", ""}, {"/A", "Y/k", ""}, {"", "B", ""}, {"/B", "Y", ""}, {"/B/Y", "k", ""}},
            3,
            Command::Drop,
            0,
            -1,
            true,
            PlaceRefusal::PathTaken},
        MoveCase{"refused: a hidden node waits for the new path",
                 {{"", "A", ""}, {"/A/X", "orphan", ""}, {"", "B", ""}, {"/B", "X", ""}},
                 3,
                 Command::Drop,
                 0,
                 -1,
                 true,
                 PlaceRefusal::PathHeldByHidden},
        MoveCase{"refused: a hidden node has the new full path",
                 {{"/B", "X", "hidden"}, {"", "A", ""}, {"/A", "X", ""}, {"", "B", ""}},
                 2,
                 Command::Drop,
                 3,
                 -1,
                 true,
                 PlaceRefusal::PathHeldByHidden},
        MoveCase{"refused: the new parent has an earlier twin",
                 {{"", "A", "first"}, {"", "A", "second"}, {"", "B", ""}},
                 2,
                 Command::Drop,
                 1,
                 -1,
                 true,
                 PlaceRefusal::ParentHasTwin},
        MoveCase{"nominal: orphans keep their place and stay out of the tree",
                 {{"", "A", ""},
                  {"/A/gone", "o1", ""},
                  {"/A", "B", ""},
                  {"/A/B/gone", "o2", ""},
                  {"/A/B", "b1", ""},
                  {"/nowhere", "o3", ""},
                  {"/A", "C", ""}},
                 2,
                 Command::Down,
                 -2,
                 -1,
                 true,
                 PlaceRefusal::None,
                 "A\n  C\n  B\n    b1\n"},
        MoveCase{"nominal: a node away from its twin, which keeps its own place",
                 {{"", "A", ""},
                  {"/A", "X", "1"},
                  {"/A/X", "x1", ""},
                  {"/A", "X", "2"},
                  {"/A", "D", ""}},
                 1,
                 Command::Drop,
                 4,
                 -1,
                 true,
                 PlaceRefusal::None,
                 "A\n  X\n  D\n    X\n      x1\n"},
        MoveCase{"refused: up past a twin of the same name would swap their children",
                 {{"", "A", ""}, {"/A", "X", "1"}, {"/A/X", "x1", ""}, {"/A", "X", "2"}},
                 3,
                 Command::Up,
                 -2,
                 -1,
                 true,
                 PlaceRefusal::PathTaken},
        MoveCase{
            "nominal: children linked right after their parent, in any order of the list",
            {{"", "A", ""}, {"/A", "C3", ""}, {"", "Z", ""}, {"/A", "C4", ""}, {"/Z", "z1", ""}},
            2,
            Command::Drop,
            0,
            1,
            true,
            PlaceRefusal::None,
            "A\n  C3\n  Z\n    z1\n  C4\n"},
        MoveCase{"nominal: a name holding the separator moves with its children",
                 {{"", "A", ""}, {"/A", "x/y", ""}, {"/A/x/y", "k", ""}, {"", "B", ""}},
                 1,
                 Command::Drop,
                 3,
                 -1,
                 true,
                 PlaceRefusal::None,
                 "A\nB\n  x/y\n    k\n"}),
    NameByIntent{});

} // namespace
