// Laying out the merged tree: the order of siblings, the full paths, the marks that keep
// them apart, and the list written from them.
#include "merge/MergeLayout.h"

#include "index/PieceHash.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <span>
#include <unordered_set>

namespace {

std::uint64_t HashOf(std::string_view bytes)
{
    PieceHash hash;
    hash.Add(bytes);
    return hash.Value();
}

class MergeLayout {
public:
    MergeLayout(std::vector<MergedNode>& nodes, const MergeVersions& versions,
                std::string_view mark)
        : m_nodes(nodes), m_versions(versions), m_mark(mark), m_names(nodes.size()),
          m_positions(nodes.size()), m_hashes(nodes.size()), m_fullPaths(nodes.size())
    {}

    std::vector<MergeConflict> Run(DocumentState& merged)
    {
        m_taken.reserve(m_nodes.size());
        m_shown.reserve(m_nodes.size());
        OrderChildren();
        FindSettled();
        NoteHiddenPaths();
        PlaceShown();
        Write(merged);
        return Conflicts();
    }

private:
    static constexpr int kTop = ListVersion::kTop;
    static constexpr int kHidden = ListVersion::kHidden;

    // The children of a node (or the top level's nodes) in ours' order where ours
    // changed them, a copy of theirs right after ours' node and what only theirs has
    // after them; in theirs' order, with what only ours has after, where ours did not.
    void OrderChildren()
    {
        const std::vector<char> oursOrder = OursChangedChildren();
        const std::vector<int> oursFirst = Listed(true);
        const std::vector<int> theirsFirst = Listed(false);
        auto chosen = [&](const std::vector<int>& order, bool ours, auto place) {
            for (int m : order)
                if (bool(oursOrder[SlotOf(m_nodes[m].parent)]) == ours)
                    place(m);
        };
        // Each node's children side by side in one array.
        m_childStart.assign(m_nodes.size() + 1, 0);
        for (const MergedNode& node : m_nodes)
            if (node.kept && node.parent >= 0)
                ++m_childStart[node.parent + 1];
        for (std::size_t i = 1; i < m_childStart.size(); ++i)
            m_childStart[i] += m_childStart[i - 1];
        m_children.resize(m_childStart.back());
        std::vector<int> filled(m_childStart.begin(), m_childStart.end() - 1);
        auto place = [&](int m) {
            const int parent = m_nodes[m].parent;
            if (parent >= 0)
                m_children[filled[parent]++] = m;
            else
                (parent == kTop ? m_roots : m_hiddenRoots).push_back(m);
        };
        chosen(oursFirst, true, place);
        chosen(theirsFirst, false, place);
    }

    // The slot of a parent in the flags: the merged node, the top level, hidden nodes.
    std::size_t SlotOf(int parent) const
    {
        return parent >= 0 ? static_cast<std::size_t>(parent)
                           : m_nodes.size() + (parent == kTop ? 0 : 1);
    }

    // Where ours added, took away or reordered children against the base.
    std::vector<char> OursChangedChildren() const
    {
        std::vector<char> changed(m_nodes.size() + 2, 0);
        changed[SlotOf(kHidden)] = 1;
        std::vector<int> lastBase(m_nodes.size() + 2, -1);
        const ListVersion& ours = m_versions.ours;
        for (int o = 0; o < ours.size(); ++o) {
            const int parent = ours.parent(o);
            const std::size_t slot = SlotOf(parent >= 0 ? m_versions.mergedOfOurs[parent] : parent);
            const MergedNode& node = m_nodes[m_versions.mergedOfOurs[o]];
            if (node.base < 0 || (node.oursDid & kMergeMoved) || node.base < lastBase[slot])
                changed[slot] = 1;
            lastBase[slot] = std::max(lastBase[slot], node.base);
        }
        for (const MergedNode& node : m_nodes)
            if (node.base >= 0 && (node.oursDid & (kMergeRemoved | kMergeMoved)))
                changed[SlotOf(m_versions.base.parent(node.base))] = 1;
        return changed;
    }

    // Every kept node once: ours' nodes in ours' order and theirs' in theirs', the one
    // side first; a copy of theirs right after ours' node where they share a parent.
    std::vector<int> Listed(bool oursFirst) const
    {
        std::vector<char> listed(m_nodes.size(), 0);
        std::vector<int> order;
        order.reserve(m_nodes.size());
        auto list = [&](int m) {
            if (m < 0 || listed[m] || !m_nodes[m].kept)
                return;
            listed[m] = 1;
            order.push_back(m);
        };
        auto listOurs = [&] {
            for (int m : m_versions.mergedOfOurs) {
                list(m);
                if (m_nodes[m].copy >= 0 && m_nodes[m_nodes[m].copy].parent == m_nodes[m].parent)
                    list(m_nodes[m].copy);
            }
        };
        auto listTheirs = [&] {
            for (int m : m_versions.mergedOfTheirs) {
                list(m);
                list(m_nodes[m].copy);
            }
        };
        if (oursFirst) {
            listOurs();
            listTheirs();
        } else {
            listTheirs();
            listOurs();
        }
        return order;
    }

    // A node stays as ours has it where its name and parent are ours and its parent
    // stays: its full path is then the one ours knew, taken already.
    void FindSettled()
    {
        m_settled.assign(m_nodes.size(), 0);
        ForEachBelow(m_roots, [this](int m) {
            const MergedNode& node = m_nodes[m];
            if (node.ours < 0 || node.theirsCopy)
                return;
            const CTreeNode& oursNode = m_versions.ours.node(node.ours);
            if (node.name != oursNode.m_strName.view())
                return;
            const int oursParent = m_versions.ours.parent(node.ours);
            const bool sameParent = node.parent == kTop
                                        ? oursParent == kTop
                                        : oursParent >= 0 && m_settled[node.parent] &&
                                              m_versions.mergedOfOurs[oursParent] == node.parent;
            if (sameParent) {
                m_settled[m] = 1;
                m_positions[m] = oursNode.m_strPath;
                m_names[m] = oursNode.m_strName;
                m_hashes[m] = FullPathHash(m_positions[m], m_names[m]);
                m_taken.insert(m_hashes[m]);
            }
        });
    }

    // Hidden nodes keep their bytes; a shown node must not take the place one waits for.
    void NoteHiddenPaths()
    {
        ForEachBelow(m_hiddenRoots, [this](int m) {
            const MergedNode& node = m_nodes[m];
            m_positions[m] = node.parent >= 0 ? FullPathText(node.parent) : node.position;
            m_names[m] = node.name;
            m_hashes[m] = FullPathHash(m_positions[m], m_names[m]);
            m_taken.insert(HashOf(m_positions[m]));
            m_taken.insert(m_hashes[m]);
        });
    }

    void PlaceShown()
    {
        ForEachBelow(m_roots, [this](int m) {
            MergedNode& node = m_nodes[m];
            if (m_settled[m]) {
                m_shown.insert(m_hashes[m]);
                return;
            }
            m_positions[m] = node.parent == kTop ? std::string_view() : FullPathText(node.parent);
            for (int n = node.theirsCopy ? 1 : 0;; ++n) {
                m_names[m] = n == 0 ? node.name : Keep(MarkedName(node.name, n));
                m_hashes[m] = FullPathHash(m_positions[m], m_names[m]);
                if (!m_taken.contains(m_hashes[m]))
                    break;
            }
            if (m_names[m] != node.name && !node.theirsCopy)
                node.conflicted = true;
            m_taken.insert(m_hashes[m]);
            m_shown.insert(m_hashes[m]);
        });
    }

    // "name (mark)", "name (mark 2)", ...
    std::string MarkedName(std::string_view name, int n) const
    {
        std::string marked(name);
        marked += " (";
        marked += m_mark;
        if (n > 1)
            marked += ' ' + std::to_string(n);
        marked += ')';
        return marked;
    }

    std::string_view Keep(std::string bytes) { return m_kept.emplace_back(std::move(bytes)); }

    // Made once a node has a child whose position it is.
    std::string_view FullPathText(int m)
    {
        if (!m_fullPaths[m])
            m_fullPaths[m] =
                &m_kept.emplace_back(std::string(m_positions[m]) + '/' + std::string(m_names[m]));
        return *m_fullPaths[m];
    }

    // The list in a new arena of its own, each field's bytes copied into it once.
    void Write(DocumentState& merged)
    {
        auto arena = std::make_shared<NodeArena>();
        CTreeNode* head = nullptr;
        CTreeNode* last = nullptr;
        auto field = [&arena](std::string_view bytes) {
            return NodeText::View(arena->Copy(bytes));
        };
        auto append = [&](int m) {
            CTreeNode* node = arena->NewNode();
            node->m_strPath = field(m_positions[m]);
            node->m_strName = field(m_names[m]);
            node->m_strFile = field(m_nodes[m].file);
            node->m_pPrev = last;
            (last ? last->m_pNext : head) = node;
            last = node;
            m_written.push_back(m);
        };
        // Where a shown node has the full path a hidden one waits for, the hidden one goes
        // before it, so that it stays hidden.
        std::vector<int> before;
        std::vector<int> after;
        for (int root : m_hiddenRoots)
            (m_shown.contains(HashOf(m_positions[root])) ? before : after).push_back(root);
        ForEachBelow(before, append);
        ForEachBelow(m_roots, append);
        ForEachBelow(after, append);
        merged.AdoptList(std::move(arena), head);
        merged.m_bTreeModified = true;
    }

    std::vector<MergeConflict> Conflicts()
    {
        std::vector<MergeConflict> conflicts;
        for (int m : m_written) {
            const MergedNode& node = m_nodes[m];
            if (node.conflicted)
                conflicts.push_back(
                    {std::string(FullPathText(m)),
                     node.copy >= 0 ? std::string(FullPathText(node.copy)) : std::string(),
                     node.oursDid, node.theirsDid});
        }
        return conflicts;
    }

    std::span<const int> ChildrenOf(int m) const
    {
        return {m_children.data() + m_childStart[m],
                static_cast<std::size_t>(m_childStart[m + 1] - m_childStart[m])};
    }

    // Every node of the subtrees of roots, parents first, siblings in order.
    template <class Visit> void ForEachBelow(std::span<const int> roots, Visit visit)
    {
        std::vector<std::span<const int>> stack{roots};
        while (!stack.empty()) {
            std::span<const int>& siblings = stack.back();
            if (siblings.empty()) {
                stack.pop_back();
                continue;
            }
            const int m = siblings.front();
            siblings = siblings.subspan(1);
            visit(m);
            if (!ChildrenOf(m).empty())
                stack.push_back(ChildrenOf(m));
        }
    }

    std::vector<MergedNode>& m_nodes;
    const MergeVersions& m_versions;
    std::string_view m_mark;
    std::vector<int> m_childStart;
    std::vector<int> m_children;
    std::vector<int> m_roots;
    std::vector<int> m_hiddenRoots;
    std::vector<char> m_settled;
    // Each node's fields as written, and the hash of its full path.
    std::vector<std::string_view> m_names;
    std::vector<std::string_view> m_positions;
    std::vector<std::uint64_t> m_hashes;
    std::vector<const std::string*> m_fullPaths;
    // Bytes made here: marked names, full paths that are positions.
    std::deque<std::string> m_kept;
    // Hashes of the full paths no node the merge places may take (a hash that only
    // seems taken costs a needless mark, never a node), and of those of shown nodes.
    std::unordered_set<std::uint64_t> m_taken;
    std::unordered_set<std::uint64_t> m_shown;
    std::vector<int> m_written;
};

} // namespace

std::vector<MergeConflict> LayOutMerge(std::vector<MergedNode>& nodes,
                                       const MergeVersions& versions, std::string_view mark,
                                       DocumentState& merged)
{
    return MergeLayout(nodes, versions, mark).Run(merged);
}
