#include "links/LinkRewrite.h"

#include "links/NodeLinks.h"

bool NamesNodeOrBelow(std::string_view linkPath, std::string_view fullPath)
{
    return linkPath.starts_with(fullPath) &&
           (linkPath.size() == fullPath.size() || linkPath[fullPath.size()] == '/');
}

std::size_t CountLinksTo(std::string_view note, std::string_view fullPath)
{
    std::size_t count = 0;
    for (const NodeLinkSpan& link : FindNodeLinks(note))
        count += NamesNodeOrBelow(SpanText(note, link.path), fullPath) ? 1 : 0;
    return count;
}

RewrittenNote RewriteLinks(std::string_view note, std::string_view oldPath,
                           std::string_view newPath)
{
    RewrittenNote result;
    result.bytes.reserve(note.size());
    std::size_t copied = 0;
    for (const NodeLinkSpan& link : FindNodeLinks(note)) {
        if (!NamesNodeOrBelow(SpanText(note, link.path), oldPath))
            continue;
        result.bytes.append(note.substr(copied, link.path.begin - copied));
        result.bytes.append(newPath);
        copied = link.path.begin + oldPath.size();
        ++result.links;
    }
    result.bytes.append(note.substr(copied));
    return result;
}
