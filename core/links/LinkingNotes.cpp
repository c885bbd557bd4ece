#include "links/LinkingNotes.h"

#include "files/FileError.h"
#include "links/LinkRewrite.h"
#include "links/NodeLinks.h"

#include <optional>
#include <unordered_set>

std::vector<std::string> NotesMentioning(FindEngine& engine, const FindSnapshot& snapshot,
                                         const FullPathMap& map, std::string_view leaveOut,
                                         std::shared_ptr<WorkProgress> progress)
{
    std::optional<FindPattern> pattern = FindPattern::Make("[[" + map.CommonStart(), true);
    std::vector<std::string> files;
    if (!pattern || map.Empty())
        return files;
    // One path's links are told by the search's text itself, and the few that are no
    // links are left out when the notes are read again. The common start of many
    // paths may be that of every link ("/"): there a note that holds it is looked at
    // link by link, so that only those with a link to follow are read again.
    MatchFilter followed;
    if (map.Size() > 1) {
        followed = [&map](std::string_view note, const FindPattern& start) {
            std::vector<std::size_t> places;
            if (start.Next(note, 0) == FindPattern::npos)
                return places;
            for (const NodeLinkSpan& link : FindNodeLinks(note)) {
                if (map.Follow(SpanText(note, link.path)))
                    places.push_back(link.whole.begin);
            }
            return places;
        };
    }
    std::unordered_set<std::string_view> seen;
    engine.Run(snapshot,
               FindRequest{std::move(*pattern), FindScope::Notes, std::nullopt, std::move(progress),
                           std::move(followed)},
               {}, [&](std::vector<FindHit>&& hits) {
                   for (const FindHit& hit : hits) {
                       const std::string_view file = snapshot.File(hit.node);
                       if (hit.noteMatches > 0 && file != leaveOut && seen.insert(file).second)
                           files.emplace_back(file);
                   }
               });
    return files;
}

LinkingNotes FindLinkingNotes(const std::vector<std::string>& files, const NoteStorage& storage,
                              const FullPathMap& map)
{
    LinkingNotes found;
    for (const std::string& file : files) {
        std::string bytes;
        try {
            bytes = storage.Read(file);
        } catch (const FileError&) {
            continue;
        }
        const std::size_t links = CountLinksTo(bytes, map);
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
