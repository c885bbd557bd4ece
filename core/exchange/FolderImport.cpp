#include "exchange/FolderImport.h"

#include "files/FileError.h"
#include "files/FileIo.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;

struct Entry {
    fs::path path;
    std::string name; // the OS's bytes
    bool file;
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
        AddFolder(top, Append({}, topName.empty() ? named.string() : topName));
        WriteNotes();
        return std::move(m_report);
    }

private:
    // Walks the folders depth first without recursion, so that the list is in document
    // order: each subfolder's nodes right after its own.
    void AddFolder(const fs::path& top, CTreeNode* topNode)
    {
        std::vector<Level> levels;
        levels.push_back(List(top, FullPath(*topNode)));
        while (!levels.empty()) {
            Level& level = levels.back();
            if (level.next == level.entries.size()) {
                levels.pop_back();
                continue;
            }
            const Entry& entry = level.entries[level.next++];
            CTreeNode* node = Append(level.position, UniqueName(entry, level.taken));
            if (entry.file)
                m_notes.push_back({node, entry.path});
            else
                levels.push_back(List(entry.path, FullPath(*node)));
        }
    }

    // The folder's entries to import: its subfolders, then its files, each by name.
    Level List(const fs::path& folder, std::string position)
    {
        std::vector<Entry> folders;
        std::vector<Entry> files;
        std::vector<std::pair<fs::path, std::string>> leftOut;
        std::error_code error;
        fs::directory_iterator entry(folder, error);
        for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (name.starts_with('.'))
                continue;
            std::error_code ignored;
            if (entry->is_directory(ignored)) {
                if (entry->is_symlink(ignored))
                    leftOut.push_back({entry->path(), "left out: a link to a folder"});
                else
                    folders.push_back({entry->path(), name, false});
            } else if (entry->is_regular_file(ignored) && IsImportedFile(entry->path())) {
                files.push_back({entry->path(), name, true});
            } else {
                leftOut.push_back({entry->path(), "left out: not a text or Markdown file"});
            }
        }
        if (error)
            throw FileError::FromErrno(error.value(), folder.string());
        std::sort(leftOut.begin(), leftOut.end());
        for (const auto& [path, why] : leftOut)
            Remark(path, why);
        const auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
        std::sort(folders.begin(), folders.end(), byName);
        std::sort(files.begin(), files.end(), byName);
        folders.insert(folders.end(), files.begin(), files.end());
        return Level{std::move(folders), 0, std::move(position), {}};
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

    void WriteNotes()
    {
        const std::vector<std::string> names = m_storage.FindFreeFileNames(m_notes.size());
        if (names.size() < m_notes.size())
            throw FileError(FileErrorCause::DirectoryFull, m_storage.NotePath("NoteDAT"));
        std::vector<std::string> made;
        try {
            for (std::size_t i = 0; i < m_notes.size(); ++i) {
                const std::string bytes = m_convert.note(ReadWholeFile(m_notes[i].source));
                m_storage.CreateEmpty(names[i]);
                made.push_back(names[i]);
                m_storage.Write(names[i], bytes);
                m_notes[i].node->m_strFile = names[i];
            }
        } catch (const FileError&) {
            for (const std::string& file : made)
                m_storage.RemoveMade(file);
            throw;
        }
        m_report.notes = m_notes.size();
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
