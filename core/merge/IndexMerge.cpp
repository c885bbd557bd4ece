// The merge decides node by node from the three versions of it, then lays the kept
// nodes out as a list. Every step is a walk over the nodes with hash look-ups.
#include "merge/IndexMerge.h"

#include "index/IndexFile.h"
#include "merge/MergeLayout.h"
#include "merge/NodeMatch.h"

#include <functional>
#include <unordered_map>

namespace {

// One version of a merged node, in the merged tree's terms.
struct Side {
    bool present = false;
    std::string_view name;
    std::string_view file;
    int parent = ListVersion::kTop;
    std::string_view position; // for a hidden node

    // Parents compare as merged numbers, not as paths, so renaming an ancestor does not count as
    // moving what lies below it. Hidden nodes all share kHidden as parent, so only their position
    // tells two places apart.
    bool SamePlace(const Side& other) const
    {
        return parent == other.parent &&
               (parent != ListVersion::kHidden || position == other.position);
    }
    bool operator==(const Side& other) const
    {
        return present == other.present && name == other.name && file == other.file &&
               SamePlace(other);
    }
};

// Added and removed stand alone, while the other flags combine: a node that is renamed and moved
// gives 1 | 2 = 3.
unsigned ChangesFrom(const Side& base, const Side& side)
{
    if (!base.present)
        return side.present ? kMergeAdded : kMergeUnchanged;
    if (!side.present)
        return kMergeRemoved;
    return (base.name != side.name ? kMergeRenamed : 0u) |
           (!base.SamePlace(side) ? kMergeMoved : 0u) |
           (base.file != side.file ? kMergeNoteFileChanged : 0u);
}

// The one of the two sides' values that changed from the base; ours when both did.
template <class Value> Value Pick(const Value& base, const Value& ours, const Value& theirs)
{
    // Both having changed to different values is ruled out by Decide's clash tests before it calls
    // this, so ours winning loses nothing of theirs there.
    return ours == base ? theirs : ours;
}

class ListMerger {
public:
    ListMerger(const DocumentState& base, const DocumentState& theirs, const DocumentState& ours)
        : m_base(base), m_theirs(theirs), m_ours(ours), m_oursMatch(MatchNodes(m_base, m_ours)),
          m_theirsMatch(MatchNodes(m_base, m_theirs))
    {}

    std::vector<MergeConflict> Run(std::string_view mark, DocumentState& merged)
    {
        // The passes depend on this order: Decide needs the merged numbers from Identify,
        // KeepAncestors needs to know of every node whether it was kept, and an ancestor brought
        // back can itself close a loop, so loops are broken last.
        Identify();
        // The count is taken before the loop because Decide appends copies of theirs, which are
        // settled already and must not be decided again. The next loop counts afresh, so the
        // copies' ancestors are kept too.
        for (int m = 0, count = static_cast<int>(m_nodes.size()); m < count; ++m)
            Decide(m);
        for (int m = 0, count = static_cast<int>(m_nodes.size()); m < count; ++m)
            if (m_nodes[m].kept)
                KeepAncestors(m);
        BreakCycles();
        return LayOutMerge(m_nodes, {m_base, m_ours, m_theirs, m_mergedOfOurs, m_mergedOfTheirs},
                           mark, merged);
    }

private:
    // One merged node per node of the base, per node ours added, and per node theirs
    // added that ours did not add the same.
    void Identify()
    {
        // Room for the base's nodes and a few additions; more than that only makes the vector
        // grow. With 6400 nodes in each version it is 6400 + 100 + 100 + 16 = 6616.
        m_nodes.reserve(m_base.size() + m_ours.size() / 64 + m_theirs.size() / 64 + 16);
        m_mergedOfOurs.assign(m_ours.size(), -1);
        m_mergedOfTheirs.assign(m_theirs.size(), -1);
        // Maps each base number to itself, so that SideOf can read the base the same way as the
        // two sides.
        m_identity.resize(m_base.size());
        for (int b = 0; b < m_base.size(); ++b) {
            m_identity[b] = b;
            MergedNode node;
            node.base = b;
            node.ours = m_oursMatch.otherOfBase[b];
            node.theirs = m_theirsMatch.otherOfBase[b];
            if (node.ours >= 0)
                m_mergedOfOurs[node.ours] = b;
            if (node.theirs >= 0)
                m_mergedOfTheirs[node.theirs] = b;
            m_nodes.push_back(node);
        }
        std::unordered_map<std::string, int> oursAdded;
        for (int o = 0; o < m_ours.size(); ++o) {
            if (m_mergedOfOurs[o] >= 0)
                continue;
            // A parent comes before its children in the list, so its merged number is already set
            // when SideOf translates a child's parent.
            m_mergedOfOurs[o] = static_cast<int>(m_nodes.size());
            m_nodes.emplace_back().ours = o;
            // Where ours added equal nodes, the first one stays in the table; the later ones are
            // still merged nodes of their own.
            oursAdded.try_emplace(AddedKey(SideOf(m_ours, m_mergedOfOurs, o)), m_mergedOfOurs[o]);
        }
        for (int t = 0; t < m_theirs.size(); ++t) {
            if (m_mergedOfTheirs[t] >= 0)
                continue;
            // Joining a parent gives its children the same parent number in their keys. If both
            // sides added A with a child B, A is joined first and B is then found below it.
            const auto same = oursAdded.find(AddedKey(SideOf(m_theirs, m_mergedOfTheirs, t)));
            // A node of ours takes one partner only; a second equal node of theirs becomes a node
            // of its own, so repeats are not folded together.
            if (same != oursAdded.end() && m_nodes[same->second].theirs < 0) {
                m_mergedOfTheirs[t] = same->second;
                m_nodes[same->second].theirs = t;
                continue;
            }
            m_mergedOfTheirs[t] = static_cast<int>(m_nodes.size());
            m_nodes.emplace_back().theirs = t;
        }
    }

    // Equal keys mean the same addition. A shown node "a" with file "f.txt" under merged node 5
    // gives 5, an empty position, a and f.txt, with tabs between; at the top level the key starts
    // with -1.
    static std::string AddedKey(const Side& side)
    {
        std::string key = std::to_string(side.parent);
        for (std::string_view field : {side.position, side.name, side.file}) {
            key += '\t';
            key += field;
        }
        return key;
    }

    // The merged nodes are numbered as the base's nodes first.
    Side BaseSide(int b) const { return SideOf(m_base, m_identity, b); }

    // Translates a version's own parent number into the merged one, without which sides of
    // different versions could not be compared. A negative i gives an absent side, and kTop passes
    // through unchanged.
    static Side SideOf(const ListVersion& version, const std::vector<int>& merged, int i)
    {
        if (i < 0)
            return {};
        const CTreeNode& node = version.node(i);
        const int parent = version.parent(i);
        // A node below a hidden one is hidden too: it keeps its own position.
        if (parent == ListVersion::kHidden)
            return {true, node.m_strName, node.m_strFile, parent, node.m_strPath};
        return {true, node.m_strName, node.m_strFile, parent >= 0 ? merged[parent] : parent, ""};
    }

    void Take(int m, const Side& side)
    {
        MergedNode& node = m_nodes[m];
        node.kept = true;
        node.name = side.name;
        node.file = side.file;
        node.parent = side.parent;
        node.position = side.position;
    }

    void Decide(int m)
    {
        // This reference is good only until AddTheirsCopy, whose push_back can move the nodes;
        // nothing may use it after that call.
        MergedNode& node = m_nodes[m];
        const Side base = BaseSide(node.base);
        const Side ours = SideOf(m_ours, m_mergedOfOurs, node.ours);
        const Side theirs = SideOf(m_theirs, m_mergedOfTheirs, node.theirs);
        node.oursDid = ChangesFrom(base, ours);
        node.theirsDid = ChangesFrom(base, theirs);
        if (!ours.present && !theirs.present)
            return;
        if (!ours.present || !theirs.present) {
            // For an addition the base is absent and so never equals the kept side: the node is
            // taken, and without a conflict, as the base did not have it.
            const Side& kept = ours.present ? ours : theirs;
            // Removed on one side: gone unless the other changed it (or added it).
            if (kept == base)
                return;
            Take(m, kept);
            node.conflicted = base.present;
            return;
        }
        // A clash needs both sides to differ from the base and from each other. From "a", ours "b"
        // and theirs "c" clash, but "b" on both sides does not. Nodes both added were joined
        // because they are equal, so they pass all three tests.
        const bool nameClash =
            ours.name != base.name && theirs.name != base.name && ours.name != theirs.name;
        const bool placeClash =
            !ours.SamePlace(base) && !theirs.SamePlace(base) && !ours.SamePlace(theirs);
        const bool fileClash =
            ours.file != base.file && theirs.file != base.file && ours.file != theirs.file;
        if (nameClash || placeClash || fileClash) {
            Take(m, ours);
            node.conflicted = true;
            AddTheirsCopy(m, theirs);
            return;
        }
        // Parent and position are picked together from one side, name and file each on their own.
        // If ours renames "a" to "b" and theirs moves it from parent 3 to 5, the result is "b"
        // under 5.
        Side picked = ours.SamePlace(base) ? theirs : ours;
        picked.name = Pick(base.name, ours.name, theirs.name);
        picked.file = Pick(base.file, ours.file, theirs.file);
        Take(m, picked);
    }

    // The copy goes to the end of the nodes and is reached through the copy number of ours' node.
    // m_mergedOfTheirs still points to ours' node, so what theirs has below the node hangs there
    // and not under the copy.
    void AddTheirsCopy(int m, const Side& theirs)
    {
        MergedNode copy;
        copy.theirs = m_nodes[m].theirs;
        copy.theirsCopy = true;
        copy.theirsDid = m_nodes[m].theirsDid;
        m_nodes[m].copy = static_cast<int>(m_nodes.size());
        m_nodes.push_back(copy);
        Take(m_nodes[m].copy, theirs);
    }

    // A node kept below one that was removed keeps that one too, as the side that still
    // has it has it.
    void KeepAncestors(int m)
    {
        // Take sets the parent before the loop steps on, so the climb follows the restored place.
        // It ends at the top level, at a hidden parent or at a kept node, whose own ancestors get
        // their own call from Run.
        for (int parent = m_nodes[m].parent; parent >= 0 && !m_nodes[parent].kept;
             parent = m_nodes[parent].parent) {
            MergedNode& node = m_nodes[parent];
            const Side ours = SideOf(m_ours, m_mergedOfOurs, node.ours);
            Take(parent, ours.present ? ours : SideOf(m_theirs, m_mergedOfTheirs, node.theirs));
            node.conflicted = true;
        }
    }

    // Moves on both sides can make nodes each other's ancestors: the node where a loop
    // closes goes to the top level.
    void BreakCycles()
    {
        // A finished node is not walked again, which keeps the whole search linear in the number
        // of nodes.
        enum : char { kNew, kWalking, kDone };
        std::vector<char> state(m_nodes.size(), kNew);
        std::vector<int> walk;
        for (int m = 0, count = static_cast<int>(m_nodes.size()); m < count; ++m) {
            int at = m;
            while (at >= 0 && m_nodes[at].kept && state[at] == kNew) {
                state[at] = kWalking;
                walk.push_back(at);
                at = m_nodes[at].parent;
            }
            // Earlier walks are marked done, so meeting a walking node means this walk has come
            // back to itself. If ours moved A below B and theirs B below A, the walk from A
            // returns to A; A goes to the top level and B stays below it. Left in a loop, neither
            // could be reached from the top level and both would be missing from the result.
            if (at >= 0 && state[at] == kWalking) {
                m_nodes[at].parent = ListVersion::kTop;
                m_nodes[at].conflicted = true;
            }
            for (int walked : walk)
                state[walked] = kDone;
            walk.clear();
        }
    }

    // The three lists must stay declared before the matches: members are initialised in this
    // order, and MatchNodes reads the lists. They hold pointers to the documents' nodes, so the
    // documents must outlive the merger.
    ListVersion m_base;
    ListVersion m_theirs;
    ListVersion m_ours;
    NodeMatch m_oursMatch;
    NodeMatch m_theirsMatch;
    std::vector<MergedNode> m_nodes;
    std::vector<int> m_mergedOfOurs;
    std::vector<int> m_mergedOfTheirs;
    std::vector<int> m_identity;
};

} // namespace

std::vector<MergeConflict> MergeLists(const DocumentState& base, const DocumentState& theirs,
                                      const DocumentState& ours, std::string_view mark,
                                      DocumentState& merged)
{
    return ListMerger(base, theirs, ours).Run(mark, merged);
}

MergeResult MergeIndexes(std::string_view base, std::string_view theirs, const DocumentState& ours,
                         std::string_view mark)
{
    DocumentState baseList;
    LoadIndex(baseList, base);
    DocumentState theirsList;
    LoadIndex(theirsList, theirs);
    DocumentState merged;
    MergeResult result;
    result.conflicts = MergeLists(baseList, theirsList, ours, mark, merged);
    result.index = StoreIndex(merged);
    return result;
}
