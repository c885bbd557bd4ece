// Matching in a few linear passes, each over the nodes the ones before left unmatched.
#include "merge/NodeMatch.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {

class Matcher {
public:
    Matcher(const ListVersion& base, const ListVersion& other) : m_base(base), m_other(other)
    {
        m_match.otherOfBase.assign(base.size(), -1);
        m_match.baseOfOther.assign(other.size(), -1);
    }

    NodeMatch Run()
    {
        ByNoteFile();
        AlongBothLists();
        ByNameUnderParent();
        BySubtree();
        ByNameUnderParent();
        return std::move(m_match);
    }

private:
    // A node's place and name: the parent's base node (or kTop) and the name for a shown
    // node; kHidden, the position and the name for a hidden one.
    struct Key {
        int parent;
        std::string_view position;
        std::string_view name;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept
        {
            const std::hash<std::string_view> hash;
            return hash(key.name) * 31 + hash(key.position) * 7 + std::hash<int>()(key.parent);
        }
    };
    // The base nodes of one key not matched yet, chained through m_nextOfKey.
    struct Waiting {
        int first = -1;
        int last = -1;
    };

    void Pair(int base, int other)
    {
        m_match.otherOfBase[base] = other;
        m_match.baseOfOther[other] = base;
    }

    // A note file name stands for its node when each version has it once.
    void ByNoteFile()
    {
        const FileNodes baseFiles = NodesByFile(m_base);
        for (const auto& [file, x] : NodesByFile(m_other)) {
            const auto found = baseFiles.find(file);
            if (x >= 0 && found != baseFiles.end() && found->second >= 0)
                Pair(found->second, x);
        }
    }

    // Each note file name with its node; -1 for a name that more nodes have.
    using FileNodes = std::unordered_map<std::string_view, int>;
    static FileNodes NodesByFile(const ListVersion& version)
    {
        FileNodes files;
        files.reserve(version.size());
        for (int i = 0; i < version.size(); ++i) {
            const std::string_view file = version.node(i).m_strFile;
            if (!file.empty()) {
                auto [entry, added] = files.try_emplace(file, i);
                if (!added)
                    entry->second = -1;
            }
        }
        return files;
    }

    // Most nodes keep their place in the list: the base node after the one matched last
    // is tried first, without any table.
    void AlongBothLists()
    {
        int lastBase = -1;
        for (int x = 0; x < m_other.size(); ++x) {
            const int matched = m_match.baseOfOther[x];
            if (matched >= 0) {
                lastBase = matched;
                continue;
            }
            const int b = lastBase + 1;
            if (b >= m_base.size() || m_match.otherOfBase[b] >= 0)
                continue;
            const auto key = OtherKey(x);
            if (key && *key == BaseKey(b)) {
                Pair(b, x);
                lastBase = b;
            }
        }
    }

    // The key of a node of the other version; none while its parent is not matched.
    std::optional<Key> OtherKey(int x) const
    {
        int parent = m_other.parent(x);
        if (parent >= 0) {
            parent = m_match.baseOfOther[parent];
            if (parent < 0)
                return std::nullopt;
        }
        const CTreeNode& node = m_other.node(x);
        return Key{parent, parent == ListVersion::kHidden ? node.m_strPath.view() : "",
                   node.m_strName.view()};
    }

    // In list order, so that a parent is matched before its children are looked at.
    void ByNameUnderParent()
    {
        std::unordered_map<Key, Waiting, KeyHash> waiting;
        waiting.reserve(m_base.size());
        m_nextOfKey.assign(m_base.size(), -1);
        for (int b = 0; b < m_base.size(); ++b) {
            if (m_match.otherOfBase[b] >= 0)
                continue;
            Waiting& chain = waiting[BaseKey(b)];
            (chain.last < 0 ? chain.first : m_nextOfKey[chain.last]) = b;
            chain.last = b;
        }
        for (int x = 0; x < m_other.size(); ++x) {
            if (m_match.baseOfOther[x] >= 0)
                continue;
            int parent = m_other.parent(x);
            if (parent >= 0) {
                parent = m_match.baseOfOther[parent];
                if (parent < 0)
                    continue;
            }
            const CTreeNode& node = m_other.node(x);
            const auto found =
                waiting.find({parent, parent == ListVersion::kHidden ? node.m_strPath.view() : "",
                              node.m_strName.view()});
            if (found == waiting.end() || found->second.first < 0)
                continue;
            Waiting& chain = found->second;
            Pair(chain.first, x);
            chain.first = m_nextOfKey[chain.first];
        }
    }

    Key BaseKey(int b) const
    {
        const CTreeNode& node = m_base.node(b);
        const int parent = m_base.parent(b);
        return {parent, parent == ListVersion::kHidden ? node.m_strPath.view() : "",
                node.m_strName.view()};
    }

    // A node left unmatched whose child was recognised is that child's parent in the
    // other version (it was renamed): children first, so chains of them are found.
    void BySubtree()
    {
        for (int b = m_base.size() - 1; b >= 0; --b) {
            const int x = m_match.otherOfBase[b];
            const int parent = m_base.parent(b);
            if (x < 0 || parent < 0 || m_match.otherOfBase[parent] >= 0)
                continue;
            const int otherParent = m_other.parent(x);
            if (otherParent >= 0 && m_match.baseOfOther[otherParent] < 0)
                Pair(parent, otherParent);
        }
    }

    const ListVersion& m_base;
    const ListVersion& m_other;
    NodeMatch m_match;
    std::vector<int> m_nextOfKey;
};

} // namespace

NodeMatch MatchNodes(const ListVersion& base, const ListVersion& other)
{
    return Matcher(base, other).Run();
}
