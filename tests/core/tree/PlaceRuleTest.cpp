// The rule a new node and a rename keep: what it refuses, that a refusal changes nothing,
// and that whatever it lets through reads back from a stored index as the tree shows it.
#include "tree/PlaceRule.h"

#include "core/FakeEditableTree.h"
#include "core/NodeListTesting.h"
#include "core/TestNames.h"
#include "tree/NodeEdit.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Picks both halves of a case: which survey the test body asks, and which edit Apply makes
// afterwards. Both places test for one value and treat the other as the remaining kind, so a third
// value would need a branch in each.
enum class Change { NewChild, Rename };

// Rows are filled by position, so the order of the fields matters. The last two have defaults: a
// plain refusal stops after its PlaceRefusal, while a row that sets breaksAtOnce must pass {} for
// the shown text first.
struct RuleCase {
    const char* intent;
    std::vector<NodeFields> list;
    Change change;
    int node; // index in the list: the new node's parent, or the node renamed
    std::string name;
    PlaceRefusal refusal;
    std::string shown = {}; // after the change, when it is let through
    // Refused: made all the same, the index would read back as another tree at once.
    // Other refusals keep the paths apart that a later change would mix up.
    bool breaksAtOnce = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the intent when a row fails.
void PrintTo(const RuleCase& row, std::ostream* out)
{
    *out << row.intent;
}

// The change as the commands make it: a new node linked after the parent's anchor with
// its item as the parent's last child, or a rename carried into the items below.
void Apply(DocumentState& doc, FakeEditableTree& tree, CTreeNode* node, const RuleCase& row)
{
    if (row.change == Change::Rename) {
        RenameNode(node, row.name);
        // A hidden node has no item, so there is no text to set; the rows that rename the hidden O
        // take this way.
        if (node->m_hItem)
            tree.SetItemText(node->m_hItem, row.name);
        return;
    }
    CTreeNode* added = doc.NewNode();
    // The position is the parent's full path, so a child of the top-level A gets "/A". Reading
    // back places the node by this text, not by the item handles set below.
    added->m_strPath = FullPath(*node);
    added->m_strName = row.name;
    added->m_hParent = node->m_hItem;
    // Linking fixes the place in the list and InsertItem the place in the tree. Both must put the
    // node after the parent's other children, or the tree and its read-back would differ in order.
    LinkAfter(NewChildAnchor(node), added);
    added->m_hItem = tree.InsertItem(row.name, node->m_hItem);
    tree.SetNodeOf(added->m_hItem, added);
}

class PlaceRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(PlaceRuleTest, LetsThroughOnlyWhatReadsBackAsShown)
{
    const RuleCase& row = GetParam();
    DocumentState doc;
    ListOf(doc, row.list);
    FakeEditableTree tree;
    tree.Build(doc);
    CTreeNode* node = Nodes(doc)[static_cast<std::size_t>(row.node)];
    // Both copies are taken before the survey, so that any write it made to the list or the tree
    // would show up afterwards.
    const std::vector<NodeFields> before = Fields(doc);
    const std::string shownBefore = tree.Shown();

    const PlaceRefusal refusal = row.change == Change::NewChild
                                     ? SurveyNewChild(doc, *node, row.name)
                                     : SurveyRename(doc, tree, node, row.name);

    EXPECT_EQ(refusal, row.refusal);
    // Asking changes nothing.
    EXPECT_EQ(Fields(doc), before);
    EXPECT_EQ(tree.Shown(), shownBefore);
    // The edit is made even when the survey refused it, because the rows with breaksAtOnce have to
    // show the harm that the refusal prevents.
    Apply(doc, tree, node, row);
    if (row.refusal == PlaceRefusal::None) {
        EXPECT_EQ(tree.Shown(), row.shown);
        // The tree edited in place can look right while a path in the list is stale, so the list
        // is read back as well and must give the same text.
        EXPECT_EQ(ShownAfterReopen(doc), row.shown);
    } else if (row.breaksAtOnce) {
        // With twins A and A, a child W added to the second shows there at first. Its position
        // "/A" matches the first twin as well, and the first match wins on reading, so W comes
        // back under the first A and the two texts differ.
        EXPECT_NE(ShownAfterReopen(doc), tree.Shown());
    }
}

// A: X (with x1), Y; then Z at the top level.
const std::vector<NodeFields> kTree = {
    {"", "A", ""}, {"/A", "X", ""}, {"/A/X", "x1", ""}, {"/A", "Y", ""}, {"", "Z", ""},
};

// Node numbers count from 0 in the row's list, hidden nodes included. A clash is between full
// paths, not just sibling names: "X/x1" below A gives "/A/X/x1", which x1 already has. Likewise,
// renaming X to "Y" turns its child into "/A/Y/x1", the full path of the node named "Y/x1". A node
// listed before its parent, such as N at "/A" ahead of A, is hidden but still holds its path.
INSTANTIATE_TEST_SUITE_P(
    NewNodesAndRenames, PlaceRuleTest,
    ::testing::Values(
        RuleCase{"nominal: a new child of a free name", kTree, Change::NewChild, 0, "W",
                 PlaceRefusal::None, "A\n  X\n    x1\n  Y\n  W\nZ\n"},
        RuleCase{"nominal: a new name that only begins like a sibling's", kTree, Change::NewChild,
                 0, "X1", PlaceRefusal::None, "A\n  X\n    x1\n  Y\n  X1\nZ\n"},
        RuleCase{"refused: a new child of a sibling's name", kTree, Change::NewChild, 0, "X",
                 PlaceRefusal::PathTaken},
        RuleCase{"refused: a new name with the separator onto a shown node's full path", kTree,
                 Change::NewChild, 0, "X/x1", PlaceRefusal::PathTaken},
        RuleCase{"refused: a new child where a hidden node waits for its full path",
                 {{"", "A", ""}, {"/A/N", "o", "NoteDAT/o.dat"}},
                 Change::NewChild,
                 0,
                 "N",
                 PlaceRefusal::PathHeldByHidden},
        RuleCase{"refused: a new child of a hidden node's full path",
                 {{"/A", "N", "NoteDAT/n.dat"}, {"", "A", ""}},
                 Change::NewChild,
                 1,
                 "N",
                 PlaceRefusal::PathHeldByHidden},
        RuleCase{"refused: a new child of the second of two twins",
                 {{"", "A", "1"}, {"/A", "X", ""}, {"", "A", "2"}},
                 Change::NewChild,
                 2,
                 "W",
                 PlaceRefusal::ParentHasTwin,
                 {},
                 true},
        RuleCase{"nominal: a new child of the first of two twins",
                 {{"", "A", "1"}, {"/A", "X", ""}, {"", "A", "2"}},
                 Change::NewChild,
                 0,
                 "W",
                 PlaceRefusal::None,
                 "A\n  X\n  W\nA\n"},
        RuleCase{"nominal: a hidden node waiting elsewhere does not matter",
                 {{"", "A", ""}, {"/A/gone", "o", ""}, {"/A", "B", ""}},
                 Change::NewChild,
                 0,
                 "N",
                 PlaceRefusal::None,
                 "A\n  B\n  N\n"},
        RuleCase{"nominal: a rename carries the new path below", kTree, Change::Rename, 1, "W",
                 PlaceRefusal::None, "A\n  W\n    x1\n  Y\nZ\n"},
        RuleCase{"nominal: the same name is no change, twin or not",
                 {{"", "A", ""}, {"/A", "X", "1"}, {"/A", "X", "2"}},
                 Change::Rename,
                 2,
                 "X",
                 PlaceRefusal::None,
                 "A\n  X\n  X\n"},
        RuleCase{"refused: a rename onto a sibling's name", kTree, Change::Rename, 3, "X",
                 PlaceRefusal::PathTaken},
        RuleCase{"refused: a rename onto a sibling's name would give it the children",
                 {{"", "A", ""}, {"/A", "X", ""}, {"/A", "Y", ""}, {"/A/Y", "y1", ""}},
                 Change::Rename,
                 2,
                 "X",
                 PlaceRefusal::PathTaken,
                 {},
                 true},
        RuleCase{"refused: a rename giving a child the full path of a shown node",
                 {{"", "A", ""}, {"/A", "X", ""}, {"/A/X", "x1", ""}, {"/A", "Y/x1", ""}},
                 Change::Rename,
                 1,
                 "Y",
                 PlaceRefusal::PathTaken},
        RuleCase{"refused: a rename onto the position a hidden node waits for",
                 {{"", "A", ""}, {"/A", "B", ""}, {"/A/N", "o", "NoteDAT/o.dat"}},
                 Change::Rename,
                 1,
                 "N",
                 PlaceRefusal::PathHeldByHidden,
                 {},
                 true},
        RuleCase{"refused: a rename onto a hidden node's full path",
                 {{"/A", "N", ""}, {"", "A", ""}, {"/A", "B", ""}, {"/A/B", "b1", ""}},
                 Change::Rename,
                 2,
                 "N",
                 PlaceRefusal::PathHeldByHidden,
                 {},
                 true},
        RuleCase{"refused: a hidden node renamed onto a shown node's full path",
                 {{"/A", "O", ""}, {"", "A", ""}, {"/A", "B", ""}, {"/A/B", "b1", ""}},
                 Change::Rename,
                 0,
                 "B",
                 PlaceRefusal::PathTaken,
                 {},
                 true},
        RuleCase{"nominal: a hidden node renamed to a free name stays hidden",
                 {{"/gone", "O", ""}, {"", "A", ""}, {"/A", "B", ""}},
                 Change::Rename,
                 0,
                 "Q",
                 PlaceRefusal::None,
                 "A\n  B\n"},
        RuleCase{"nominal: hidden nodes below the old path keep their positions",
                 {{"", "A", ""}, {"/A", "B", ""}, {"/A/B", "b1", ""}, {"/A/B/gone", "o", ""}},
                 Change::Rename,
                 1,
                 "C",
                 PlaceRefusal::None,
                 "A\n  C\n    b1\n"}),
    NameByIntent{});

} // namespace
