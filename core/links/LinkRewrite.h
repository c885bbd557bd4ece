// Keeping links right when full paths change (a rename, a move, a tree version put back):
// the links of a note that name a node whose full path changed, or a node below it,
// rewritten to name the same node under its new full path, and not one other byte of the
// note touched.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A node whose full path was before and is after.
struct FullPathChange {
    std::string before;
    std::string after;

    bool operator==(const FullPathChange&) const = default;
};

// Where the nodes' full paths went, all at once: each link follows the deepest node it
// names or lies below, so that names swapped between two nodes, or a node renamed under
// a moved parent, take each link once to the right place. A change to the same path
// holds a node in place below a parent that went elsewhere.
class FullPathMap {
public:
    // The first change of a full path counts, should two nodes share it.
    explicit FullPathMap(std::vector<FullPathChange> changes);
    FullPathMap(std::string before, std::string after);
    FullPathMap(const FullPathMap&) = delete;
    FullPathMap& operator=(const FullPathMap&) = delete;

    bool Empty() const { return m_byBefore.empty(); }
    std::size_t Size() const { return m_byBefore.size(); }
    // The path a link to linkPath is to hold; none when it stays as it is.
    std::optional<std::string> Follow(std::string_view linkPath) const;
    // What every link that follows starts with, after its "[[": the changed paths'
    // common start, cut after a "/" unless it is the whole of a path.
    const std::string& CommonStart() const { return m_commonStart; }

private:
    std::vector<FullPathChange> m_changes;
    std::unordered_map<std::string_view, std::size_t> m_byBefore;
    std::string m_commonStart;
};

// How many links of the note the map changes.
std::size_t CountLinksTo(std::string_view note, const FullPathMap& map);

struct RewrittenNote {
    std::string bytes;
    std::size_t links = 0; // rewritten
};
// The note with each link the map changes naming its node's new path, in one pass.
RewrittenNote RewriteLinks(std::string_view note, const FullPathMap& map);
