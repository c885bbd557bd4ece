// A tree control that records its items, for tests of tree construction.
#pragma once

#include "tree/TreeControl.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class FakeTreeControl : public TreeControl {
public:
    struct Item {
        std::string text;
        HTREEITEM parent = nullptr;
    };

    void DeleteAllItems() override
    {
        m_items.clear();
        ++m_clears;
    }
    HTREEITEM InsertItem(std::string_view text, HTREEITEM parent) override
    {
        if (m_failing.count(std::string(text)))
            return nullptr;
        m_items.push_back({std::string(text), parent});
        // Handles are never reused, so a stale one never matches a new item.
        return HandleOf(m_nextHandle++);
    }

    static HTREEITEM HandleOf(std::uintptr_t number) { return reinterpret_cast<HTREEITEM>(number); }

    // The items as the pane shows them: each item's children in insertion order,
    // indented two spaces per level, one per line.
    std::string Shown() const
    {
        std::string shown;
        ShowChildren(nullptr, 0, shown);
        return shown;
    }

    // The handles in the same order, top to bottom.
    std::vector<HTREEITEM> ShownItems() const
    {
        std::vector<HTREEITEM> shown;
        ShowItems(nullptr, shown);
        return shown;
    }

    const std::vector<Item>& items() const { return m_items; }
    int clears() const { return m_clears; }
    // Items with this text cannot be made.
    void FailOn(const std::string& text) { m_failing.insert(text); }

private:
    void ShowChildren(HTREEITEM parent, int depth, std::string& shown) const
    {
        const std::uintptr_t first = m_nextHandle - m_items.size();
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].parent != parent)
                continue;
            shown += std::string(2 * depth, ' ') + m_items[i].text + "\n";
            ShowChildren(HandleOf(first + i), depth + 1, shown);
        }
    }

    void ShowItems(HTREEITEM parent, std::vector<HTREEITEM>& shown) const
    {
        const std::uintptr_t first = m_nextHandle - m_items.size();
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].parent != parent)
                continue;
            shown.push_back(HandleOf(first + i));
            ShowItems(HandleOf(first + i), shown);
        }
    }

    std::vector<Item> m_items;
    std::set<std::string> m_failing;
    std::uintptr_t m_nextHandle = 1;
    int m_clears = 0;
};
