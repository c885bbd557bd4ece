// Nodes out of the tree: how they are grouped, and that attaching or removing a group
// reads back from a stored index as the tree shows it.
#include "tree/HiddenNodes.h"

#include "core/FakeEditableTree.h"
#include "core/NodeListTesting.h"
#include "tree/NodeDelete.h"

#include <gtest/gtest.h>

namespace {

// Checks how nodes without a tree item are grouped, and what attaching or removing such a group
// does to the list, the tree and the stored index. Each test fills a list and builds the tree
// first, because the build decides which nodes get an item and which stay hidden. Groups are then
// found, used and compared by node name. Results are also read back through a second document,
// where placement is worked out afresh from the stored index.
std::vector<std::string> NamesOf(const HiddenGroup& group)
{
    std::vector<std::string> names;
    for (const CTreeNode* node : group.nodes)
        names.emplace_back(node->m_strName);
    return names;
}

// The count comes from the reopened document, so an item set in doc without a matching change to
// its paths or list order would show up as a difference.
std::size_t HiddenAfterReopen(const DocumentState& doc)
{
    DocumentState reopened;
    LoadIndex(reopened, StoreIndex(doc));
    FakeEditableTree tree;
    tree.Build(reopened);
    return CountHiddenNodes(reopened);
}

// Gives the first node of that name in list order, or null; with two nodes named X the later one
// is out of reach.
CTreeNode* Named(const DocumentState& doc, const std::string& name)
{
    for (CTreeNode* node : Nodes(doc))
        if (node->m_strName == name)
            return node;
    return nullptr;
}

// A with children B and C; two nodes left by a deleted /A/gone, one below the other, a
// third beside them; one node naming a parent that never was; and one placed before its
// parent in the list.
const std::vector<NodeFields> kList = {
    {"/A", "early", ""},       {"", "A", ""},   {"/A/gone", "o1", "n1"},
    {"/A/gone/o1", "o1a", ""}, {"/A", "B", ""}, {"/nowhere", "lost", ""},
    {"/A/gone", "o2", ""},     {"/A", "C", ""},
};

TEST(HiddenNodes, AreGroupedByThePositionTheyWaitFor)
{
    DocumentState doc;
    ListOf(doc, kList);
    FakeEditableTree tree;
    tree.Build(doc);
    // These are early, o1, o1a, lost and o2.
    EXPECT_EQ(CountHiddenNodes(doc), 5u);

    const std::vector<HiddenGroup> groups = FindHiddenGroups(doc);
    // Stops the test here if the count is wrong, since the lines below index into the groups.
    ASSERT_EQ(groups.size(), 3u);
    // "early" waits for /A, which comes after it in the list.
    EXPECT_EQ(groups[0].position, "/A");
    EXPECT_EQ(NamesOf(groups[0]), (std::vector<std::string>{"early"}));
    EXPECT_EQ(groups[1].position, "/A/gone");
    EXPECT_EQ(NamesOf(groups[1]), (std::vector<std::string>{"o1", "o1a", "o2"}));
    // Each entry is the index in nodes of the node's parent within the group, or -1 when it hangs
    // directly from the position. o1a has the path /A/gone/o1, so it points to o1 at index 0,
    // while o1 and o2 have -1.
    EXPECT_EQ(groups[1].parents, (std::vector<int>{-1, 0, -1}));
    EXPECT_EQ(groups[2].position, "/nowhere");
    EXPECT_EQ(NamesOf(groups[2]), (std::vector<std::string>{"lost"}));
}

TEST(HiddenNodes, NodesBelowADeletedNodeFormOneGroup)
{
    DocumentState doc;
    ListOf(doc, {{"", "A", ""},
                 {"/A", "D", ""},
                 {"/A/D", "d1", ""},
                 {"/A/D/d1", "d2", ""},
                 {"/A/D", "d3", ""}});
    FakeEditableTree tree;
    tree.Build(doc);
    // The callback takes D's item out of the fake tree. The nodes below D stay in the list with
    // their old paths, and /A/D becomes the position they wait for.
    DeleteNode(doc, Named(doc, "D"), [&tree](HTREEITEM item) { tree.RemoveItem(item); });

    const std::vector<HiddenGroup> groups = FindHiddenGroups(doc);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].position, "/A/D");
    EXPECT_EQ(NamesOf(groups[0]), (std::vector<std::string>{"d1", "d2", "d3"}));
    EXPECT_EQ(groups[0].parents, (std::vector<int>{-1, 0, -1}));
}

TEST(HiddenNodes, AnAttachedGroupReadsBackWhereItShows)
{
    DocumentState doc;
    ListOf(doc, kList);
    FakeEditableTree tree;
    tree.Build(doc);
    doc.m_pCurrent = Named(doc, "B");
    // Copied out of the returned vector, which is a temporary and ends with this statement.
    const HiddenGroup group = FindHiddenGroups(doc)[1];

    EXPECT_EQ(AttachHiddenGroup(doc, tree, group, Named(doc, "B")), PlaceRefusal::None);
    const std::string shown = "A\n  B\n    o1\n      o1a\n    o2\n  C\n";
    EXPECT_EQ(tree.Shown(), shown);
    EXPECT_EQ(ShownAfterReopen(doc), shown);
    EXPECT_TRUE(tree.HoldsTheNodes(doc));
    // Three of the five hidden nodes were attached; early and lost remain.
    EXPECT_EQ(CountHiddenNodes(doc), 2u);
    EXPECT_EQ(HiddenAfterReopen(doc), 2u);
    // The position /A/gone was replaced by /A/B at the front of the path, also for a node deeper
    // in the group. With the old path, o1a would not find o1 again on reopening.
    EXPECT_EQ(Named(doc, "o1a")->m_strPath, "/A/B/o1");
    EXPECT_EQ(Named(doc, "o1")->m_strFile, "n1");
    EXPECT_EQ(doc.m_pCurrent, Named(doc, "B"));
    EXPECT_TRUE(doc.m_bTreeModified);
}

TEST(HiddenNodes, AGroupIsNotAttachedWhereANodeOfItsNameIs)
{
    DocumentState doc;
    ListOf(doc, {{"", "A", ""}, {"/A/gone", "X", ""}, {"/A", "B", ""}, {"/A/B", "X", ""}});
    FakeEditableTree tree;
    tree.Build(doc);
    const std::vector<NodeFields> before = Fields(doc);

    // The hidden X would get the path /A/B/X, which the X already below B has. The refusal has to
    // come before any change, so the list, the tree and the modified flag are checked below.
    EXPECT_EQ(AttachHiddenGroup(doc, tree, FindHiddenGroups(doc)[0], Named(doc, "B")),
              PlaceRefusal::PathTaken);
    EXPECT_EQ(Fields(doc), before);
    EXPECT_EQ(tree.Shown(), "A\n  B\n    X\n");
    EXPECT_FALSE(doc.m_bTreeModified);
}

TEST(HiddenNodes, ARemovedGroupLeavesTheIndex)
{
    DocumentState doc;
    ListOf(doc, kList);
    FakeEditableTree tree;
    tree.Build(doc);
    // The current node is put inside the group about to be removed, so that the removal has to
    // clear m_pCurrent.
    doc.m_pCurrent = Named(doc, "o2");
    const std::string shown = tree.Shown();

    RemoveHiddenGroup(doc, FindHiddenGroups(doc)[1]);
    EXPECT_EQ(Fields(doc), (std::vector<NodeFields>{{"/A", "early", ""},
                                                    {"", "A", ""},
                                                    {"/A", "B", ""},
                                                    {"/nowhere", "lost", ""},
                                                    {"/A", "C", ""}}));
    EXPECT_EQ(doc.m_pCurrent, nullptr);
    // The removed nodes had no items, so the tree text stays the same.
    EXPECT_EQ(tree.Shown(), shown);
    EXPECT_EQ(ShownAfterReopen(doc), shown);
    EXPECT_EQ(HiddenAfterReopen(doc), 2u);
    EXPECT_TRUE(doc.m_bTreeModified);
}

} // namespace
