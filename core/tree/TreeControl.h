// What the core needs of the tree pane's control to fill it from the node list.
#pragma once

#include "index/TreeNode.h"

#include <memory>
#include <string_view>

class TreeControl {
public:
    virtual ~TreeControl() = default;

    virtual void DeleteAllItems() = 0;
    // Appends an item with only its text as the last child of parent (null: the top
    // level). Returns null when the control cannot make the item.
    virtual HTREEITEM InsertItem(std::string_view text, HTREEITEM parent) = 0;

    // Keeps owner alive until the next DeleteAllItems, for texts whose bytes it keeps.
    virtual void KeepUntilCleared(std::shared_ptr<const void> owner) { (void)owner; }
    // As InsertItem, for a text whose bytes stay where they are until the next
    // DeleteAllItems (an owner handed over keeps them): it need not be copied.
    virtual HTREEITEM InsertKeptItem(std::string_view text, HTREEITEM parent)
    {
        return InsertItem(text, parent);
    }
};
