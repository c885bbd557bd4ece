// The list side of creating and renaming nodes: where a new child is linked, what a
// rename carries below, and that a stored index reads back as the tree showed it.
#include "tree/NodeEdit.h"

#include "core/FakeTreeControl.h"
#include "core/NodeListTesting.h"
#include "core/TestNames.h"
#include "index/IndexFile.h"
#include "tree/TreeBuilder.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Names(const DocumentState& doc)
{
    std::vector<std::string> names;
    for (const NodeFields& fields : Fields(doc))
        names.push_back(fields.name);
    return names;
}

// The tree a stored index of the document shows when it is read again.
std::string ShownAfterReopen(const DocumentState& doc)
{
    DocumentState reopened;
    LoadIndex(reopened, StoreIndex(doc));
    FakeTreeControl control;
    BuildTree(reopened, control);
    return control.Shown();
}

// Adds a node as the new-node command places it under parent: linked after the
// anchor, its item appended as the parent's last child.
CTreeNode* AddChild(DocumentState& doc, FakeTreeControl& control, CTreeNode* parent,
                    const std::string& name)
{
    CTreeNode* node = doc.NewNode();
    node->m_strPath = FullPath(*parent);
    node->m_strName = name;
    node->m_hParent = parent->m_hItem;
    LinkAfter(NewChildAnchor(parent), node);
    node->m_hItem = control.InsertItem(name, parent->m_hItem);
    return node;
}

CTreeNode* Named(const DocumentState& doc, const std::string& name)
{
    for (CTreeNode* node : Nodes(doc))
        if (node->m_strName == name)
            return node;
    return nullptr;
}

} // namespace

TEST(IsAtOrBelow, TakesWholePathSteps)
{
    EXPECT_TRUE(IsAtOrBelow("/A", "/A"));
    EXPECT_TRUE(IsAtOrBelow("/A/B", "/A"));
    EXPECT_TRUE(IsAtOrBelow("/A//", "/A"));
    EXPECT_FALSE(IsAtOrBelow("/AB", "/A"));
    EXPECT_FALSE(IsAtOrBelow("", "/A"));
    EXPECT_FALSE(IsAtOrBelow("/A", "/A/B"));
}

struct AnchorCase {
    const char* intent;
    std::vector<NodeFields> list;
    std::string parent;
    std::string anchor;
};

class NewChildAnchorTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(NewChildAnchorTest, IsTheLastNodeAtOrBelowTheParent)
{
    const AnchorCase& row = GetParam();
    DocumentState doc;
    ListOf(doc, row.list);
    EXPECT_EQ(NewChildAnchor(Named(doc, row.parent))->m_strName, row.anchor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewChildAnchorTest,
    ::testing::Values(
        AnchorCase{"nominal: a parent without children", {{"", "A", ""}, {"", "Z", ""}}, "A", "A"},
        AnchorCase{"nominal: after the whole subtree, grandchildren included",
                   {{"", "A", ""}, {"/A", "B", ""}, {"/A/B", "C", ""}, {"", "Z", ""}},
                   "A",
                   "C"},
        AnchorCase{"robustness: a child further down the list",
                   {{"", "A", ""}, {"", "Z", ""}, {"/A", "C", ""}, {"", "Y", ""}},
                   "A",
                   "C"},
        AnchorCase{"robustness: a name that only begins like the parent's",
                   {{"", "A", ""}, {"/AB", "X", ""}, {"", "AB", ""}},
                   "A",
                   "A"},
        AnchorCase{"robustness: orphans below the parent's path come before the child",
                   {{"", "A", ""}, {"/A/gone", "O", ""}, {"", "Z", ""}},
                   "A",
                   "O"},
        AnchorCase{"robustness: nodes before the parent do not count",
                   {{"/A", "early", ""}, {"", "A", ""}, {"", "Z", ""}},
                   "A",
                   "A"}),
    NameByIntent{});

TEST(LinkAfter, LinksBothWays)
{
    DocumentState doc;
    ListOf(doc, {{"", "A", ""}, {"", "C", ""}});
    CTreeNode* b = doc.NewNode();
    b->m_strName = "B";
    LinkAfter(doc.m_pHead, b);
    CTreeNode* d = doc.NewNode();
    d->m_strName = "D";
    LinkAfter(Named(doc, "C"), d);

    EXPECT_EQ(Names(doc), (std::vector<std::string>{"A", "B", "C", "D"}));
    std::vector<std::string> backwards;
    for (CTreeNode* node = d; node; node = node->m_pPrev)
        backwards.emplace_back(node->m_strName);
    EXPECT_EQ(backwards, (std::vector<std::string>{"D", "C", "B", "A"}));
}

TEST(NodeHoldingItem, FindsTheFirstHolderAndNothingForNull)
{
    DocumentState doc;
    ListOf(doc, {{"/gone", "O", ""}, {"", "A", ""}});
    FakeTreeControl control;
    BuildTree(doc, control);
    const CTreeNode* a = Named(doc, "A");
    EXPECT_EQ(NodeHoldingItem(doc, a->m_hItem), a);
    EXPECT_EQ(NodeHoldingItem(doc, nullptr), nullptr);
}

TEST(NewChild, ThreeChildrenReadBackInTheOrderTheyWereAdded)
{
    DocumentState doc;
    ListOf(doc, {{"", "A", ""}, {"/A", "old", ""}, {"/A/old", "deep", ""}, {"", "Z", ""}});
    FakeTreeControl control;
    BuildTree(doc, control);
    CTreeNode* a = Named(doc, "A");

    AddChild(doc, control, a, "one");
    CTreeNode* two = AddChild(doc, control, a, "two");
    AddChild(doc, control, two, "two.1");
    AddChild(doc, control, a, "three");

    const std::string shown = "A\n  old\n    deep\n  one\n  two\n    two.1\n  three\nZ\n";
    EXPECT_EQ(control.Shown(), shown);
    EXPECT_EQ(ShownAfterReopen(doc), shown);
}

TEST(NewChild, DuplicateParentsReadBackUnderTheFirstOfThem)
{
    // The index names a parent by its full path only: a child given to the second of
    // two nodes "/A" is read back under the first, as any such child always was. A
    // child given to the first still reads back as its last.
    DocumentState doc;
    ListOf(doc, {{"", "A", "1"}, {"/A", "X", ""}, {"", "A", "2"}});
    FakeTreeControl control;
    BuildTree(doc, control);
    AddChild(doc, control, Nodes(doc)[2], "Y");
    AddChild(doc, control, Nodes(doc)[0], "W");

    EXPECT_EQ(control.Shown(), "A\n  X\n  W\nA\n  Y\n");
    EXPECT_EQ(ShownAfterReopen(doc), "A\n  X\n  Y\n  W\nA\n");
}

TEST(NewChild, AnOrphanWaitingForThatPathStaysAnOrphan)
{
    // B was deleted from under A; its child C stayed in the list with position /A/B.
    // A new child named B must not adopt it when the index is read again.
    DocumentState doc;
    ListOf(doc, {{"", "A", ""}, {"/A/B", "C", ""}});
    FakeTreeControl control;
    BuildTree(doc, control);
    AddChild(doc, control, Named(doc, "A"), "B");

    EXPECT_EQ(control.Shown(), "A\n  B\n");
    EXPECT_EQ(ShownAfterReopen(doc), "A\n  B\n");
}

TEST(RenameNode, CarriesTheNewPathIntoEverythingShownBelow)
{
    DocumentState doc;
    ListOf(doc, {{"", "A", ""},
                 {"/A", "B", ""},
                 {"/A/B", "C", ""},
                 {"/A/B/C", "D", ""},
                 {"/A", "E", ""},
                 {"", "AB", ""},
                 {"/AB", "F", ""}});
    FakeTreeControl control;
    BuildTree(doc, control);

    EXPECT_EQ(RenameNode(Named(doc, "A"), "N/ew"), 4);

    EXPECT_EQ(Fields(doc), (std::vector<NodeFields>{{"", "N/ew", ""},
                                                    {"/N/ew", "B", ""},
                                                    {"/N/ew/B", "C", ""},
                                                    {"/N/ew/B/C", "D", ""},
                                                    {"/N/ew", "E", ""},
                                                    {"", "AB", ""},
                                                    {"/AB", "F", ""}}));
    EXPECT_EQ(ShownAfterReopen(doc), "N/ew\n  B\n    C\n      D\n  E\nAB\n  F\n");
}

TEST(RenameNode, LeavesNodesThatOnlyShareThePath)
{
    // X shows under the first A. Renaming the second A moves nothing; renaming the
    // first carries X along. The orphan O (before its parent) is not shown below A.
    DocumentState doc;
    ListOf(doc, {{"/A", "O", ""}, {"", "A", "1"}, {"/A", "X", ""}, {"", "A", "2"}});
    FakeTreeControl control;
    BuildTree(doc, control);

    EXPECT_EQ(RenameNode(Nodes(doc)[3], "B"), 0);
    EXPECT_EQ(Nodes(doc)[2]->m_strPath, "/A");
    EXPECT_EQ(RenameNode(Nodes(doc)[1], "C"), 1);
    EXPECT_EQ(Fields(doc), (std::vector<NodeFields>{
                               {"/A", "O", ""}, {"", "C", "1"}, {"/C", "X", ""}, {"", "B", "2"}}));
    EXPECT_EQ(ShownAfterReopen(doc), "C\n  X\nB\n");
}

TEST(RenameNode, AnOrphanChangesOnlyItsName)
{
    DocumentState doc;
    ListOf(doc, {{"/gone", "O", ""}, {"/gone/O", "P", ""}});
    FakeTreeControl control;
    BuildTree(doc, control);

    EXPECT_EQ(RenameNode(Nodes(doc)[0], "Q"), 0);
    EXPECT_EQ(Fields(doc), (std::vector<NodeFields>{{"/gone", "Q", ""}, {"/gone/O", "P", ""}}));
}

TEST(RenameNode, TheSameNameChangesNothing)
{
    DocumentState doc;
    ListOf(doc, {{"", "A", ""}, {"/A", "B", ""}});
    FakeTreeControl control;
    BuildTree(doc, control);

    EXPECT_EQ(RenameNode(doc.m_pHead, "A"), 0);
    EXPECT_EQ(Nodes(doc)[1]->m_strPath, "/A");
}
