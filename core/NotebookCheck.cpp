/*
 * Looks for faults in a notebook: in its tree, its paths and its note files. The orphans come
 * first, from the tree listing; then one walk along the node list makes the other checks, counting
 * lines from 1. A second walk, made only when full paths repeat, fills in the lines of the earlier
 * nodes. A sort by line at the end brings the findings together.
 */
#include "NotebookCheck.h"

#include "FullPathIndex.h"
#include "TreeListing.h"

#include <algorithm>
#include <unordered_map>

namespace {

// A note path as a file system would resolve it by its text: no empty or "." parts.
// ".." stays, as a link on the way could lead anywhere.
std::string NormalPath(std::string_view path)
{
    // A leading slash is kept, since it sets an absolute path apart from a relative one. "a//./b/"
    // becomes "a/b", and "/./a" becomes "/a".
    std::string normal = path.starts_with('/') ? "/" : "";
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

std::string AsciiLower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool HoldsNul(const CTreeNode& node)
{
    const auto has = [](const std::string& field) { return field.find('\0') != std::string::npos; };
    return has(node.m_strPath) || has(node.m_strName) || has(node.m_strFile);
}

// The first node that named a note path. file points into that node's own string, so the node must
// outlive the maps of CheckNotebook.
struct FirstNote {
    std::size_t line;
    const std::string* file;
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
    }
    return {};
}

std::vector<Finding> CheckNotebook(DocumentState& doc, const NoteStorage& storage)
{
    std::vector<Finding> findings;
    for (const ListedNode& orphan : ListTree(doc).orphans)
        findings.push_back(
            {orphan.line, FindingKind::Orphan, FullPath(*orphan.node), orphan.node->m_strPath, 0});

    // Asked about each node right after adding it, so an answer concerns that node and those
    // before it.
    FullPathIndex paths;
    // Earlier nodes of a duplicate full path, whose lines are found afterwards.
    std::unordered_map<const CTreeNode*, std::vector<std::size_t>> earlier;
    std::unordered_map<std::string, FirstNote> notes;
    std::unordered_map<std::string, FirstNote> foldedNotes;
    std::size_t line = 0;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        ++line;
        paths.FindParentAndAdd(node);
        if (const CTreeNode* first = paths.EarlierOfSameFullPath()) {
            // The size before the push is the position of the finding added next. A position stays
            // valid when the vector grows, where a pointer into it would not.
            earlier[first].push_back(findings.size());
            findings.push_back({line, FindingKind::DuplicatePath, FullPath(*node), {}, 0});
        }
        if (HoldsNul(*node))
            findings.push_back({line, FindingKind::NulByte, {}, {}, 0});
        const std::string& file = node->m_strFile;
        if (file.empty())
            continue;
        if (file.ends_with('\r'))
            findings.push_back({line, FindingKind::FileEndsInCr, file, {}, 0});
        if (NoteLeavesHome(doc.m_strHome, file))
            findings.push_back({line, FindingKind::LeavesHome, file, {}, 0});
        if (!storage.Exists(file))
            findings.push_back({line, FindingKind::MissingNote, file, {}, 0});

        std::string normal = NormalPath(storage.NotePath(file));
        // Folded before normal is moved into the map below; from there on the path is read as
        // same->first.
        std::string folded = AsciiLower(normal);
        const auto [same, firstOfPath] =
            notes.try_emplace(std::move(normal), FirstNote{line, &file});
        if (!firstOfPath)
            findings.push_back({line, FindingKind::SharedNote, file, {}, same->second.line});
        const auto [alike, firstOfFolded] =
            foldedNotes.try_emplace(std::move(folded), FirstNote{line, &file});
        if (!firstOfFolded && NormalPath(storage.NotePath(*alike->second.file)) != same->first)
            findings.push_back(
                {line, FindingKind::CaseCollision, file, *alike->second.file, alike->second.line});
    }

    // Must run before the sort, as the stored positions refer to the unsorted findings.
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
    // Stable, so findings of one line keep the order of the checks, with an orphan first.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return findings;
}
