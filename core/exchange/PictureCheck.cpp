// The pictures' part of a notebook's check: pictures notes show that are not there, and
// files of the picture folder no note shows. Nothing is removed: the user decides.
#include "exchange/NotebookCheck.h"
#include "markdown/MarkdownHtml.h"
#include "notes/NotePictures.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_set>

namespace {

namespace fs = std::filesystem;

// Walks the nodes in list order, gathering every picture place their readable notes name, then
// compares the picture folder with that set.
void CheckPictures(DocumentState& doc, const NoteStorage& storage, const NoteTextCodec& codec,
                   std::vector<Finding>& findings)
{
    std::set<fs::path> used;
    std::unordered_set<std::string_view> read;
    std::vector<Finding> missing;
    std::size_t line = 0;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        // Counted before any node is skipped, so the number is the node's place in the list, from
        // 1.
        ++line;
        const std::string_view note = node->m_strFile;
        // A note file shared by several nodes is read once, and its findings go to the first of
        // them.
        if (note.empty() || !read.insert(note).second || NoteLeavesHome(doc.m_strHome, note))
            continue;
        std::string text;
        try {
            text = codec.toUtf8(storage.Read(note));
        } catch (const FileError&) {
            continue;
        }
        for (const std::string& destination : PicturesOf(text)) {
            const std::optional<std::string> file = PictureFileOf(destination);
            if (!file)
                continue;
            const std::string picture = codec.fromUtf8(*file);
            if (NoteLeavesHome(doc.m_strHome, picture))
                continue;
            // Normalized so that "x/./a.png" and "x/a.png" count as one place; the folder's
            // entries below are normalized likewise.
            const fs::path place = storage.OsName(picture).lexically_normal();
            // Entered whether the file exists or not, so a missing picture is reported once, at
            // the first line that shows it.
            if (!used.insert(place).second)
                continue;
            if (storage.KindOf(picture) != PathKind::File)
                missing.push_back({line, FindingKind::MissingPicture, picture, {}, 0});
        }
    }
    // Missing pictures go in before the unused ones, whose line is 0: CheckNotebook finds the
    // border by that 0.
    findings.insert(findings.end(), missing.begin(), missing.end());

    std::error_code error;
    std::vector<std::string> unused;
    const fs::path folder = storage.OsName(kPictureFolder);
    // A folder that cannot be opened sets error and yields no unused files; an error on the way
    // keeps those found so far.
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        std::error_code ignored;
        if (!entry->is_regular_file(ignored) || used.contains(entry->path().lexically_normal()))
            continue;
        unused.push_back(std::string(kPictureFolder) + "/" +
                         codec.fromUtf8(entry->path().filename().string()));
    }
    // A directory is listed in no particular order; sorting makes the result repeatable.
    std::sort(unused.begin(), unused.end());
    for (std::string& picture : unused)
        findings.push_back({0, FindingKind::UnusedPicture, std::move(picture), {}, 0});
}

} // namespace

std::vector<Finding> CheckNotebook(DocumentState& doc, const NoteStorage& storage,
                                   const NoteTextCodec& codec)
{
    std::vector<Finding> findings = CheckNotebook(doc, storage);
    const std::size_t before = findings.size();
    CheckPictures(doc, storage, codec, findings);
    // The missing pictures among the other findings of their lines; the unused last.
    const auto unused = std::find_if(findings.begin() + std::ptrdiff_t(before), findings.end(),
                                     [](const Finding& f) { return f.line == 0; });
    std::stable_sort(findings.begin(), unused,
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return findings;
}
