// Parents of a list in the order notebooks are filed: each node's position is the full
// path of the node before it or of one of that node's ancestors, and no full path comes
// twice. Such a list needs no table of every full path: the branch from the top level
// to the node before finds the parent, and the names of each branch node's children so
// far show a full path coming again.
#pragma once

#include "index/LargeBlock.h"
#include "index/TreeNode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class InOrderParents {
public:
    // Places node, which comes right after the node placed before, and sets parent to
    // the node whose full path is node's position (null for a top-level node). False
    // when node leaves that order; the object is of no further use then.
    bool Place(CTreeNode* node, CTreeNode*& parent);

private:
    // The names of one node's children so far (or of the top level's nodes). Without a
    // "/" in any name, two nodes have the same full path exactly when they have the same
    // position and name.
    class ChildNames {
    public:
        // False when a child of node's name is there already.
        bool Insert(const CTreeNode* node);
        // Empties the set for another parent; costs at most a few times the names it held.
        void StartFor(const CTreeNode* parent);
        const CTreeNode* Parent() const { return m_parent; }

    private:
        // Eight bytes a slot: 32 bits of the name's hash, and the child's number.
        struct Slot {
            std::uint32_t tag = 0;
            std::uint32_t number = 0; // position in m_children plus 1; 0: empty slot
        };
        void Put(const Slot& slot);
        void Grow();

        static constexpr std::size_t kFewSlots = 16;
        const CTreeNode* m_parent = nullptr;
        // The top level of a large notebook may hold a few hundred thousand names.
        using Slots = std::vector<Slot, LargeAllocator<Slot>>;
        Slots m_slots = Slots(kFewSlots);
        std::vector<const CTreeNode*> m_children;
    };

    struct Level {
        CTreeNode* node = nullptr; // the branch's node at this depth
        std::size_t fullPathSize = 0;
        ChildNames children;
    };

    ChildNames m_topLevel;
    // m_levels[0] is the branch's top-level node; the sets of deeper levels are kept
    // for reuse once the branch climbs back.
    std::vector<Level> m_levels;
    std::size_t m_depth = 0;
};
