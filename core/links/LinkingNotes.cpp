#include "links/LinkingNotes.h"

#include "files/FileError.h"
#include "links/LinkRewrite.h"

#include <unordered_set>

std::vector<std::string> NoteFilesOf(const CTreeNode* head, std::string_view leaveOut)
{
    std::vector<std::string> files;
    std::unordered_set<std::string_view> seen;
    for (const CTreeNode* node = head; node; node = node->m_pNext) {
        const std::string_view file = node->m_strFile;
        if (!file.empty() && file != leaveOut && seen.insert(file).second)
            files.emplace_back(file);
    }
    return files;
}

LinkingNotes FindLinkingNotes(const std::vector<std::string>& files, const NoteStorage& storage,
                              std::string_view fullPath)
{
    LinkingNotes found;
    for (const std::string& file : files) {
        std::string bytes;
        try {
            bytes = storage.Read(file);
        } catch (const FileError&) {
            continue;
        }
        const std::size_t links = CountLinksTo(bytes, fullPath);
        if (links == 0)
            continue;
        found.links += links;
        found.notes.push_back({file, std::move(bytes)});
    }
    return found;
}
