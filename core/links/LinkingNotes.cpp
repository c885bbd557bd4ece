#include "links/LinkingNotes.h"

#include "files/FileError.h"
#include "links/LinkRewrite.h"
#include "links/NodeLinks.h"

#include <optional>
#include <unordered_set>

std::vector<std::string> NotesMentioning(FindEngine& engine, const FindSnapshot& snapshot,
                                         std::string_view fullPath, std::string_view leaveOut,
                                         std::shared_ptr<WorkProgress> progress)
{
    std::optional<FindPattern> pattern = FindPattern::Make("[[" + std::string(fullPath), true);
    std::vector<std::string> files;
    if (!pattern)
        return files;
    std::unordered_set<std::string_view> seen;
    engine.Run(
        snapshot,
        FindRequest{std::move(*pattern), FindScope::Notes, std::nullopt, std::move(progress)}, {},
        [&](std::vector<FindHit>&& hits) {
            for (const FindHit& hit : hits) {
                const std::string_view file = snapshot.File(hit.node);
                if (hit.noteMatches > 0 && file != leaveOut && seen.insert(file).second)
                    files.emplace_back(file);
            }
        });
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

std::vector<std::size_t> NodeLinkMatches(std::string_view note, const FindPattern& pattern)
{
    std::vector<std::size_t> places;
    for (const NodeLinkSpan& link : FindNodeLinks(note)) {
        const std::string_view whole = SpanText(note, link.whole);
        if (whole.size() == pattern.Needle().size() && pattern.CountIn(whole).first == 0)
            places.push_back(link.whole.begin);
    }
    return places;
}
