// Sorting children: the order shown, that a stored index reads back so, that the nodes
// out of the tree stay out of it, that children of equal rank keep their order, and that
// the items are put in order at once, by the sort, its undo and its redo.
#include "tree/ChildSort.h"

#include "core/FakeEditableTree.h"
#include "core/HistoryNotebook.h"
#include "core/NodeListTesting.h"
#include "core/TestNames.h"
#include "tree/SiblingOrder.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Runs SortChildren and SiblingOrders on small node lists and compares the list, the fake tree and
// the stored index afterwards. A case's rows become a list through ListOf, tree.Build gives the
// placed nodes their items, and then the sort runs; Build has to come first, because a node
// without an item counts as out of the tree. The same order is expected from the live tree and
// from an index stored and read again. The undo test and the row tests use Notebook, which keeps
// document, tree and history together.
struct SortCase {
    const char* intent;
    std::vector<NodeFields> list;
    int parent; // index in the list; -1: the top level
    // One line for each node shown, indented by two spaces a level; nodes out of the tree do not
    // appear.
    std::string shown;
};

// GoogleTest finds this overload by argument type and prints the intent in place of the raw bytes
// of the row.
void PrintTo(const SortCase& row, std::ostream* out)
{
    *out << row.intent;
}

// The nodes out of the tree, in list order.
std::vector<NodeFields> Hidden(const DocumentState& doc)
{
    std::vector<NodeFields> hidden;
    // The file is left empty, so two results compare by path, name and list order.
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
    // Looked up before the sort, since sorting relinks the list and an index may then name another
    // node. The pointer stays good for the second sort.
    CTreeNode* parent = row.parent < 0 ? nullptr : Nodes(doc)[static_cast<std::size_t>(row.parent)];
    const std::vector<NodeFields> hiddenBefore = Hidden(doc);

    // True means that the order changed; the second call below, on children already in order, has
    // to return false.
    ASSERT_TRUE(SortChildren(doc, tree, parent, NameBytesBefore));
    EXPECT_EQ(tree.Shown(), row.shown);
    EXPECT_EQ(ShownAfterReopen(doc), row.shown);
    EXPECT_TRUE(tree.HoldsTheNodes(doc));
    EXPECT_TRUE(doc.m_bTreeModified);
    // Compares the order too: a hidden node that kept its fields but changed places among the
    // hidden ones would fail here.
    EXPECT_EQ(Hidden(doc), hiddenBefore);
    // Sorted once more, nothing changes.
    doc.m_bTreeModified = false;
    EXPECT_FALSE(SortChildren(doc, tree, parent, NameBytesBefore));
    // The flag was cleared after the first sort, so a true here could come only from the second.
    EXPECT_FALSE(doc.m_bTreeModified);
}

// Names compare by byte, so B (0x42) precedes a (0x61) and c (0x63). In the orphan case "early"
// names /A/b but stands before b. Moving b forward must not put it ahead of "early", or the
// reopened index would show "early" below b. "late" stands after Y and still shows below a,
// because a child need not stand next to its parent.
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
    // The file field tells equal names apart: the a's carry 2 and 4, the b's 1 and 3. Keeping
    // equals in order gives 24 and then 13; swapping the a's would give 4213.
    std::string files;
    for (const CTreeNode* child : ShownChildren(tree, doc.m_pHead))
        files += child->m_strFile;
    EXPECT_EQ(files, "2413");
    // The last node of the list is the second b, so the list was reordered as well as the items.
    EXPECT_EQ(Fields(doc).back().file, "3");
}

// The items stay, open or not: each step puts the children in order with one reorder.
TEST(ChildSort, TheSortItsUndoAndItsRedoReorderTheItemsOnce)
{
    Notebook book({{"", "P", ""},
                   {"/P", "c", ""},
                   {"/P/c", "c1", ""},
                   {"/P", "a", ""},
                   {"/P", "b", ""},
                   {"", "Z", ""}});
    const std::string stored = StoreIndex(book.doc);
    const CTreeNode* c1 = book.Named("c1");
    // Kept from before the sort: c1 moves along with its parent c, and the same handle at the end
    // shows that its item was not made anew.
    const HTREEITEM c1Item = c1->m_hItem;
    ASSERT_TRUE(book.Sort(book.Named("P"), NameBytesBefore));
    const std::string sorted = StoreIndex(book.doc);
    EXPECT_EQ(book.tree.Shown(), "P\n  a\n  b\n  c\n    c1\nZ\n");

    book.history.Undo(book.doc, book.tree);
    EXPECT_EQ(book.tree.Shown(), "P\n  c\n    c1\n  a\n  b\nZ\n");
    // Comparing the stored bytes covers the list order and the fields that the index holds, beyond
    // what the tree text shows.
    EXPECT_EQ(StoreIndex(book.doc), stored);
    book.history.Redo(book.doc, book.tree);
    EXPECT_EQ(StoreIndex(book.doc), sorted);
    EXPECT_TRUE(book.tree.HoldsTheNodes(book.doc));
    EXPECT_EQ(c1->m_hItem, c1Item);
    // One reorder each for the sort, the undo and the redo.
    EXPECT_EQ(book.tree.reorders(), 3);
    EXPECT_EQ(book.tree.moves(), 0);
    EXPECT_EQ(book.tree.removals(), 0);
}

// A set of requested rows for the children a, b, c and d of P, and the tree expected once the
// resulting order is applied.
struct OrderCase {
    const char* intent;
    std::vector<std::pair<std::string, int>> moves; // a child of P, its new row
    std::string shown;                              // "" when refused
};

void PrintTo(const OrderCase& row, std::ostream* out)
{
    *out << row.intent;
}

class SiblingOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SiblingOrderTest, TheOthersFillTheRowsLeftInTheirOrder)
{
    Notebook book(
        {{"", "P", ""}, {"/P", "a", ""}, {"/P", "b", ""}, {"/P", "c", ""}, {"/P", "d", ""}});
    CTreeNode* parent = book.Named("P");
    std::vector<SiblingMove> moves;
    for (const auto& [name, row] : GetParam().moves)
        moves.push_back({book.Named(name), parent, row});
    const std::vector<ChildOrder> orders = SiblingOrders(book.tree, moves);
    std::string shown;
    // An empty result is a refusal: the tree is left alone and shown stays "", which is what the
    // refused cases expect.
    if (!orders.empty()) {
        // The moves share one parent, so they have to come back as a single order.
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders.front().parent, parent->m_hItem);
        book.tree.ReorderChildren(orders.front().parent, orders.front().items);
        shown = book.tree.Shown();
    }
    EXPECT_EQ(shown, GetParam().shown);
}

// P has rows 0 to 3, so row 4 is refused. With d sent to row 0, a, b and c take rows 1, 2 and 3 in
// their old order. P is itself a top-level node, so naming P as its own parent is refused.
INSTANTIATE_TEST_SUITE_P(
    Orders, SiblingOrderTest,
    ::testing::Values(
        OrderCase{"nominal: one child to the top", {{"d", 0}}, "P\n  d\n  a\n  b\n  c\n"},
        OrderCase{"nominal: two swapped", {{"a", 1}, {"b", 0}}, "P\n  b\n  a\n  c\n  d\n"},
        OrderCase{"robustness: two children for one row", {{"a", 2}, {"b", 2}}, ""},
        OrderCase{"robustness: a row past the last", {{"a", 4}}, ""},
        OrderCase{"robustness: the parent is not the child's", {{"P", 0}}, ""}),
    NameByIntent{});

} // namespace
