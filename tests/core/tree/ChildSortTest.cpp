// Sorting children: the order shown, that a stored index reads back so, that the nodes
// out of the tree stay out of it, and that children of equal rank keep their order.
#include "tree/ChildSort.h"

#include "core/FakeEditableTree.h"
#include "core/NodeListTesting.h"
#include "core/TestNames.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct SortCase {
    const char* intent;
    std::vector<NodeFields> list;
    int parent; // index in the list; -1: the top level
    std::string shown;
};

void PrintTo(const SortCase& row, std::ostream* out)
{
    *out << row.intent;
}

// The nodes out of the tree, in list order.
std::vector<NodeFields> Hidden(const DocumentState& doc)
{
    std::vector<NodeFields> hidden;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        if (!node->m_hItem)
            hidden.push_back({node->m_strPath.str(), node->m_strName.str(), {}});
    return hidden;
}

class ChildSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(ChildSortTest, ReadsBackAsShown)
{
    const SortCase& row = GetParam();
    DocumentState doc;
    ListOf(doc, row.list);
    FakeEditableTree tree;
    tree.Build(doc);
    CTreeNode* parent = row.parent < 0 ? nullptr : Nodes(doc)[static_cast<std::size_t>(row.parent)];
    const std::vector<NodeFields> hiddenBefore = Hidden(doc);

    ASSERT_TRUE(SortChildren(doc, tree, parent, NameBytesBefore));
    EXPECT_EQ(tree.Shown(), row.shown);
    EXPECT_EQ(ShownAfterReopen(doc), row.shown);
    EXPECT_TRUE(tree.HoldsTheNodes(doc));
    EXPECT_TRUE(doc.m_bTreeModified);
    EXPECT_EQ(Hidden(doc), hiddenBefore);
    // Sorted once more, nothing changes.
    doc.m_bTreeModified = false;
    EXPECT_FALSE(SortChildren(doc, tree, parent, NameBytesBefore));
    EXPECT_FALSE(doc.m_bTreeModified);
}

INSTANTIATE_TEST_SUITE_P(
    Sorts, ChildSortTest,
    ::testing::Values(SortCase{"nominal: subtrees move along, capitals before small letters",
                               {{"", "A", ""},
                                {"/A", "c", ""},
                                {"/A/c", "c1", ""},
                                {"/A/c/c1", "c2", ""},
                                {"/A", "B", ""},
                                {"/A", "a", ""},
                                {"/A/B", "b1", ""},
                                {"", "Z", ""}},
                               0,
                               "A\n  B\n    b1\n  a\n  c\n    c1\n      c2\nZ\n"},
                      SortCase{"edge: orphans waiting for a child's path stay out of the tree",
                               {{"", "A", ""},
                                {"/A/b", "early", ""},
                                {"/A", "c", ""},
                                {"/A/gone", "o1", ""},
                                {"/A", "b", ""},
                                {"/A/b", "b1", ""},
                                {"/A", "a", ""},
                                {"", "Y", ""},
                                {"/A/a", "late", ""}},
                               0,
                               "A\n  a\n    late\n  b\n    b1\n  c\nY\n"},
                      SortCase{
                          "nominal: the top level",
                          {{"", "b", ""}, {"/b", "x", ""}, {"/q", "orphan", ""}, {"", "a", ""}},
                          -1,
                          "a\nb\n  x\n"},
                      SortCase{"nominal: GB18030 names in byte order",
                               {{"", "P", ""},
                                {"/P", "\xD5\xC5", ""},  // zhang
                                {"/P", "\xC0\xEE", ""},  // li
                                {"/P", "\xCD\xF5", ""}}, // wang
                               0,
                               "P\n  \xC0\xEE\n  \xCD\xF5\n  \xD5\xC5\n"}),
    NameByIntent{});

TEST(ChildSort, ChildrenOfEqualRankKeepTheirOrder)
{
    DocumentState doc;
    ListOf(doc,
           {{"", "P", ""}, {"/P", "b", "1"}, {"/P", "a", "2"}, {"/P", "b", "3"}, {"/P", "a", "4"}});
    FakeEditableTree tree;
    tree.Build(doc);
    ASSERT_TRUE(SortChildren(doc, tree, doc.m_pHead, NameBytesBefore));
    std::string files;
    for (const CTreeNode* child : ShownChildren(tree, doc.m_pHead))
        files += child->m_strFile;
    EXPECT_EQ(files, "2413");
    EXPECT_EQ(Fields(doc).back().file, "3");
}

} // namespace
