// The nodes the user went to, in order, as a browser keeps the pages: back goes to the
// one before, forward to the one gone back from, and a new visit after going back
// forgets the way forward.
#pragma once

#include "index/TreeNode.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class VisitTrail {
public:
    // Nodes kept; the oldest go first.
    static constexpr std::size_t kMaxVisits = 100;

    // A node may have left the tree since it was visited: such steps are passed over.
    using StillThere = std::function<bool(const CTreeNode&)>;

    // The user went to node (not by a step of this trail).
    void Visit(const CTreeNode* node);
    // Where back or forward would go from the node now current: the nearest visit that
    // is still there and is not current. None at the trail's end.
    std::optional<std::size_t> Back(const CTreeNode* current, const StillThere& there) const;
    std::optional<std::size_t> Forward(const CTreeNode* current, const StillThere& there) const;
    // A step to the visit at place was taken.
    void StepTo(std::size_t place) { m_place = place; }
    const CTreeNode* At(std::size_t place) const { return m_visits[place]; }
    // The nodes are gone with their list.
    void Clear();

    std::size_t size() const { return m_visits.size(); }

private:
    std::optional<std::size_t> Nearest(int direction, const CTreeNode* current,
                                       const StillThere& there) const;

    std::vector<const CTreeNode*> m_visits;
    std::size_t m_place = 0; // the visit shown now, while there is one
};
