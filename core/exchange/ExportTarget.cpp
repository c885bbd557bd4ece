/*
 * Finds out whether an output path leads to the index or to a note. The output is looked up once,
 * then compared with the index and with the notes in list order until one matches.
 */
#include "exchange/ExportTarget.h"

#include <sys/stat.h>

namespace {

// Inode numbers are unique only within one device, so both parts are compared.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file a path leads to, links followed; none when nothing is there or it cannot be
// looked at.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

} // namespace

std::optional<NotebookFile> NotebookFileAt(const std::filesystem::path& output,
                                           const std::filesystem::path& index,
                                           const DocumentState& doc, const NoteStorage& storage)
{
    const std::optional<FileIdentity> target = IdentityOf(output);
    if (!target)
        return std::nullopt;
    // An index that cannot be looked at yields none, which never equals target, as target holds a
    // value here.
    if (!index.empty() && IdentityOf(index) == target)
        return NotebookFile{};
    std::size_t line = 0;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        // Nodes without a note count too, so the number stays the node's position in the list.
        ++line;
        const std::string_view file = node->m_strFile;
        if (!file.empty() && IdentityOf(storage.OsName(file)) == target)
            return NotebookFile{line, std::string(file)};
    }
    return std::nullopt;
}
