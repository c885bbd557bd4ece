// Many renames at once must give what the same renames give one after the other: the
// same names refused, the same fields after, the same tree shown; and a list the
// one-walk survey cannot decide is left to the renames one by one.
#include "tree/RenameBatch.h"

#include "core/FakeEditableTree.h"
#include "core/NodeListTesting.h"
#include "tree/NodeEdit.h"
#include "tree/PlaceRule.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// The index stays that of the original list even when an earlier rename in the same row has
// changed the node's name.
struct Rename {
    int node; // index in the list
    std::string name;
};

struct BatchCase {
    const char* intent;
    std::vector<NodeFields> list;
    std::vector<Rename> renames;
    std::vector<bool> allowed;
};

void PrintTo(const BatchCase& row, std::ostream* out)
{
    *out << row.intent;
}

// Turns indexes into nodes of the given document. Each document needs its own call, as the nodes
// of one list mean nothing in the other. The indexes are not checked, so a row must stay within
// its list.
std::vector<NameChange> Changes(const DocumentState& doc, const std::vector<Rename>& renames)
{
    const std::vector<CTreeNode*> nodes = Nodes(doc);
    std::vector<NameChange> changes;
    for (const Rename& rename : renames)
        changes.push_back({nodes[static_cast<std::size_t>(rename.node)], rename.name});
    return changes;
}

class RenameBatchTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(RenameBatchTest, GivesWhatRenamesOneAfterTheOtherGive)
{
    const BatchCase& row = GetParam();
    DocumentState one;
    ListOf(one, row.list);
    FakeEditableTree oneTree;
    oneTree.Build(one);
    std::vector<bool> oneAllowed;
    // The changes are built once, before the first rename, so each holds the node itself and is
    // not affected by the names changing during the loop.
    for (const NameChange& change : Changes(one, row.renames)) {
        // FitsIndex comes first and ends the test for names such as "" or "a\tb", so SurveyRename
        // is not asked about them. Each survey sees the renames already made, which is the order
        // the batch has to reproduce.
        const bool allowed =
            FitsIndex(change.name) &&
            SurveyRename(one, oneTree, change.node, change.name) == PlaceRefusal::None;
        oneAllowed.push_back(allowed);
        if (allowed) {
            RenameNode(change.node, change.name);
            oneTree.SetItemText(change.node->m_hItem, change.name);
        }
    }
    // The one-by-one result is held against the row before the batch runs; if it is wrong,
    // comparing the batch with it would prove nothing.
    ASSERT_EQ(oneAllowed, row.allowed);

    DocumentState batch;
    ListOf(batch, row.list);
    FakeEditableTree batchTree;
    batchTree.Build(batch);
    const std::vector<NameChange> changes = Changes(batch, row.renames);
    const std::optional<std::vector<bool>> allowed = SurveyRenamesAtOnce(batch, batchTree, changes);
    // No value means that the survey cannot decide this list. The test has to stop here, since the
    // next lines read the value.
    ASSERT_TRUE(allowed);
    EXPECT_EQ(*allowed, row.allowed);
    RenameAtOnce(batch, batchTree, changes, *allowed);
    // The item texts are set here from the names the nodes now carry. Refused changes are skipped,
    // which matters when a node appears twice, once allowed and once refused.
    for (std::size_t i = 0; i < changes.size(); ++i)
        if ((*allowed)[i])
            batchTree.SetItemText(changes[i].node->m_hItem, changes[i].node->m_strName);
    EXPECT_EQ(Fields(batch), Fields(one));
    EXPECT_EQ(batchTree.Shown(), oneTree.Shown());
}

// A: X (with x1 and its x2), Y; then Z.
const std::vector<NodeFields> kTree = {
    {"", "A", ""},         {"/A", "X", ""}, {"/A/X", "x1", ""},
    {"/A/X/x1", "x2", ""}, {"/A", "Y", ""}, {"", "Z", ""},
};

// In the last row X becomes V and Y becomes X, which is free by then. The third change wants X for
// the first node, but the second holds it now, and the fourth wants V, which the first still
// holds; both are refused.
INSTANTIATE_TEST_SUITE_P(
    Renames, RenameBatchTest,
    ::testing::Values(BatchCase{"nested renames carry every new name below",
                                kTree,
                                {{0, "B"}, {1, "W"}, {3, "w2"}},
                                {true, true, true}},
                      BatchCase{"nested renames given from the deepest up",
                                kTree,
                                {{3, "w2"}, {2, "w1"}, {0, "B"}},
                                {true, true, true}},
                      BatchCase{"a clash with a sibling left as it is",
                                kTree,
                                {{1, "Y"}, {0, "Z"}},
                                {false, false}},
                      BatchCase{"two siblings renamed to one name: the first wins",
                                kTree,
                                {{1, "V"}, {4, "V"}},
                                {true, false}},
                      BatchCase{"a sibling renamed away frees its name for the next",
                                kTree,
                                {{4, "V"}, {1, "Y"}},
                                {true, true}},
                      BatchCase{"a sibling renamed away after the clash is too late",
                                kTree,
                                {{1, "Y"}, {4, "V"}},
                                {false, true}},
                      BatchCase{"names the index cannot hold, and the same name",
                                kTree,
                                {{1, ""}, {4, "a\tb"}, {5, "Z"}},
                                {false, false, true}},
                      BatchCase{"a node renamed twice is surveyed with its first new name",
                                kTree,
                                {{1, "V"}, {4, "X"}, {1, "X"}, {4, "V"}},
                                {true, true, false, false}}));

TEST(RenameBatch, LeavesListsItCannotDecideToRenamesOneByOne)
{
    // One list for each ground to decline: a hidden node, two nodes of one full path, and a name
    // with the separator in it. The rename to "C" is harmless in all three, so the list itself is
    // the cause.
    const std::vector<std::vector<NodeFields>> lists = {
        {{"", "A", ""}, {"/gone", "hidden", ""}},
        {{"", "A", ""}, {"", "A", ""}},
        {{"", "A/B", ""}},
    };
    for (const std::vector<NodeFields>& list : lists) {
        DocumentState doc;
        ListOf(doc, list);
        FakeEditableTree tree;
        tree.Build(doc);
        EXPECT_FALSE(SurveyRenamesAtOnce(doc, tree, Changes(doc, {{0, "C"}})))
            << ::testing::PrintToString(list);
    }
    DocumentState doc;
    ListOf(doc, kTree);
    FakeEditableTree tree;
    tree.Build(doc);
    // The rows above show that this list can be decided, so here it is the separator in the new
    // name that makes the survey decline.
    EXPECT_FALSE(SurveyRenamesAtOnce(doc, tree, Changes(doc, {{1, "Y/x1"}})));
}

} // namespace
