// Building the tree from the node list: placement, orphans, the current node, the
// counter, and parent look-ups.
#include "tree/TreeBuilder.h"

#include "core/FakeTreeControl.h"
#include "core/NodeListTesting.h"
#include "core/QuadraticBuildTree.h"
#include "core/TestNames.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Lists written as P (placed: a top-level node) and O (orphan: its parent is missing).
struct CounterCase {
    const char* intent;
    // One letter for each node, in list order. "POPP" is a top-level node, an orphan and two more
    // top-level nodes.
    std::string pattern;
    int current; // index of the node made current; -1: m_pCurrent unchanged
    // The count of nodes placed since the last orphan, not of all placed nodes: "POPP" gives 2 and
    // "PPO" gives 0.
    int result;
};

class BuildTreeCounter : public ::testing::TestWithParam<CounterCase> {};

TEST_P(BuildTreeCounter, ChoosesCurrentNodeAndCounts)
{
    const CounterCase& row = GetParam();
    std::vector<NodeFields> fields;
    // The names 1, 2, 3 and so on keep the full paths apart, so only the missing parent can make
    // an orphan. No node is called "missing", hence "/missing" matches nothing.
    for (std::size_t i = 0; i < row.pattern.size(); ++i)
        fields.push_back({row.pattern[i] == 'P' ? "" : "/missing", std::to_string(i + 1), ""});
    DocumentState doc;
    ListOf(doc, fields);
    const std::vector<CTreeNode*> nodes = Nodes(doc);
    // The last node is made current beforehand so that an untouched m_pCurrent can be told from
    // one set by the build. An empty list has no last node and starts from null.
    CTreeNode* before = nodes.empty() ? nullptr : nodes.back();
    doc.m_pCurrent = before;

    FakeTreeControl control;
    EXPECT_EQ(BuildTree(doc, control), row.result);
    // The current node is the first one placed after an orphan, or the first of the list, and a
    // later run replaces it. In "POOP" node 0 is chosen first, then node 3. In "PPO" nothing is
    // placed after the orphan, so node 0 stays.
    EXPECT_EQ(doc.m_pCurrent, row.current < 0 ? before : nodes[row.current]);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i]->m_hItem == nullptr, row.pattern[i] == 'O') << "node " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(TreeBuilder, BuildTreeCounter,
                         ::testing::Values(CounterCase{"no orphan", "PPP", 0, 3},
                                           CounterCase{"orphan in the middle", "POPP", 2, 2},
                                           CounterCase{"orphan first", "OPP", 1, 2},
                                           CounterCase{"orphan last", "PPO", 0, 0},
                                           CounterCase{"run of orphans", "POOP", 3, 1},
                                           CounterCase{"only orphans", "OO", -1, 0},
                                           CounterCase{"empty list", "", -1, 0}),
                         NameByIntent());

// Lists written out in full, for the placement itself. The shown text indents each level by two
// spaces, and the last two fields follow the same count and choice of current node as the patterns
// above.
struct ShapeCase {
    const char* intent;
    std::vector<NodeFields> list;
    std::string shown;
    int current;
    int result;
};

class BuildTreeShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BuildTreeShape, PlacesNodesUnderTheirFirstParent)
{
    const ShapeCase& row = GetParam();
    DocumentState doc;
    ListOf(doc, row.list);
    FakeTreeControl control;
    EXPECT_EQ(BuildTree(doc, control), row.result);
    EXPECT_EQ(control.Shown(), row.shown);
    // Each list here places at least one node, so there is a current node to name by index, unlike
    // in the patterns, which allow -1.
    EXPECT_EQ(doc.m_pCurrent, Nodes(doc).at(row.current));
}

// A child goes to the first earlier node whose full path equals its position, and that first match
// is final. In the row with three nodes "/missing/A" the third has an item, but C matches the
// first, which has none, and so becomes an orphan. In the slash row "a/b" at the top and b below a
// both have the full path "/a/b", and c goes to the earlier one.
INSTANTIATE_TEST_SUITE_P(
    TreeBuilder, BuildTreeShape,
    ::testing::Values(
        ShapeCase{"single top level node", {{"", "A", ""}}, "A\n", 0, 1},
        ShapeCase{"three levels",
                  {{"", "A", ""}, {"/A", "B", ""}, {"/A/B", "C", ""}},
                  "A\n  B\n    C\n",
                  0,
                  3},
        ShapeCase{
            "child before its parent is an orphan", {{"/A", "B", ""}, {"", "A", ""}}, "A\n", 1, 1},
        ShapeCase{"child of an orphan is an orphan",
                  {{"", "R", ""}, {"/Q", "X", ""}, {"/Q/X", "Y", ""}},
                  "R\n",
                  0,
                  0},
        ShapeCase{"first of two equal parents takes the child",
                  {{"", "A", ""}, {"", "A", ""}, {"/A", "B", ""}},
                  "A\n  B\nA\n",
                  0,
                  3},
        ShapeCase{"first match an orphan: the child is an orphan too",
                  {{"", "T", ""},
                   {"/missing", "A", ""},
                   {"/missing", "A", ""},
                   {"", "missing", ""},
                   {"/missing", "A", ""},
                   {"/missing/A", "C", ""}},
                  "T\nmissing\n  A\n",
                  3,
                  0},
        ShapeCase{"siblings in list order",
                  {{"", "A", ""}, {"/A", "2", ""}, {"/A", "1", ""}, {"", "B", ""}, {"/A", "3", ""}},
                  "A\n  2\n  1\n  3\nB\n",
                  0,
                  5},
        ShapeCase{"slash in a name: the first of equal full paths wins",
                  {{"", "a/b", ""}, {"", "a", ""}, {"/a", "b", ""}, {"/a/b", "c", ""}},
                  "a/b\n  c\na\n  b\n",
                  0,
                  4},
        ShapeCase{
            "empty names", {{"", "", ""}, {"/", "", ""}, {"//", "x", ""}}, "\n  \n    x\n", 0, 3},
        ShapeCase{
            "names differing in case are different", {{"", "a", ""}, {"/A", "b", ""}}, "a\n", 0, 0},
        ShapeCase{"Chinese names compare as bytes",
                  {{"", "\xd6\xd0", ""}, {"/\xd6\xd0", "\xce\xc4", ""}},
                  "\xd6\xd0\n  \xce\xc4\n",
                  0,
                  2}),
    NameByIntent());

TEST(TreeBuilder, EmptiesTheControlFirst)
{
    DocumentState doc;
    FakeTreeControl control;
    // An item from before the build, with an empty list to build from: whatever is left afterwards
    // can only be this item.
    control.InsertItem("left over", nullptr);
    EXPECT_EQ(BuildTree(doc, control), 0);
    // Exactly one clear is expected, so emptying the control a second time would fail here too.
    EXPECT_EQ(control.clears(), 1);
    EXPECT_TRUE(control.items().empty());
    EXPECT_EQ(doc.m_pCurrent, nullptr);
}

TEST(TreeBuilder, ParentItemsAreRecorded)
{
    DocumentState doc;
    ListOf(doc, {{"", "A", ""}, {"/A", "B", ""}, {"/Q", "X", ""}});
    FakeTreeControl control;
    BuildTree(doc, control);
    const auto nodes = Nodes(doc);
    EXPECT_EQ(nodes[0]->m_hParent, nullptr);
    EXPECT_EQ(nodes[1]->m_hParent, nodes[0]->m_hItem);
    // Null for an orphan just as for a top-level node, so m_hParent alone cannot tell the two
    // apart; the missing m_hItem does.
    EXPECT_EQ(nodes[2]->m_hParent, nullptr);
    EXPECT_EQ(nodes[2]->m_hItem, nullptr);
}

TEST(TreeBuilder, ItemTheControlCannotMakeOrphansTheChildren)
{
    DocumentState doc;
    ListOf(doc, {{"", "A", ""}, {"/A", "B", ""}, {"/A/B", "C", ""}, {"", "D", ""}});
    FakeTreeControl control;
    // B has a valid parent and fails only because the control gives no item for it. C then finds B
    // as its first match and has nothing to hang under.
    control.FailOn("B");
    // A starts the count, B and C reset it, and D starts it again at 1.
    EXPECT_EQ(BuildTree(doc, control), 1);
    EXPECT_EQ(control.Shown(), "A\nD\n");
    const auto nodes = Nodes(doc);
    EXPECT_EQ(nodes[1]->m_hItem, nullptr);
    EXPECT_EQ(doc.m_pCurrent, nodes[3]) << "D follows the orphan C";
}

TEST(TreeBuilder, ParentLookUpsReturnTheFirstMatchEvenWithoutItem)
{
    DocumentState doc;
    ListOf(doc, {{"/A", "child", ""}, {"", "A", ""}, {"", "A", ""}});
    const auto nodes = Nodes(doc);
    // The items are set by hand, without a build, to put a first match without an item ahead of a
    // second match that has one. Handle 7 must not come back from any look-up here.
    nodes[1]->m_hItem = nullptr;
    nodes[2]->m_hItem = FakeTreeControl::HandleOf(7);

    // FindParentItem looks only at the nodes before the given one, as the build does, while
    // FindParentItemAll searches the whole list. The child stands first, so the former has nothing
    // to search.
    EXPECT_EQ(FindParentItem(doc, nodes[0]), nullptr) << "the parent comes after the child";
    EXPECT_EQ(FindParentItemAll(doc, nodes[0]), nullptr) << "the first A has no item";
    nodes[1]->m_hItem = FakeTreeControl::HandleOf(5);
    EXPECT_EQ(FindParentItemAll(doc, nodes[0]), FakeTreeControl::HandleOf(5));

    // A node that was not linked into the list. The search for earlier nodes does not meet it and
    // so runs to the end of the list.
    CTreeNode outsider;
    outsider.m_strPath = "/A";
    EXPECT_EQ(FindParentItemAll(doc, &outsider), FakeTreeControl::HandleOf(5));
    EXPECT_EQ(FindParentItem(doc, &outsider), FakeTreeControl::HandleOf(5))
        << "a node not in the list sees the whole list";
    // An empty position means the top level, which has no parent item.
    outsider.m_strPath = "";
    EXPECT_EQ(FindParentItemAll(doc, &outsider), nullptr);
}

// Random lists from a small set of names, so that full paths repeat, parents come
// before and after their children, and some positions name nothing.
std::vector<NodeFields> RandomList(std::mt19937& random, int maxCount)
{
    // "a/b" is among the names so that a single node and a pair of nested ones can share a full
    // path. The position branch below draws from the first three entries only, so their order
    // matters.
    const std::vector<std::string> names = {"a", "b", "a/b", "", "\xd6\xd0", "c"};
    std::vector<NodeFields> list;
    // Starts with the empty path, so the top level can be drawn as a position and back() has an
    // element before the first node is made.
    std::vector<std::string> fullPaths = {""};
    const int count = std::uniform_int_distribution(0, maxCount)(random);
    for (int i = 0; i < count; ++i) {
        const std::string name =
            names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(random)];
        // Mostly siblings and children of the node before, as in a notebook, but also
        // any earlier node, a name with a "/" in it, or nothing at all.
        std::string position;
        // Out of 12 equal chances, 3 give a sibling of the node before, 2 its child, 4 a child of
        // any earlier node or the top level, 2 a position that may or may not exist, and 1 a
        // position that names nothing. On an empty list a draw below 3 falls to the second branch
        // and gives the top level.
        const int kind = std::uniform_int_distribution(0, 11)(random);
        if (kind < 3 && !list.empty())
            position = list.back().path;
        else if (kind < 5)
            position = fullPaths.back();
        else if (kind < 9)
            position = fullPaths[std::uniform_int_distribution<std::size_t>(0, fullPaths.size() -
                                                                                   1)(random)];
        else if (kind < 11)
            position = "/" + names[std::uniform_int_distribution<std::size_t>(0, 2)(random)];
        else
            position = "/nowhere";
        list.push_back({position, name, ""});
        // Kept for orphans as well, so later nodes can be placed below a node that has no item
        // itself.
        fullPaths.push_back(position + "/" + name);
    }
    return list;
}

// Lists as notebooks are filed (each node the child or sibling of the node before, or
// of one of its ancestors), from enough names that a full path seldom comes twice; now
// and then a node leaves that order: a full path again, a name with a "/", a position
// elsewhere or nowhere.
std::vector<NodeFields> FiledList(std::mt19937& random, int maxCount)
{
    std::vector<NodeFields> list;
    std::vector<std::string> branch; // full paths from the top level down
    const int count = std::uniform_int_distribution(0, maxCount)(random);
    for (int i = 0; i < count; ++i) {
        // Two letters out of six give 36 names.
        std::string name(2, 'a');
        for (char& letter : name)
            letter = static_cast<char>('a' + std::uniform_int_distribution(0, 5)(random));
        // Of 100 draws, 35 go one level deeper than the node before, 35 stay beside it and 30 jump
        // to any depth down to the present one.
        const int step = std::uniform_int_distribution(0, 99)(random);
        std::size_t depth = branch.size();
        if (step < 35)
            ++depth;
        else if (step >= 70)
            depth = std::uniform_int_distribution<std::size_t>(0, branch.size())(random);
        // The depth is 0 for an empty branch that does not go deeper, and a jump can draw 0 too.
        // Without the lower bound, branch.resize(0) would leave back() without an element.
        depth = std::max<std::size_t>(depth, 1);
        // A node at depth 3 belongs below the one at depth 2, which is branch[1]. Depth 1 is the
        // top level.
        std::string position = depth > 1 ? branch[depth - 2] : "";
        switch (std::uniform_int_distribution(0, 199)(random)) {
        case 0:
            // Sends the node below the first node of the list, however far back that is. An empty
            // list has no first node and gets a position that names nothing.
            position = list.empty() ? "/nowhere" : list.front().path + "/" + list.front().name;
            break;
        case 1:
            name = "a/b";
            break;
        case 2:
            position = "/nowhere";
            break;
        case 3:
            name = "\xd6\xd0";
            break;
        default:
            break;
        }
        list.push_back({position, name, ""});
        // Cuts off the levels below the new node or adds one slot for it; depth is at most one
        // more than the old size, so no gap arises. The slot takes the real full path, even after
        // one of the odd cases, so that children drawn next follow the node where it went.
        branch.resize(depth);
        branch.back() = position + "/" + name;
    }
    return list;
}

// The build writes items and the current node into the list, so each walk gets a document and a
// control of its own. An ASSERT leaves only this function, and the caller goes on with the next
// list.
void ExpectSameAsQuadraticWalk(const std::vector<NodeFields>& list, bool failOnC, int round)
{
    DocumentState fast;
    DocumentState slow;
    ListOf(fast, list);
    ListOf(slow, list);
    FakeTreeControl fastControl;
    FakeTreeControl slowControl;
    if (failOnC) {
        // Both controls must refuse the same name, or the outcomes would differ for a reason that
        // has nothing to do with the walks.
        fastControl.FailOn("c");
        slowControl.FailOn("c");
    }
    ASSERT_EQ(BuildTree(fast, fastControl), QuadraticBuildTree(slow, slowControl));
    ASSERT_EQ(fastControl.Shown(), slowControl.Shown());
    const auto fastNodes = Nodes(fast);
    const auto slowNodes = Nodes(slow);
    for (std::size_t i = 0; i < fastNodes.size(); ++i) {
        // The handles come from two separate controls, so being equal means that both walks made
        // their items in the same order.
        ASSERT_EQ(fastNodes[i]->m_hItem, slowNodes[i]->m_hItem) << "round " << round;
        ASSERT_EQ(fastNodes[i]->m_hParent, slowNodes[i]->m_hParent) << "round " << round;
        // The nodes belong to different documents and cannot be compared directly; what is
        // compared is whether the same place in each list is current.
        ASSERT_EQ(fastNodes[i] == fast.m_pCurrent, slowNodes[i] == slow.m_pCurrent);
        // The single look-up must agree with the parent the build recorded, null for orphans
        // included.
        ASSERT_EQ(FindParentItem(fast, fastNodes[i]), fastNodes[i]->m_hParent);
    }
}

TEST(TreeBuilder, SameOutcomeAsTheQuadraticWalk)
{
    // A fixed seed repeats the same lists on each run with one standard library; the distributions
    // may give other numbers with another. Both generators draw from this one source, so a draw
    // added to either changes the lists that follow.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        // Now and then a list long enough to make the index grow several times.
        ExpectSameAsQuadraticWalk(RandomList(random, round % 500 == 0 ? 3000 : 40), round % 5 == 0,
                                  round);
        ExpectSameAsQuadraticWalk(FiledList(random, round % 100 == 0 ? 2000 : 300), round % 7 == 0,
                                  round);
    }
}

} // namespace
