// The list side of deleting a node: unlinking, orphans below it, the next current node.
#include "tree/NodeDelete.h"

#include "core/NodeListTesting.h"
#include "core/TestNames.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

// Exercises DeleteNode and OrphanNodesBelow on the node list alone, with made-up item handles in
// place of a tree control. PlacedListOf turns a table of rows into a list and writes each placed
// node's own and parent handles. DeleteNode passes the item to remove to a callback, which the
// tests record, ignore or use to look at the state halfway through. Names, orphans, links and the
// current node are then read back from the document.
constexpr int kTop = -1;    // a top-level node
constexpr int kOrphan = -2; // a node that was never placed

// The parent is a row index, so a row may name a parent that is listed after it.
struct Row {
    std::string name;
    int parent; // index of the parent's row, kTop or kOrphan
};

HTREEITEM FakeItem(std::size_t row)
{
    // The base keeps row 0 apart from null, which means no item, and the step gives each row its
    // own handle: row 2 becomes 0x1020.
    return reinterpret_cast<HTREEITEM>(0x1000 + 0x10 * row);
}

// A list whose tree items are made up: node i shows as FakeItem(i) unless orphaned.
void PlacedListOf(DocumentState& doc, const std::vector<Row>& rows)
{
    // The paths stay empty, so parentage in these lists rests on the item handles alone.
    std::vector<NodeFields> fields;
    for (const Row& row : rows)
        fields.push_back({"", row.name, ""});
    ListOf(doc, fields);
    std::vector<CTreeNode*> nodes = Nodes(doc);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].parent == kOrphan)
            continue;
        // A top-level node gets an item and keeps a null m_hParent, while an orphan keeps both
        // null. The parent's handle follows from its row number, so the parent need not have been
        // visited yet.
        nodes[i]->m_hItem = FakeItem(i);
        if (rows[i].parent != kTop)
            nodes[i]->m_hParent = FakeItem(static_cast<std::size_t>(rows[i].parent));
    }
}

std::vector<std::string> Names(const DocumentState& doc)
{
    std::vector<std::string> names;
    for (const NodeFields& fields : Fields(doc))
        names.push_back(fields.name);
    return names;
}

std::vector<std::string> OrphanNames(const DocumentState& doc)
{
    std::vector<std::string> names;
    // Both handles must be null. A top-level node has an item, and a node whose item could not be
    // made still has its parent's handle, so neither counts as an orphan.
    for (const CTreeNode* node : Nodes(doc))
        if (!node->m_hItem && !node->m_hParent)
            names.emplace_back(node->m_strName);
    return names;
}

CTreeNode* Named(const DocumentState& doc, const std::string& name)
{
    std::vector<CTreeNode*> nodes = Nodes(doc);
    auto found = std::find_if(nodes.begin(), nodes.end(),
                              [&](const CTreeNode* node) { return node->m_strName == name; });
    return found == nodes.end() ? nullptr : *found;
}

// Both links agree, the head has no predecessor.
void ExpectLinked(const DocumentState& doc)
{
    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // line.
    ASSERT_TRUE(!doc.m_pHead || !doc.m_pHead->m_pPrev);
    for (const CTreeNode* node = doc.m_pHead; node && node->m_pNext; node = node->m_pNext)
        EXPECT_EQ(node->m_pNext->m_pPrev, node) << node->m_strName;
}

// One deletion: the list before it, the node to delete, and the state expected afterwards. Orphans
// are given in list order and include those that were there before.
struct DeleteCase {
    const char* intent;
    std::vector<Row> rows;
    std::string deleted;
    std::vector<std::string> remaining;
    std::vector<std::string> orphans;
    std::string current; // empty: none

    // The row's name, rather than its bytes (padding included) in the test's listing.
    friend void PrintTo(const DeleteCase& row, std::ostream* out) { *out << row.intent; }
};

class DeleteNodeCases : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteNodeCases, UnlinksOrphansBelowAndMovesToTheSuccessor)
{
    const DeleteCase& c = GetParam();
    DocumentState doc;
    PlacedListOf(doc, c.rows);
    CTreeNode* doomed = Named(doc, c.deleted);
    // Deleting the current node makes DeleteNode choose a new one, which the case names in its
    // current field.
    doc.m_pCurrent = doomed;
    std::vector<HTREEITEM> removed;

    DeleteNode(doc, doomed, [&](HTREEITEM item) { removed.push_back(item); });

    EXPECT_EQ(Names(doc), c.remaining);
    EXPECT_EQ(OrphanNames(doc), c.orphans);
    EXPECT_EQ(doc.m_pCurrent, c.current.empty() ? nullptr : Named(doc, c.current));
    // One report is enough for a whole subtree, since a tree control removes the items below a
    // deleted item with it.
    EXPECT_EQ(removed.size(), 1u);
    EXPECT_TRUE(doc.m_bTreeModified);
    ExpectLinked(doc);
}

// The next current node is the one after the deleted node in the list, whatever its place in the
// tree: deleting C from A, D, C, B, X makes its own parent B current. In the last case G stands
// before its parent C, so a single forward pass from B meets G before C is known to be below B,
// and another pass is needed. B is also last in that list, which leaves no current node.
INSTANTIATE_TEST_SUITE_P(
    NodeDelete, DeleteNodeCases,
    ::testing::Values(
        DeleteCase{"nominal: a leaf between siblings",
                   {{"A", kTop}, {"B", 0}, {"C", 0}},
                   "B",
                   {"A", "C"},
                   {},
                   "C"},
        DeleteCase{"nominal: the last node leaves no current node",
                   {{"A", kTop}, {"B", 0}},
                   "B",
                   {"A"},
                   {},
                   ""},
        DeleteCase{"nominal: children and grandchildren become orphans, the first child current",
                   {{"A", kTop}, {"B", 0}, {"C", 1}, {"D", 2}, {"E", 0}},
                   "B",
                   {"A", "C", "D", "E"},
                   {"C", "D"},
                   "C"},
        DeleteCase{"nominal: a sibling's subtree keeps its items",
                   {{"A", kTop}, {"B", 0}, {"X", 1}, {"C", 0}, {"Y", 3}},
                   "B",
                   {"A", "X", "C", "Y"},
                   {"X"},
                   "X"},
        DeleteCase{"nominal: earlier orphans and other top-level nodes stay as they were",
                   {{"O", kOrphan}, {"A", kTop}, {"B", 1}, {"Z", kTop}},
                   "B",
                   {"O", "A", "Z"},
                   {"O"},
                   "Z"},
        DeleteCase{"robustness: descendants listed before their parents are found too",
                   {{"A", kTop}, {"D", 4}, {"C", 3}, {"B", 0}, {"X", 2}},
                   "C",
                   {"A", "D", "B", "X"},
                   {"D", "X"},
                   "B"},
        DeleteCase{"robustness: a grandchild two passes away",
                   {{"A", kTop}, {"G", 2}, {"C", 3}, {"B", 0}},
                   "B",
                   {"A", "G", "C"},
                   {"G", "C"},
                   ""}),
    NameByIntent{});

TEST(NodeDelete, TheNodeIsStillCurrentAndItsSubtreeStillPlacedWhileTheItemGoes)
{
    DocumentState doc;
    PlacedListOf(doc, {{"A", kTop}, {"B", 0}, {"C", 1}, {"D", 0}});
    CTreeNode* b = Named(doc, "B");
    CTreeNode* c = Named(doc, "C");
    doc.m_pCurrent = b;
    // Empty until the callback runs, so a missing call differs from a call with a null item.
    std::optional<HTREEITEM> removedItem;

    DeleteNode(doc, b, [&](HTREEITEM item) {
        removedItem = item;
        EXPECT_EQ(doc.m_pCurrent, b);
        // B is already unlinked when the callback runs, though it is still the current node and C
        // still has its item.
        EXPECT_EQ(Names(doc), (std::vector<std::string>{"A", "C", "D"}));
        EXPECT_EQ(c->m_hItem, FakeItem(2));
        // The selection report makes another node current for the moment.
        doc.SelectNodeByItem(FakeItem(3));
    });

    EXPECT_EQ(removedItem, FakeItem(1));
    // The callback made D current, yet C is current at the end, so DeleteNode has to set the
    // current node after the callback returns.
    EXPECT_EQ(doc.m_pCurrent, c);
    EXPECT_EQ(c->m_hItem, nullptr);
}

TEST(NodeDelete, ANodeAndThenItsFormerSuccessorBothLeave)
{
    DocumentState doc;
    PlacedListOf(doc, {{"R", kTop}, {"A", 0}, {"B", 0}, {"C", 0}});
    auto ignore = [](HTREEITEM) {};

    DeleteNode(doc, Named(doc, "A"), ignore);
    // The second deletion takes whatever is current, so the test stops here unless that is B.
    ASSERT_EQ(doc.m_pCurrent, Named(doc, "B"));
    // B's back link must by now lead to R instead of the deleted A, or unlinking B would not join
    // R to C.
    DeleteNode(doc, doc.m_pCurrent, ignore);

    EXPECT_EQ(Names(doc), (std::vector<std::string>{"R", "C"}));
    EXPECT_EQ(doc.m_pCurrent, Named(doc, "C"));
    ExpectLinked(doc);
}

TEST(NodeDelete, ANodeWhoseItemWasNeverMadeRemovesNothingFromTheTree)
{
    DocumentState doc;
    PlacedListOf(doc, {{"A", kTop}, {"B", 0}, {"Z", kTop}});
    CTreeNode* b = Named(doc, "B");
    b->m_hItem = nullptr; // its parent is known but the control failed to make its item
    bool removeCalled = false;

    DeleteNode(doc, b, [&](HTREEITEM) { removeCalled = true; });

    EXPECT_FALSE(removeCalled);
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"A", "Z"}));
    // B has no item, so its handle is null, and so is the m_hParent of A and Z. Looking for
    // children of a null handle would take both for nodes below B and strip their items.
    EXPECT_TRUE(OrphanNames(doc).empty()) << "top-level nodes must keep their items";
}

TEST(NodeDelete, OrphaningBelowNoItemChangesNothing)
{
    DocumentState doc;
    PlacedListOf(doc, {{"A", kTop}, {"O", kOrphan}, {"B", 0}});

    // A's m_hParent is null too, so without a check for null A would match as a child, and B would
    // follow as a node below A.
    OrphanNodesBelow(doc, nullptr);

    // O was an orphan from the start; nothing has joined it.
    EXPECT_EQ(OrphanNames(doc), (std::vector<std::string>{"O"}));
    EXPECT_EQ(Named(doc, "B")->m_hParent, FakeItem(0));
}

} // namespace
