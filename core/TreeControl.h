// What the core needs of the tree pane's control to fill it from the node list.
#pragma once

#include "TreeNode.h"

#include <string_view>

class TreeControl {
public:
    virtual ~TreeControl() = default;

    virtual void DeleteAllItems() = 0;
    // Appends an item with only its text as the last child of parent (null: the top
    // level). Returns null when the control cannot make the item.
    virtual HTREEITEM InsertItem(std::string_view text, HTREEITEM parent) = 0;
};
