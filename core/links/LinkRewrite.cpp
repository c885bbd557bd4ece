/*
 * Maps link paths through a set of full path changes and splices the results into a note. The
 * constructor indexes the old paths and finds their common start, with which Follow turns away
 * most unrelated links before walking up a path. CountLinksTo and RewriteLinks both ask Follow
 * about each link the scanner finds, so they agree on which links change.
 */
#include "links/LinkRewrite.h"

#include "links/NodeLinks.h"

#include <algorithm>

namespace {

// Whether every path is prefix whole, or prefix and then "/".
bool StartsAtNode(const std::vector<FullPathChange>& changes, std::string_view prefix)
{
    // The prefix must begin every path: one of another size is then longer, and the index is in
    // range.
    return std::ranges::all_of(changes, [&](const FullPathChange& change) {
        return change.before.size() == prefix.size() || change.before[prefix.size()] == '/';
    });
}

} // namespace

FullPathMap::FullPathMap(std::vector<FullPathChange> changes) : m_changes(std::move(changes))
{
    // The keys are views into the strings of m_changes, which must therefore stay unaltered from
    // here on.
    m_byBefore.reserve(m_changes.size());
    for (std::size_t i = 0; i < m_changes.size(); ++i)
        m_byBefore.emplace(m_changes[i].before, i);
    if (m_changes.empty())
        return;
    // "/a/bc" and "/a/bd" share "/a/b", which is cut to "/a/"; "/a" and "/a/b" keep "/a".
    std::string_view common = m_changes.front().before;
    for (const FullPathChange& change : m_changes) {
        const auto differ = std::ranges::mismatch(common, change.before).in1;
        common = common.substr(0, static_cast<std::size_t>(differ - common.begin()));
    }
    // A "/" is never a byte inside a double-byte character: a cut after one leaves
    // whole characters, which the search for the links needs.
    if (!StartsAtNode(m_changes, common))
        common = common.substr(0, common.rfind('/') + 1);
    m_commonStart = common;
}

FullPathMap::FullPathMap(std::string before, std::string after)
    : FullPathMap(std::vector<FullPathChange>{{std::move(before), std::move(after)}})
{}

// With "/a" now "/x", a link to "/a/b/c" is looked up as "/a/b/c", "/a/b" and "/a", then becomes
// "/x/b/c".
std::optional<std::string> FullPathMap::Follow(std::string_view linkPath) const
{
    if (!linkPath.starts_with(m_commonStart))
        return std::nullopt;
    // The path itself, then the paths above it, deepest first.
    for (std::size_t size = linkPath.size(); size > 0 && size != std::string_view::npos;
         size = linkPath.rfind('/', size - 1)) {
        const auto found = m_byBefore.find(linkPath.substr(0, size));
        if (found == m_byBefore.end())
            continue;
        const FullPathChange& change = m_changes[found->second];
        // Ending the walk here keeps a change further up from moving this node's links.
        if (change.before == change.after)
            return std::nullopt;
        std::string followed = change.after;
        followed.append(linkPath.substr(size));
        return followed;
    }
    return std::nullopt;
}

std::size_t CountLinksTo(std::string_view note, const FullPathMap& map)
{
    std::size_t count = 0;
    for (const NodeLinkSpan& link : FindNodeLinks(note))
        count += map.Follow(SpanText(note, link.path)) ? 1 : 0;
    return count;
}

RewrittenNote RewriteLinks(std::string_view note, const FullPathMap& map)
{
    RewrittenNote result;
    result.bytes.reserve(note.size());
    // The end of the last path replaced. Links left alone are copied with the text around them,
    // which needs the spans in ascending order.
    std::size_t copied = 0;
    for (const NodeLinkSpan& link : FindNodeLinks(note)) {
        const std::optional<std::string> followed = map.Follow(SpanText(note, link.path));
        if (!followed)
            continue;
        result.bytes.append(note.substr(copied, link.path.begin - copied));
        result.bytes.append(*followed);
        copied = link.path.end;
        ++result.links;
    }
    result.bytes.append(note.substr(copied));
    return result;
}
