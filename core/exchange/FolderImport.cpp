#include "exchange/FolderImport.h"

#include "files/FileError.h"
#include "files/FileIo.h"
#include "files/FolderListing.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;

struct Entry {
    fs::path path;
    std::string name; // the OS's bytes
    bool file;
    FileIdentity identity; // as listed: what is read must still be this
};

// A folder being walked: its entries, the next one to take, its node's full path and
// the names its nodes have so far.
struct Level {
    std::vector<Entry> entries;
    std::size_t next;
    std::string position;
    std::set<std::string> taken;
};

// The node made for a file, waiting for its note.
struct PendingNote {
    CTreeNode* node;
    fs::path source;
    FileIdentity identity;
};

class Importer {
public:
    Importer(DocumentState& doc, const NoteStorage& storage, const ImportConverters& convert)
        : m_doc(doc), m_storage(storage), m_convert(convert)
    {}

    ImportReport Run(const fs::path& folder)
    {
        const fs::path top = fs::absolute(folder).lexically_normal();
        const fs::path named = top.has_filename() ? top : top.parent_path();
        std::string topName = named.filename().string();
        // The folder named is the user's choice, a link or not; a folder that cannot be
        // listed leaves nothing to import.
        std::vector<Entry> entries = List(top, ListFolder(top));
        AddFolder(std::move(entries), Append({}, topName.empty() ? named.string() : topName));
        WriteNotes();
        return std::move(m_report);
    }

private:
    // Walks the folders depth first without recursion, so that the list is in document
    // order: each subfolder's nodes right after its own. A folder that cannot be listed
    // is left out, with what is below it.
    void AddFolder(std::vector<Entry> topEntries, CTreeNode* topNode)
    {
        std::vector<Level> levels;
        levels.push_back(Level{std::move(topEntries), 0, FullPath(*topNode), {}});
        while (!levels.empty()) {
            Level& level = levels.back();
            if (level.next == level.entries.size()) {
                levels.pop_back();
                continue;
            }
            const Entry& entry = level.entries[level.next++];
            if (entry.file) {
                CTreeNode* node = Append(level.position, UniqueName(entry, level.taken));
                m_notes.push_back({node, entry.path, entry.identity});
                continue;
            }
            std::vector<FolderEntry> listed;
            try {
                listed = ListFolder(entry.path, entry.identity);
            } catch (const FileError& error) {
                Unreadable(entry.path, error.cause());
                continue;
            }
            std::vector<Entry> entries = List(entry.path, std::move(listed));
            CTreeNode* node = Append(level.position, UniqueName(entry, level.taken));
            levels.push_back(Level{std::move(entries), 0, FullPath(*node), {}});
        }
    }

    // The folder's entries to import: its subfolders, then its files, each by name.
    // Links are left out, wherever they lead.
    std::vector<Entry> List(const fs::path& folder, std::vector<FolderEntry> listed)
    {
        std::vector<Entry> folders;
        std::vector<Entry> files;
        std::vector<std::pair<fs::path, std::string>> leftOut;
        for (FolderEntry& listedEntry : listed) {
            if (listedEntry.name.starts_with('.'))
                continue;
            fs::path path = folder / listedEntry.name;
            const EntryKind kind = listedEntry.kind;
            if (kind == EntryKind::Folder || (kind == EntryKind::File && IsImportedFile(path))) {
                const bool file = kind == EntryKind::File;
                (file ? files : folders)
                    .push_back(
                        {std::move(path), std::move(listedEntry.name), file, listedEntry.identity});
            } else if (kind == EntryKind::Unreadable) {
                leftOut.push_back({std::move(path), UnreadableRemark(listedEntry.cause)});
                ++m_report.unreadable;
            } else {
                leftOut.push_back({std::move(path), LeftOutRemark(kind)});
            }
        }
        std::sort(leftOut.begin(), leftOut.end());
        for (const auto& [path, why] : leftOut)
            Remark(path, why);
        const auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
        std::sort(folders.begin(), folders.end(), byName);
        std::sort(files.begin(), files.end(), byName);
        folders.insert(folders.end(), std::make_move_iterator(files.begin()),
                       std::make_move_iterator(files.end()));
        return folders;
    }

    // Why an entry that is neither an imported file nor a folder is left out.
    static std::string LeftOutRemark(EntryKind kind)
    {
        switch (kind) {
        case EntryKind::LinkToFolder:
            return "left out: a link to a folder";
        case EntryKind::LinkToFile:
            return "left out: a link to a file";
        case EntryKind::LinkToOther:
            return "left out: a link";
        default:
            return "left out: not a text or Markdown file";
        }
    }

    // The entry's node name, told apart from its siblings': a file's name without its
    // extension, with it when that is taken, else with a number.
    std::string UniqueName(const Entry& entry, std::set<std::string>& taken)
    {
        const std::string stem = entry.file ? entry.path.stem().string() : entry.name;
        std::string shown = stem;
        std::string name = NodeName(shown, entry.path);
        const std::string base = name;
        if (taken.contains(name) && entry.file) {
            shown = entry.name;
            name = NodeName(shown);
        }
        for (int number = 2; taken.contains(name); ++number) {
            const std::string suffix = " (" + std::to_string(number) + ")";
            name = base + suffix;
            shown = stem + suffix;
        }
        if (name != base)
            Remark(entry.path, "its folder has a node of that name: this one is \"" + shown + "\"");
        taken.insert(name);
        return name;
    }

    // A name in the code page without the TABs and line breaks an index line cannot hold;
    // a change is remarked on when a path is given.
    std::string NodeName(const std::string& osName, const fs::path& path = {})
    {
        std::string name = m_convert.name(osName);
        if (std::any_of(name.begin(), name.end(), IsBreak)) {
            std::replace_if(name.begin(), name.end(), IsBreak, ' ');
            if (!path.empty())
                Remark(path, "its TABs and line breaks became spaces in the node's name");
        }
        return name;
    }
    static bool IsBreak(char c) { return c == '\t' || c == '\r' || c == '\n'; }

    CTreeNode* Append(const std::string& position, std::string name)
    {
        CTreeNode* node = m_doc.NewNode();
        node->m_strPath = position;
        node->m_strName = std::move(name);
        node->m_pPrev = m_last;
        (m_last ? m_last->m_pNext : m_doc.m_pHead) = node;
        m_last = node;
        m_doc.m_bTreeModified = true;
        return node;
    }

    // A file that cannot be read now is left out, its node taken out of the list. A
    // note that cannot be made stops the import: the note files made so far are removed
    // again.
    void WriteNotes()
    {
        const std::vector<std::string> names = m_storage.FindFreeFileNames(m_notes.size());
        if (names.size() < m_notes.size())
            throw FileError(FileErrorCause::DirectoryFull, m_storage.NotePath("NoteDAT"));
        std::vector<std::string> made;
        try {
            for (const PendingNote& note : m_notes) {
                const std::optional<std::string> bytes = NoteBytes(note);
                if (!bytes) {
                    Remove(note.node);
                    continue;
                }
                const std::string& name = names[made.size()];
                m_storage.CreateEmpty(name);
                made.push_back(name);
                m_storage.Write(name, *bytes);
                note.node->m_strFile = name;
            }
        } catch (...) {
            for (const std::string& file : made)
                m_storage.RemoveMade(file);
            throw;
        }
        m_report.notes = made.size();
    }

    // The file's bytes as its note holds them; none, after a remark, when it cannot be
    // read or held.
    std::optional<std::string> NoteBytes(const PendingNote& note)
    {
        try {
            return m_convert.note(ReadSameFile(note.source, note.identity));
        } catch (const FileError& error) {
            Unreadable(note.source, error.cause());
        } catch (const std::bad_alloc&) {
            Unreadable(note.source, FileErrorCause::TooLarge);
        }
        return std::nullopt;
    }

    // Takes a node made for a file that was left out out of the list again (it stays in
    // the list's arena, as every node taken out does).
    void Remove(CTreeNode* node)
    {
        (node->m_pPrev ? node->m_pPrev->m_pNext : m_doc.m_pHead) = node->m_pNext;
        if (node->m_pNext)
            node->m_pNext->m_pPrev = node->m_pPrev;
        else
            m_last = node->m_pPrev;
    }

    void Unreadable(const fs::path& path, FileErrorCause cause)
    {
        Remark(path, UnreadableRemark(cause));
        ++m_report.unreadable;
    }
    static std::string UnreadableRemark(FileErrorCause cause)
    {
        return "left out: cannot be read (" + std::string(CauseDescription(cause)) + ")";
    }

    void Remark(const fs::path& path, const std::string& what)
    {
        m_report.remarks.push_back(path.string() + ": " + what);
    }

    DocumentState& m_doc;
    const NoteStorage& m_storage;
    const ImportConverters& m_convert;
    CTreeNode* m_last = nullptr;
    std::vector<PendingNote> m_notes;
    ImportReport m_report;
};

} // namespace

bool IsImportedFile(const fs::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return extension == ".txt" || extension == ".text" || extension == ".md" ||
           extension == ".markdown";
}

ImportReport ImportFolder(const fs::path& folder, DocumentState& doc, const NoteStorage& storage,
                          const ImportConverters& convert)
{
    return Importer(doc, storage, convert).Run(folder);
}
