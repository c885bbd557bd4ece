// What several benchmarks share: a tree control that only hands out handles, the
// generated index of a notebook of a given size, made once per size, and a home folder
// with its note folder.
#pragma once

#include "NotebookGenerator.h"
#include "tree/TreeControl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

// A control that only hands out handles, so the core's own work is what is measured.
class CountingTreeControl : public TreeControl {
public:
    void DeleteAllItems() override { m_items = 0; }
    HTREEITEM InsertItem(std::string_view, HTREEITEM) override
    {
        return reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(++m_items));
    }

private:
    std::uintptr_t m_items = 0;
};

// The index bytes of the generated notebook of that many nodes.
inline const std::string& IndexOf(std::size_t nodes)
{
    static std::map<std::size_t, std::string> made;
    auto [entry, added] = made.try_emplace(nodes);
    if (added)
        entry->second = NotebookIndexBytes(GenerateNotebook({.nodes = nodes}));
    return entry->second;
}

// A new home folder holding an empty NoteDAT, under the system's temporary folder; its
// name ends in "/". The caller removes it.
inline std::string MakeTemporaryHome(const std::string& prefix)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    fs::create_directory(pattern + "/NoteDAT");
    return pattern + "/";
}
