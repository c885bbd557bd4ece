// Laying out the merged tree: the order of siblings, the full paths, the marks that keep
// them apart, and the list written from them.
#include "merge/MergeLayout.h"

#include <unordered_set>

namespace {

class MergeLayout {
public:
    MergeLayout(std::vector<MergedNode>& nodes, const MergeVersions& versions,
                std::string_view mark)
        : m_nodes(nodes), m_versions(versions), m_mark(mark), m_fullPaths(nodes.size()),
          m_names(nodes.size()), m_positions(nodes.size())
    {}

    std::vector<MergeConflict> Run(DocumentState& merged)
    {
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

    // Siblings in ours' order, a copy of theirs right after ours' node, then what only
    // theirs has in theirs' order.
    void OrderChildren()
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
        for (int m : m_versions.mergedOfOurs) {
            list(m);
            if (m_nodes[m].copy >= 0 && m_nodes[m_nodes[m].copy].parent == m_nodes[m].parent)
                list(m_nodes[m].copy);
        }
        for (int m : m_versions.mergedOfTheirs) {
            list(m);
            list(m_nodes[m].copy);
        }
        m_children.resize(m_nodes.size());
        for (int m : order) {
            const int parent = m_nodes[m].parent;
            (parent == kTop      ? m_roots
             : parent == kHidden ? m_hiddenRoots
                                 : m_children[parent])
                .push_back(m);
        }
    }

    // A node stays as ours has it where its name and parent are ours and its parent
    // stays: its full path is then the one ours knew, taken already.
    void FindSettled()
    {
        m_settled.assign(m_nodes.size(), 0);
        ForEachBelow(m_roots, [this](int m) {
            const MergedNode& node = m_nodes[m];
            if (node.ours < 0 || node.theirsCopy ||
                node.name != m_versions.ours.node(node.ours).m_strName.view())
                return;
            const int oursParent = m_versions.ours.parent(node.ours);
            const bool sameParent = node.parent == kTop
                                        ? oursParent == kTop
                                        : oursParent >= 0 && m_settled[node.parent] &&
                                              m_versions.mergedOfOurs[oursParent] == node.parent;
            if (sameParent) {
                m_settled[m] = 1;
                m_taken.insert(m_versions.ours.fullPath(node.ours));
            }
        });
    }

    // Hidden nodes keep their bytes; a shown node must not take the place one waits for.
    void NoteHiddenPaths()
    {
        for (int root : m_hiddenRoots)
            m_positions[root] = std::string(m_nodes[root].position);
        ForEachBelow(m_hiddenRoots, [this](int m) {
            const MergedNode& node = m_nodes[m];
            if (node.parent >= 0)
                m_positions[m] = m_fullPaths[node.parent];
            m_names[m] = std::string(node.name);
            m_fullPaths[m] = m_positions[m] + '/' + m_names[m];
            m_taken.insert(m_positions[m]);
            m_taken.insert(m_fullPaths[m]);
        });
    }

    void PlaceShown()
    {
        ForEachBelow(m_roots, [this](int m) {
            MergedNode& node = m_nodes[m];
            m_positions[m] = node.parent == kTop ? std::string() : m_fullPaths[node.parent];
            m_names[m] = std::string(node.name);
            if (m_settled[m]) {
                m_fullPaths[m] = m_versions.ours.fullPath(node.ours);
                m_shown.insert(m_fullPaths[m]);
                return;
            }
            for (int n = node.theirsCopy ? 1 : 0;; ++n) {
                m_names[m] = MarkedName(node.name, n);
                m_fullPaths[m] = m_positions[m] + '/' + m_names[m];
                if (!m_taken.contains(m_fullPaths[m]))
                    break;
            }
            if (m_names[m] != node.name && !node.theirsCopy)
                node.conflicted = true;
            m_taken.insert(m_fullPaths[m]);
            m_shown.insert(m_fullPaths[m]);
        });
    }

    // The name, then "name (mark)", "name (mark 2)", ...
    std::string MarkedName(std::string_view name, int n) const
    {
        std::string marked(name);
        if (n == 0)
            return marked;
        marked += " (";
        marked += m_mark;
        if (n > 1)
            marked += ' ' + std::to_string(n);
        marked += ')';
        return marked;
    }

    void Write(DocumentState& merged)
    {
        merged.ClearNodes();
        CTreeNode* last = nullptr;
        auto append = [&](int m) {
            CTreeNode* node = merged.NewNode();
            node->m_strPath = m_positions[m];
            node->m_strName = m_names[m];
            node->m_strFile = m_nodes[m].file;
            node->m_pPrev = last;
            (last ? last->m_pNext : merged.m_pHead) = node;
            last = node;
            m_written.push_back(m);
        };
        // Where a shown node has the full path a hidden one waits for, the hidden one goes
        // before it, so that it stays hidden.
        std::vector<int> before;
        std::vector<int> after;
        for (int root : m_hiddenRoots)
            (m_shown.contains(m_positions[root]) ? before : after).push_back(root);
        ForEachBelow(before, append);
        ForEachBelow(m_roots, append);
        ForEachBelow(after, append);
        merged.m_bTreeModified = true;
    }

    std::vector<MergeConflict> Conflicts() const
    {
        std::vector<MergeConflict> conflicts;
        for (int m : m_written) {
            const MergedNode& node = m_nodes[m];
            if (node.conflicted)
                conflicts.push_back({m_fullPaths[m],
                                     node.copy >= 0 ? m_fullPaths[node.copy] : std::string(),
                                     node.oursDid, node.theirsDid});
        }
        return conflicts;
    }

    // Every node of the subtrees of roots, parents first, siblings in order.
    template <class Visit> void ForEachBelow(const std::vector<int>& roots, Visit visit)
    {
        std::vector<std::pair<const std::vector<int>*, std::size_t>> stack{{&roots, 0}};
        while (!stack.empty()) {
            auto& [siblings, next] = stack.back();
            if (next == siblings->size()) {
                stack.pop_back();
                continue;
            }
            const int m = (*siblings)[next++];
            visit(m);
            if (!m_children[m].empty())
                stack.push_back({&m_children[m], 0});
        }
    }

    std::vector<MergedNode>& m_nodes;
    const MergeVersions& m_versions;
    std::string_view m_mark;
    std::vector<std::vector<int>> m_children;
    std::vector<int> m_roots;
    std::vector<int> m_hiddenRoots;
    std::vector<char> m_settled;
    std::vector<std::string> m_fullPaths;
    std::vector<std::string> m_names;
    std::vector<std::string> m_positions;
    // Full paths no node the merge places may take, and those of the shown nodes.
    std::unordered_set<std::string> m_taken;
    std::unordered_set<std::string> m_shown;
    std::vector<int> m_written;
};

} // namespace

std::vector<MergeConflict> LayOutMerge(std::vector<MergedNode>& nodes,
                                       const MergeVersions& versions, std::string_view mark,
                                       DocumentState& merged)
{
    return MergeLayout(nodes, versions, mark).Run(merged);
}
