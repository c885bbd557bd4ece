#include "exchange/NotebookCheck.h"

#include "tree/FullPathIndex.h"
#include "tree/TreeListing.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace {

// A note path as a file system would resolve it by its text: no empty or "." parts.
// ".." stays, as a link on the way could lead anywhere.
std::string NormalPath(std::string_view path, bool absolute)
{
    std::string normal = absolute ? "/" : "";
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") {
            if (!normal.empty() && normal.back() != '/')
                normal += '/';
            normal += part;
        }
        start = end + 1;
    }
    return normal;
}

// A relative path with no empty or "." parts, which NormalPath leaves as it is.
bool IsNormalRelative(std::string_view path)
{
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == ".")
            return false;
        start = end + 1;
    }
    return true;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Hashing and comparing without regard to ASCII letter case.
struct FoldedHash {
    std::size_t operator()(std::string_view text) const
    {
        std::size_t hash = 14695981039346656037ull;
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
        return hash;
    }
};
struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const
    {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
    }
};

struct FirstNote {
    std::size_t line;
    std::string_view place;
    std::string_view file;
};

// Which file a note's field names, told by its text: the note path made normal, relative
// to the home folder (the prefix up to its last "/") unless it is absolute without one.
// Most fields are normal already and are their own key.
class NotePlaces {
public:
    explicit NotePlaces(std::string_view home)
        : m_folderless(home.rfind('/') == std::string_view::npos),
          m_glued(home.substr(home.rfind('/') + 1))
    {}

    std::string_view Of(std::string_view file)
    {
        if (m_glued.empty() && IsNormalRelative(file))
            return file;
        const std::string path = std::string(m_glued).append(file);
        return m_made.emplace_back(NormalPath(path, m_folderless && path.starts_with('/')));
    }

private:
    bool m_folderless;
    std::string_view m_glued; // the prefix's part after its last "/", before every name
    std::deque<std::string> m_made;
};

bool HoldsNul(const CTreeNode& node)
{
    const auto has = [](std::string_view field) {
        return field.find('\0') != std::string_view::npos;
    };
    return has(node.m_strPath) || has(node.m_strName) || has(node.m_strFile);
}

// What stands at a note's name, from one listing of the note folder where the name is a
// plain one in it, else (and for a link in it) by looking.
class NoteFinder {
public:
    explicit NoteFinder(const NoteStorage& storage)
        : m_storage(storage), m_listed(storage.NoteFolderEntries())
    {
        if (m_listed) {
            m_inFolder.reserve(m_listed->size());
            for (const NoteFolderEntry& entry : *m_listed)
                m_inFolder.emplace(entry.name, entry.kind);
        }
    }

    PathKind KindOf(std::string_view file) const
    {
        const std::string_view leaf = file.substr(std::min(file.size(), kNoteFolder.size() + 1));
        if (m_listed && file.starts_with(kNoteFolder) &&
            file.substr(kNoteFolder.size()).starts_with('/') && IsPlain(leaf)) {
            const auto found = m_inFolder.find(leaf);
            if (found == m_inFolder.end())
                return PathKind::Nothing;
            if (found->second)
                return *found->second;
        }
        return m_storage.KindOf(file);
    }

private:
    // Printable ASCII without a "/", the same bytes in the code page and for the OS.
    static bool IsPlain(std::string_view leaf)
    {
        return !leaf.empty() && leaf != "." && leaf != ".." &&
               std::all_of(leaf.begin(), leaf.end(),
                           [](char c) { return c > ' ' && c < 0x7F && c != '/'; });
    }

    const NoteStorage& m_storage;
    std::optional<std::vector<NoteFolderEntry>> m_listed;
    std::unordered_map<std::string_view, std::optional<PathKind>> m_inFolder;
};

} // namespace

std::string_view FindingKindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Orphan:
        return "orphan";
    case FindingKind::MissingNote:
        return "missing-note";
    case FindingKind::SharedNote:
        return "shared-note";
    case FindingKind::CaseCollision:
        return "case-collision";
    case FindingKind::FileEndsInCr:
        return "file-ends-in-cr";
    case FindingKind::NulByte:
        return "nul-byte";
    case FindingKind::DuplicatePath:
        return "duplicate-path";
    case FindingKind::LeavesHome:
        return "leaves-home";
    case FindingKind::NotAFile:
        return "not-a-file";
    case FindingKind::MissingPicture:
        return "missing-picture";
    case FindingKind::UnusedPicture:
        return "unused-picture";
    }
    return {};
}

std::vector<Finding> CheckNotebook(DocumentState& doc, const NoteStorage& storage)
{
    std::vector<Finding> findings;
    for (const ListedNode& orphan : ListTree(doc).orphans)
        findings.push_back({orphan.line, FindingKind::Orphan, FullPath(*orphan.node),
                            std::string(orphan.node->m_strPath), 0});

    FullPathIndex paths;
    // Earlier nodes of a duplicate full path, whose lines are found afterwards.
    std::unordered_map<const CTreeNode*, std::vector<std::size_t>> earlier;
    NotePlaces places(doc.m_strHome);
    const NoteFinder finder(storage);
    std::unordered_map<std::string_view, FirstNote> notes;
    std::unordered_map<std::string_view, FirstNote, FoldedHash, FoldedEqual> foldedNotes;
    std::size_t line = 0;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        ++line;
        paths.FindParentAndAdd(node);
        if (const CTreeNode* first = paths.EarlierOfSameFullPath()) {
            earlier[first].push_back(findings.size());
            findings.push_back({line, FindingKind::DuplicatePath, FullPath(*node), {}, 0});
        }
        if (HoldsNul(*node))
            findings.push_back({line, FindingKind::NulByte, {}, {}, 0});
        const std::string_view file = node->m_strFile;
        if (file.empty())
            continue;
        if (file.ends_with('\r'))
            findings.push_back({line, FindingKind::FileEndsInCr, std::string(file), {}, 0});
        if (NoteLeavesHome(doc.m_strHome, file))
            findings.push_back({line, FindingKind::LeavesHome, std::string(file), {}, 0});
        const PathKind kind = finder.KindOf(file);
        if (kind == PathKind::Nothing)
            findings.push_back({line, FindingKind::MissingNote, std::string(file), {}, 0});
        else if (kind == PathKind::NotAFile)
            findings.push_back({line, FindingKind::NotAFile, std::string(file), {}, 0});

        const std::string_view place = places.Of(file);
        const FirstNote note{line, place, file};
        if (const auto [same, first] = notes.try_emplace(place, note); !first)
            findings.push_back(
                {line, FindingKind::SharedNote, std::string(file), {}, same->second.line});
        if (const auto [alike, first] = foldedNotes.try_emplace(place, note);
            !first && alike->second.place != place)
            findings.push_back({line, FindingKind::CaseCollision, std::string(file),
                                std::string(alike->second.file), alike->second.line});
    }

    if (!earlier.empty()) {
        line = 0;
        for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
            ++line;
            if (const auto found = earlier.find(node); found != earlier.end()) {
                for (const std::size_t finding : found->second)
                    findings[finding].otherLine = line;
            }
        }
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return findings;
}
