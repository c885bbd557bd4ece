// The three-way merge of node lists: one row per rule, each result stored, loaded again
// and built into a tree; then random edits on both sides of one base.
#include "merge/IndexMerge.h"

#include "core/FakeTreeControl.h"
#include "core/NodeListTesting.h"
#include "core/TestNames.h"
#include "index/IndexFile.h"
#include "tree/TreeBuilder.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

// The merge puts this in parentheses behind a name that cannot stand as it is: "Y" becomes "Y
// (冲突)". The expected trees below spell the mark out, so a change here has to be made there too.
constexpr std::string_view kMark = "冲突";

// What can be seen of a merge after a store and a load. The conflicts come straight from the merge
// result; the other members are read from the reopened list and the tree built from it.
struct Reopened {
    std::string shown;
    std::vector<NodeFields> hidden;
    std::vector<MergeConflict> conflicts;
    std::vector<FakeTreeControl::Item> items;
};

// Merges, stores the result and reopens it as the program would.
Reopened MergeAndReopen(const std::vector<NodeFields>& base, const std::vector<NodeFields>& theirs,
                        const std::vector<NodeFields>& ours)
{
    DocumentState baseList;
    ListOf(baseList, base);
    DocumentState theirsList;
    ListOf(theirsList, theirs);
    DocumentState oursList;
    ListOf(oursList, ours);
    const MergeResult result =
        MergeIndexes(StoreIndex(baseList), StoreIndex(theirsList), oursList, kMark);
    // A fresh document filled from nothing but the merged bytes: whatever the stored form loses is
    // lost here too, so the checks can see it.
    DocumentState reopened;
    LoadIndex(reopened, result.index);
    FakeTreeControl control;
    BuildTree(reopened, control);
    // BuildTree has to run first, because the shown text, the items and the handles tested below
    // all come from it. A node whose m_hItem is still null got no place in the tree and is
    // reported as hidden.
    Reopened out{control.Shown(), {}, result.conflicts, control.items()};
    for (const CTreeNode* node = reopened.m_pHead; node; node = node->m_pNext)
        if (!node->m_hItem)
            out.hidden.push_back(
                {node->m_strPath.str(), node->m_strName.str(), node->m_strFile.str()});
    return out;
}

// shown has one line for each node in the tree, indented by two spaces a level, so "A\n  T\nO\n"
// puts T below A and O beside A. hidden follows the order of the list. conflicts counts reports,
// not marked names: a node removed here and renamed there counts as one conflict and leaves no
// mark.
struct MergeCase {
    const char* intent;
    std::vector<NodeFields> base;
    std::vector<NodeFields> theirs;
    std::vector<NodeFields> ours;
    std::string shown;
    std::vector<NodeFields> hidden;
    std::size_t conflicts;
};

void PrintTo(const MergeCase& row, std::ostream* out)
{
    *out << row.intent;
}

class IndexMergeRules : public ::testing::TestWithParam<MergeCase> {};

TEST_P(IndexMergeRules, ReopensAsMerged)
{
    const MergeCase& row = GetParam();
    const Reopened merged = MergeAndReopen(row.base, row.theirs, row.ours);
    EXPECT_EQ(merged.shown, row.shown);
    EXPECT_EQ(merged.hidden, row.hidden);
    EXPECT_EQ(merged.conflicts.size(), row.conflicts);
}

const std::vector<NodeFields> kThree = {{"", "A", ""}, {"", "B", ""}, {"/B", "C", "NoteDAT/c.dat"}};

// Where both sides rename one node, ours keeps the plain name and theirs gets the mark: "X" and "Y
// (冲突)". In the row with a taken mark, ours holds "N" and "N (冲突)" and theirs adds another "N"
// with a note, which becomes "N (冲突 2)", still one conflict. A parent removed here comes back if
// theirs put a new node below it, yet its unchanged child x stays removed. Googletest wants the
// names made by NameByIntent to be unique, so no two intents may be alike.
INSTANTIATE_TEST_SUITE_P(
    IndexMerge, IndexMergeRules,
    ::testing::Values(
        MergeCase{"nominal: an addition on each side",
                  {{"", "A", ""}},
                  {{"", "A", ""}, {"/A", "T", "NoteDAT/t.dat"}},
                  {{"", "A", ""}, {"", "O", ""}},
                  "A\n  T\nO\n",
                  {},
                  0},
        MergeCase{"nominal: removed here, untouched there",
                  kThree,
                  kThree,
                  {{"", "A", ""}},
                  "A\n",
                  {},
                  0},
        MergeCase{"nominal: removed there, untouched here",
                  kThree,
                  {{"", "B", ""}, {"/B", "C", "NoteDAT/c.dat"}},
                  kThree,
                  "B\n  C\n",
                  {},
                  0},
        MergeCase{"nominal: a rename here, an addition under it there",
                  {{"", "A", "NoteDAT/a.dat"}, {"/A", "x", ""}},
                  {{"", "A", "NoteDAT/a.dat"}, {"/A", "x", ""}, {"/A/x", "new", ""}},
                  {{"", "R", "NoteDAT/a.dat"}, {"/R", "x", ""}},
                  "R\n  x\n    new\n",
                  {},
                  0},
        MergeCase{"nominal: a node without a note renamed, known by its subtree",
                  {{"", "A", ""}, {"/A", "x", "NoteDAT/x.dat"}, {"/A", "y", ""}},
                  {{"", "A", ""}, {"/A", "x", "NoteDAT/x.dat"}, {"/A", "y", ""}, {"/A", "z", ""}},
                  {{"", "R", ""}, {"/R", "x", "NoteDAT/x.dat"}, {"/R", "y", ""}},
                  "R\n  x\n  y\n  z\n",
                  {},
                  0},
        MergeCase{"nominal: a move here, a rename elsewhere there",
                  {{"", "A", ""}, {"", "B", "NoteDAT/b.dat"}, {"/A", "C", ""}},
                  {{"", "A", ""}, {"", "BB", "NoteDAT/b.dat"}, {"/A", "C", ""}},
                  {{"", "A", ""}, {"", "B", "NoteDAT/b.dat"}, {"/B", "C", ""}},
                  "A\nBB\n  C\n",
                  {},
                  0},
        MergeCase{"conflict: two renames of one node keep both",
                  {{"", "A", "NoteDAT/a.dat"}},
                  {{"", "Y", "NoteDAT/a.dat"}},
                  {{"", "X", "NoteDAT/a.dat"}},
                  "X\nY (冲突)\n",
                  {},
                  1},
        MergeCase{"conflict: one note file moved to two places",
                  {{"", "P", ""}, {"", "Q", ""}, {"", "R", ""}, {"/P", "N", "NoteDAT/n.dat"}},
                  {{"", "P", ""}, {"", "Q", ""}, {"", "R", ""}, {"/R", "N", "NoteDAT/n.dat"}},
                  {{"", "P", ""}, {"", "Q", ""}, {"", "R", ""}, {"/Q", "N", "NoteDAT/n.dat"}},
                  "P\nQ\n  N\nR\n  N (冲突)\n",
                  {},
                  1},
        MergeCase{"conflict: removed here, renamed there keeps the rename",
                  {{"", "A", "NoteDAT/a.dat"}, {"", "B", ""}},
                  {{"", "Z", "NoteDAT/a.dat"}, {"", "B", ""}},
                  {{"", "B", ""}},
                  "B\nZ\n",
                  {},
                  1},
        MergeCase{"conflict: removed here with a node added under it there keeps the parent",
                  {{"", "A", ""}, {"/A", "x", ""}, {"", "B", ""}},
                  {{"", "A", ""}, {"/A", "x", ""}, {"/A", "new", ""}, {"", "B", ""}},
                  {{"", "B", ""}},
                  "B\nA\n  new\n",
                  {},
                  1},
        MergeCase{"nominal: both add the same node: it is there once",
                  {{"", "A", ""}},
                  {{"", "A", ""}, {"/A", "N", "NoteDAT/n.dat"}},
                  {{"", "A", ""}, {"/A", "N", "NoteDAT/n.dat"}},
                  "A\n  N\n",
                  {},
                  0},
        MergeCase{"clash: both add one name with different notes",
                  {{"", "A", ""}},
                  {{"", "A", ""}, {"/A", "N", "NoteDAT/t.dat"}},
                  {{"", "A", ""}, {"/A", "N", "NoteDAT/o.dat"}},
                  "A\n  N\n  N (冲突)\n",
                  {},
                  1},
        MergeCase{"clash: a mark already taken gets the next number",
                  {{"", "A", ""}},
                  {{"", "A", ""}, {"", "N", "NoteDAT/t.dat"}},
                  {{"", "A", ""}, {"", "N", ""}, {"", "N (冲突)", ""}},
                  "A\nN\nN (冲突)\nN (冲突 2)\n",
                  {},
                  1},
        MergeCase{
            "orphans: an orphan stays as it was",
            {{"", "A", ""}, {"/missing", "O", "NoteDAT/o.dat"}, {"", "B", ""}},
            {{"", "A", ""}, {"/missing", "O", "NoteDAT/o.dat"}, {"", "BB", ""}},
            {{"", "A", ""}, {"/A", "C", ""}, {"/missing", "O", "NoteDAT/o.dat"}, {"", "B", ""}},
            "A\n  C\nBB\n",
            {{"/missing", "O", "NoteDAT/o.dat"}},
            0},
        MergeCase{"orphans: one before the node it names stays hidden",
                  {{"/m", "x", ""}, {"/m/x", "y", ""}, {"", "m", ""}},
                  {{"/m", "x", ""}, {"/m/x", "y", ""}, {"", "m", ""}, {"/m", "z", ""}},
                  {{"/m", "x", ""}, {"/m/x", "y", ""}, {"", "m", ""}},
                  "m\n  z\n",
                  {{"/m", "x", ""}, {"/m/x", "y", ""}},
                  0},
        MergeCase{"orphans: a new node does not take the place one waits for",
                  {{"", "A", ""}, {"/A/gone", "O", ""}},
                  {{"", "A", ""}, {"/A/gone", "O", ""}, {"/A", "gone", ""}},
                  {{"", "A", ""}, {"/A/gone", "O", ""}},
                  "A\n  gone (冲突)\n",
                  {{"/A/gone", "O", ""}},
                  1},
        MergeCase{"repeated full paths: both kept, additions on each side",
                  {{"", "A", ""}, {"", "A", ""}, {"/A", "c", ""}},
                  {{"", "A", ""}, {"", "A", ""}, {"/A", "c", ""}, {"/A", "d", ""}},
                  {{"", "A", ""}, {"", "A", ""}, {"/A", "c", ""}, {"", "B", ""}},
                  "A\n  c\n  d\nA\nB\n",
                  {},
                  0},
        MergeCase{"cycle: each side moves one node under the other: ours stands",
                  {{"", "P", "NoteDAT/p.dat"}, {"", "Q", "NoteDAT/q.dat"}},
                  {{"", "Q", "NoteDAT/q.dat"}, {"/Q", "P", "NoteDAT/p.dat"}},
                  {{"", "P", "NoteDAT/p.dat"}, {"/P", "Q", "NoteDAT/q.dat"}},
                  "P\n  Q\n",
                  {},
                  1}),
    NameByIntent());

// A tree to edit at random the way the program does, written out in the tree's order.
class RandomTree {
public:
    // A node refers to its parent by index into m_nodes, with -1 for the top level. A removed node
    // stays in the vector with alive set to false, since erasing it would shift the indices other
    // nodes hold. Its descendants may still say alive; they count as gone through their ancestor.
    struct Node {
        std::string name;
        std::string file;
        int parent = -1;
        bool alive = true;
    };

    explicit RandomTree(std::vector<Node> nodes) : m_nodes(std::move(nodes)) {}

    // Each edit keeps sibling names apart, as the program's commands do.
    void Edit(std::mt19937& random, const std::string& tag, int edits)
    {
        // The number of the edit goes into the name, so tag "t" with six edits can give t0 to t5,
        // each to one node at most. That keeps siblings apart without a search, and different tags
        // keep the two sides' new names and files apart.
        for (int i = 0; i < edits; ++i) {
            // This may be -1, the top level. An addition can go there, but the other edits need a
            // real node, so such a draw passes without effect and fewer edits than asked for may
            // happen.
            const int node = RandomAlive(random);
            const std::string fresh = tag + std::to_string(i);
            switch (random() % 4) {
            case 0:
                m_nodes.push_back({fresh, random() % 2 ? "NoteDAT/" + fresh + ".dat" : "", node});
                break;
            case 1:
                if (node >= 0)
                    Remove(node);
                break;
            case 2:
                if (node >= 0)
                    m_nodes[node].name = fresh;
                break;
            default: {
                const int to = RandomAlive(random);
                // A node must not move to itself or below itself: the parent links would form a
                // ring, IsAlive could walk it without end, and Write, which starts at the top,
                // would not reach it. For -1 as the target the test is false, so a move to the top
                // level is allowed.
                if (node >= 0 && !IsAtOrBelow(to, node)) {
                    m_nodes[node].parent = to;
                    m_nodes[node].name = fresh;
                }
            }
            }
        }
    }

    std::vector<NodeFields> Fields() const
    {
        std::vector<NodeFields> fields;
        // Nodes at the top level get an empty path, children of b0 get "/b0", and so on down.
        // Parents come before their children, which matters when the list is loaded: a node listed
        // before the one its path names would stay hidden.
        Write(-1, "", fields);
        return fields;
    }

    const std::vector<Node>& nodes() const { return m_nodes; }

private:
    int RandomAlive(std::mt19937& random) const
    {
        // Eight draws at most, so the search ends even in a tree of mostly removed nodes; the top
        // level is the answer then.
        for (int tries = 0; tries < 8; ++tries) {
            // With 40 nodes the remainder runs from 0 to 40 and the result from -1 to 39, so the
            // top level can be drawn like a node.
            const int node = static_cast<int>(random() % (m_nodes.size() + 1)) - 1;
            if (node < 0 || IsAlive(node))
                return node;
        }
        return -1;
    }
    bool IsAlive(int node) const
    {
        for (; node >= 0; node = m_nodes[node].parent)
            if (!m_nodes[node].alive)
                return false;
        return true;
    }
    bool IsAtOrBelow(int node, int ancestor) const
    {
        for (; node >= 0; node = m_nodes[node].parent)
            if (node == ancestor)
                return true;
        return false;
    }
    void Remove(int node) { m_nodes[node].alive = false; }
    void Write(int parent, const std::string& path, std::vector<NodeFields>& fields) const
    {
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            if (m_nodes[i].parent != parent || !m_nodes[i].alive)
                continue;
            fields.push_back({path, m_nodes[i].name, m_nodes[i].file});
            Write(static_cast<int>(i), path + "/" + m_nodes[i].name, fields);
        }
    }

    std::vector<Node> m_nodes;
};

std::set<std::string> NamesAndFiles(const std::vector<NodeFields>& fields, bool files)
{
    std::set<std::string> found;
    for (const NodeFields& node : fields)
        if (!files || !node.file.empty())
            found.insert(files ? node.file : node.name);
    return found;
}

TEST(IndexMerge, RandomEditsOnBothSidesLoseNothing)
{
    // The fixed seed makes a failure come back on the next run. One generator serves all rounds,
    // so a round depends on the draws before it and cannot be repeated alone.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<RandomTree::Node> start;
        // Every third node has a note file. A parent is the top level or an earlier node: for i =
        // 5 the remainder is 0 to 5 and the parent -1 to 4. As parents have lower indices, the
        // base starts without rings.
        for (int i = 0; i < 40; ++i)
            start.push_back({"b" + std::to_string(i),
                             i % 3 ? "" : "NoteDAT/b" + std::to_string(i) + ".dat",
                             i == 0 ? -1 : static_cast<int>(random() % (i + 1)) - 1});
        const RandomTree base(start);
        RandomTree theirs = base;
        RandomTree ours = base;
        theirs.Edit(random, "t", 6);
        ours.Edit(random, "o", 6);
        const Reopened merged = MergeAndReopen(base.Fields(), theirs.Fields(), ours.Fields());

        SCOPED_TRACE("round " + std::to_string(round));
        // Reopens as built: every node shown, no two siblings of one name.
        EXPECT_TRUE(merged.hidden.empty());
        std::set<std::pair<HTREEITEM, std::string>> siblings;
        for (const FakeTreeControl::Item& item : merged.items)
            EXPECT_TRUE(siblings.insert({item.parent, item.text}).second) << item.text;
        std::vector<NodeFields> shown;
        for (const FakeTreeControl::Item& item : merged.items)
            shown.push_back({"", item.text, ""});
        const std::set<std::string> names = NamesAndFiles(shown, false);
        const std::set<std::string> baseNames = NamesAndFiles(base.Fields(), false);
        for (const RandomTree* side : {&theirs, &ours}) {
            const std::vector<NodeFields> fields = side->Fields();
            // Every name a side gave is there, marked or not.
            for (const std::string& name : NamesAndFiles(fields, false)) {
                if (baseNames.contains(name))
                    continue;
                // The set is sorted, so a missing "t3" leads the search to its marked form "t3
                // (冲突)", the next entry after it. This relies on edit numbers of one digit: with
                // more than ten edits "t10" would also pass for "t1".
                const auto at = names.lower_bound(name);
                EXPECT_TRUE(at != names.end() && at->starts_with(name)) << name;
            }
        }
        // Every note file both sides refer to, and every one a side began to refer to, is
        // still referred to (one side's removal takes those the other left alone).
        const std::set<std::string> baseFiles = NamesAndFiles(base.Fields(), true);
        const std::set<std::string> theirsFiles = NamesAndFiles(theirs.Fields(), true);
        const std::set<std::string> oursFiles = NamesAndFiles(ours.Fields(), true);
        // A file that base had and just one side still refers to is not demanded: if ours removed
        // b3 and theirs left it alone, the merge may drop NoteDAT/b3.dat.
        std::set<std::string> files;
        for (const std::string& file : theirsFiles)
            if (oursFiles.contains(file) || !baseFiles.contains(file))
                files.insert(file);
        for (const std::string& file : oursFiles)
            if (!baseFiles.contains(file))
                files.insert(file);
        // The reopened result gives files for hidden nodes but not for shown ones, so the same
        // lists are merged once more in memory to read the files from the merged list.
        DocumentState mergedList;
        DocumentState baseList;
        ListOf(baseList, base.Fields());
        DocumentState theirsList;
        ListOf(theirsList, theirs.Fields());
        DocumentState oursList;
        ListOf(oursList, ours.Fields());
        MergeLists(baseList, theirsList, oursList, kMark, mergedList);
        const std::set<std::string> mergedFiles = NamesAndFiles(::Fields(mergedList), true);
        for (const std::string& file : files)
            EXPECT_TRUE(mergedFiles.contains(file)) << file;

        // Where one side changed nothing, the merge is the other side, byte for byte.
        const std::string baseBytes = StoreIndex(baseList);
        // With base in the place of theirs the result must be ours, and with base in the place of
        // ours it must be theirs. Comparing stored bytes covers the order of nodes too, which the
        // sets above cannot show.
        EXPECT_EQ(MergeIndexes(baseBytes, baseBytes, oursList, kMark).index, StoreIndex(oursList));
        EXPECT_EQ(MergeIndexes(baseBytes, StoreIndex(theirsList), baseList, kMark).index,
                  StoreIndex(theirsList));
    }
}

} // namespace
